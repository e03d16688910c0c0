// The browser build on an emulated phone (390 x 844 at pixel ratio 3, touch, headless
// chromium with its software GL), this build and the build before it side by side in one
// run, each served by scripts/serve-web:
//   files            raw and as sent (compressed where the build wrote siblings)
//   first visit      emulated 4G (9 Mbps down, 85 ms latency), CPU at 1x and 4x: the first
//                    frame after navigation starts, and the bytes it took
//   loading text     the total the loading text counts, against all the game's files
//   play at 4x       the game's own main-thread work a frame (mean, 95th percentile, worst)
//   ghost at 4x      challenge level 1 raced with its best run's ghost and without: the game's
//                    work a frame in each, and the ghost's own work a frame as the game times
//                    it, with the run's start apart (the ghost's path is made there)
//   play at ratio 1  the frame interval at 4x CPU on a pixel ratio 1 screen (fps)
//   installable      Chromium's installability errors
//   offline          a repeat visit with the server gone: the first frame at 4x
//   node bench/web/phone_bench.mjs --site build/web --before build/web-before
import { createRequire } from 'node:module';
import { spawn, spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';

const root = path.resolve(path.dirname(new URL(import.meta.url).pathname), '../..');
const { chromium } = createRequire(path.join(root, 'tests/web/package.json'))('playwright-core');
const option = (name, fallback) => {
  const i = process.argv.indexOf(name);
  return i > 0 && i + 1 < process.argv.length ? process.argv[i + 1] : fallback;
};
const sites = [['before', option('--before', null)], ['this', option('--site', path.join(root, 'build/web'))]]
  .filter(([, dir]) => dir && fs.existsSync(path.join(dir, 'index.html')));
const PHONE = { viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, hasTouch: true, isMobile: true };
const FOUR_G = { offline: false, latency: 85, downloadThroughput: 9e6 / 8, uploadThroughput: 9e6 / 8 };
const PLAY_MS = Number(option('--play-ms', 5000));
// How long the start screen runs before play is measured (the music is made meanwhile).
const SETTLE_MS = Number(option('--settle-ms', 3000));
// --only work: just the play figures (to compare compiler settings); --only ghost: just the
// ghost's; --only start: just the first visit at 4x and the offline repeat visit.
const ONLY = option('--only', null);
// --runs N: every site measured N times, the sites' order alternating run by run (the first
// of a pair is favoured on a busy host); the start times shown are the medians of the runs.
const RUNS = Math.max(1, Number(option('--runs', 1)));

function chromiumPath() {
  if (process.env.ZIGROLL_CHROMIUM) return process.env.ZIGROLL_CHROMIUM;
  const r = spawnSync('sh', ['-c', 'command -v chromium || command -v chromium-browser'], { encoding: 'utf8' });
  return fs.realpathSync(r.stdout.trim());
}

async function serveWeb(dir) {
  const child = spawn(path.join(root, 'scripts/serve-web'), ['--dir', dir, '--port', '0'], { stdio: ['ignore', 'pipe', 'inherit'] });
  const line = await new Promise((resolve) => {
    let text = '';
    child.stdout.on('data', (d) => { text += d; if (text.includes('\n')) resolve(text.split('\n')[0]); });
  });
  const gone = new Promise((resolve) => child.on('exit', resolve));
  return { url: line.match(/at (\S+)$/)[1], stop: () => { child.kill('SIGTERM'); return gone; } };
}

async function launch(contextOptions) {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'zigroll-bench-'));
  const args = ['--headless', '--disable-gpu', '--enable-unsafe-swiftshader', '--no-first-run', '--disable-quic',
    '--disable-background-networking', '--disable-component-update', '--disable-sync', '--no-default-browser-check',
    '--remote-debugging-pipe', `--user-data-dir=${profile}`, 'about:blank'];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  const context = await chromium.launchPersistentContext('', {
    executablePath: chromiumPath(), args, ignoreDefaultArgs: true, headless: true, timeout: 120000, ...contextOptions });
  context.setDefaultTimeout(120000);
  return { context, close: async () => { await context.close(); fs.rmSync(profile, { recursive: true, force: true }); } };
}

// A page with its DevTools session: CPU `rate`, network `net`, bytes counted.
async function open(context, rate, net) {
  const page = await context.newPage();
  const cdp = await context.newCDPSession(page);
  await cdp.send('Emulation.setCPUThrottlingRate', { rate });
  await cdp.send('Network.enable');
  if (net) await cdp.send('Network.emulateNetworkConditions', net);
  const bytes = { sum: 0 };
  cdp.on('Network.loadingFinished', (e) => { bytes.sum += e.encodedDataLength; });
  // The loading text's last count "(N/M)".
  await page.addInitScript(() => {
    window.zigrollBenchCount = null;
    new MutationObserver(() => {
      const m = /\((\d+)\/(\d+)\)/.exec((document.getElementById('status') || {}).textContent || '');
      if (m) window.zigrollBenchCount = Number(m[2]);
    }).observe(document, { subtree: true, childList: true, characterData: true });
  });
  return { page, cdp, bytes };
}

async function firstFrame(page, url, steps) {
  await page.goto(url);
  await page.waitForFunction(() => window.Module && (Module.zigrollFirstFrame || Module.zigrollFailed));
  // The start after the wasm's last byte: to the game's main() and to its first frame (the
  // game marks its steps on the page's timeline; a build without the marks has none).
  if (steps) Object.assign(steps, await page.evaluate(() => {
    const wasm = performance.getEntriesByType('resource').find((r) => /\.wasm$/.test(r.name));
    const main = performance.getEntriesByName('zigroll:main')[0];
    if (!wasm || !main || !Module.zigrollFirstFrame) return {};
    return { toMain: main.startTime - wasm.responseEnd, toFrame: Module.zigrollFirstFrame - wasm.responseEnd };
  }));
  return page.evaluate(() => Module.zigrollFirstFrame || null);
}

const quantile = (xs, q) => { const s = [...xs].sort((a, b) => a - b); return s[Math.min(s.length - 1, Math.floor(s.length * q))]; };
const mean = (xs) => xs.reduce((a, b) => a + b, 0) / xs.length;

// The game's own work a frame while a level is played (the page's own record when the build
// keeps one, else the game's logged mean and worst).
async function playWork(page) {
  await page.evaluate(() => { Module.zigrollWork = []; Module.ccall('zigroll_run', 'number', ['string'], ['tap TapToStartClick\njoystick 0 0.4']); });
  const logged = [];
  const onLog = (m) => { if (/desktop: [0-9]+ frames/.test(m.text())) logged.push(m.text()); };
  page.on('console', onLog);
  await page.waitForTimeout(PLAY_MS);
  const work = await page.evaluate(() => Module.zigrollWork);
  await page.evaluate(() => Module._zigroll_log_timings());
  await page.waitForTimeout(200);
  page.off('console', onLog);
  if (work.length) return { mean: mean(work), p95: quantile(work, 0.95), worst: Math.max(...work), frames: work.length };
  const m = /mean ([0-9.]+) ms, max ([0-9.]+) ms/.exec(logged[0] || '');
  return m ? { mean: Number(m[1]), p95: null, worst: Number(m[2]), frames: null } : null;
}

// The driver's script in the page; its printed lines (the console's).
async function driverLines(page, lines, script) {
  const from = lines.length;
  const code = await page.evaluate((s) => Module.ccall('zigroll_run', 'number', ['string'], [s]), script);
  return { code, lines: lines.slice(from) };
}

// Challenge level 1 raced with a ghost and without, in turns (with, without, with, without) so
// that the host's drift falls on both. Each turn: the bot plays the level at 1x CPU (its best
// run is the ghost), the ghosts are shown or hidden with G, AGAIN opens the level at 4x, and
// the run is played with a steady stick for half the play time. The game times the ghost's
// own work each frame (Module.zigrollGhostWork); its worst frame is the run's start, where
// the ghost's path is made by playing its replay.
async function ghostWork(page, cdp) {
  const lines = [];
  const onLog = (m) => lines.push(m.text());
  page.on('console', onLog);
  const out = { with: [], without: [], update: [], start: [], raced: 0, turns: 0 };
  const failed = (what, r) => { throw new Error(`ghost bench: ${what}: ${r.lines.join(' | ')}`); };
  try {
    for (const ghost of [true, false, true, false]) {
      await cdp.send('Emulation.setCPUThrottlingRate', { rate: 1 });
      let r = await driverLines(page, lines, 'bot challenge 1 --skill expert\nprint store settingsGhosts');
      if (r.code !== 0 || !/result=passed/.test(r.lines[0])) failed('the bot did not pass the level', r);
      if ((r.lines[1] !== '0') !== ghost) await page.keyboard.press('g');
      await cdp.send('Emulation.setCPUThrottlingRate', { rate: 4 });
      await page.evaluate(() => { Module.zigrollWork = []; Module.zigrollGhostWork = []; });
      r = await driverLines(page, lines, 'tap playAgain');
      if (r.code !== 0) failed('AGAIN', r);
      await page.waitForFunction(() => Module.zigrollWork.length > 10);
      r = await driverLines(page, lines, 'tap TapToStartBtn\njoystick 0 0.4');
      if (r.code !== 0) failed('the start', r);
      const start = await page.evaluate(() => {
        const w = Module.zigrollGhostWork;
        Module.zigrollWork = [];
        Module.zigrollGhostWork = [];
        return w.length ? Math.max(...w) : null;
      });
      await page.waitForTimeout(PLAY_MS / 2);
      const [work, own] = await page.evaluate(() => [Module.zigrollWork, Module.zigrollGhostWork]);
      r = await driverLines(page, lines, 'joystick 0 0\nprint active Ghost');
      const racing = r.code === 0 && r.lines[0] === 'true';
      ++out.turns;
      if (racing === ghost) ++out.raced;
      (ghost ? out.with : out.without).push(...work);
      if (ghost) out.update.push(...own);
      if (ghost && start != null) out.start.push(start);
    }
  } finally {
    page.off('console', onLog);
    await page.evaluate(() => { Module.zigrollWork = null; Module.zigrollGhostWork = null; });
  }
  const figures = (xs) => (xs.length ? { mean: mean(xs), p95: quantile(xs, 0.95), worst: Math.max(...xs), frames: xs.length } : null);
  return { with: figures(out.with), without: figures(out.without), update: figures(out.update),
           start: out.start.length ? Math.max(...out.start) : null, asMeant: out.raced === out.turns };
}

async function frameIntervals(page) {
  await page.evaluate(() => Module.ccall('zigroll_run', 'number', ['string'], ['tap TapToStartClick\njoystick 0 0.4']));
  return page.evaluate((ms) => new Promise((resolve) => {
    const times = []; let last = performance.now(); const end = last + ms;
    const step = (t) => { times.push(t - last); last = t; if (t < end) requestAnimationFrame(step); else resolve(times); };
    requestAnimationFrame(step);
  }), PLAY_MS);
}

function files(dir) {
  const out = { raw: 0, sent: 0, list: [] };
  for (const name of fs.readdirSync(dir)) {
    if (/\.(br|gz|tmp-\d+)$/.test(name) || name === 'build.json' || name === 'sw.js') continue;
    const raw = fs.statSync(path.join(dir, name)).size;
    const sib = ['.br', '.gz'].map((s) => path.join(dir, name + s)).filter((f) => fs.existsSync(f)).map((f) => fs.statSync(f).size);
    out.raw += raw; out.sent += Math.min(raw, ...sib);
    out.list.push(`${name.replace(/\.[0-9a-f]{10}\./, '.')} ${(raw / 1024).toFixed(0)}/${(Math.min(raw, ...sib) / 1024).toFixed(0)}`);
  }
  return out;
}

async function measure(label, dir) {
  const r = { label, files: files(dir) };
  const server = await serveWeb(dir);
  try {
    for (const rate of ONLY ? [4] : [1, 4]) {
      const { context, close } = await launch(PHONE);
      try {
        const { page, cdp, bytes } = await open(context, rate, FOUR_G);
        if (rate === 4) r.steps4x = {};
        r[`first${rate}x`] = await firstFrame(page, server.url, r.steps4x);
        r[`bytes${rate}x`] = bytes.sum;
        if (rate !== 4) continue;
        r.counted = await page.evaluate(() => window.zigrollBenchCount);
        await cdp.send('Network.emulateNetworkConditions', { offline: false, latency: 0, downloadThroughput: -1, uploadThroughput: -1 });
        if (ONLY !== 'start') {
          await page.waitForTimeout(SETTLE_MS);  // past the start screen's first seconds
          if (ONLY !== 'ghost') r.work = await playWork(page);
          if (ONLY !== 'work') r.ghost = await ghostWork(page, cdp).catch((e) => { console.error(e.message); return null; });
          if (ONLY) continue;
          r.installErrors = (await cdp.send('Page.getInstallabilityErrors')).installabilityErrors.map((e) => e.errorId);
        }
        const worker = await page.waitForFunction(() => navigator.serviceWorker && navigator.serviceWorker.controller,
          null, { timeout: 15000 }).then(() => true, () => false);
        if (worker) {
          // A repeat visit in a new tab, the network off.
          await page.waitForTimeout(1000);
          await page.close();
          const again = await open(context, 4, { offline: true, latency: 0, downloadThroughput: -1, uploadThroughput: -1 });
          await context.setOffline(true);
          r.stepsOffline = {};
          r.offline = await firstFrame(again.page, server.url, r.stepsOffline).catch(() => null);
        } else {
          r.offline = null;
        }
      } finally {
        await close();
      }
    }
    if (!ONLY) {
      const { context, close } = await launch({ ...PHONE, deviceScaleFactor: 1 });
      try {
        const { page } = await open(context, 4, null);
        await firstFrame(page, server.url);
        await page.waitForTimeout(3000);
        const t = await frameIntervals(page);
        r.ratio1 = { mean: mean(t), p95: quantile(t, 0.95), fps: 1000 / mean(t) };
      } finally {
        await close();
      }
    }
  } finally {
    await server.stop();
  }
  return r;
}

const ms = (v) => (v == null ? '-' : `${(v / 1000).toFixed(2)} s`);
const steps = (s) => (s && s.toFrame != null ? `${ms(s.toMain)} / ${ms(s.toFrame)}` : '-');
const f1 = (v) => (v == null ? '-' : v.toFixed(1));
const f2 = (v) => (v == null ? '-' : v.toFixed(2));
const f3 = (v) => (v == null ? '-' : v.toFixed(3));
// A build without the ghost's timing (or whose turns did not race as meant) shows what it has.
const ghostCell = (r, cell) => {
  const g = r.ghost;
  if (!g || !g.with || !g.without) return '-';
  const text = cell({ ...g, update: g.update || {}, start: g.update ? g.start : null });
  return g.asMeant ? text : `${text} (not as meant)`;
};
const rows = [
  ['files, raw / as sent', (r) => `${(r.files.raw / 1048576).toFixed(2)} / ${(r.files.sent / 1048576).toFixed(2)} MB`],
  ['first visit 4G, 1x CPU: first frame', (r) => ms(r.first1x)],
  ['first visit 4G, 4x CPU: first frame', (r) => ms(r.first4x)],
  ['  after the wasm: to main / first frame', (r) => steps(r.steps4x)],
  ['first visit: bytes over the network', (r) => `${(r.bytes4x / 1048576).toFixed(2)} MB`],
  ['loading text counts', (r) => (r.counted == null ? '-' : `${r.counted} bytes`)],
  ['play 4x: game work mean / p95 / worst', (r) => (r.work ? `${f1(r.work.mean)} / ${f1(r.work.p95)} / ${f1(r.work.worst)} ms` : '-')],
  ['ghost 4x: game work with / without, mean', (r) => ghostCell(r, (g) => `${f2(g.with.mean)} / ${f2(g.without.mean)} ms`)],
  ['ghost 4x: game work with / without, p95', (r) => ghostCell(r, (g) => `${f1(g.with.p95)} / ${f1(g.without.p95)} ms`)],
  ["ghost 4x: its own work a frame, mean / p95", (r) => ghostCell(r, (g) => `${f3(g.update.mean)} / ${f3(g.update.p95)} ms`)],
  ["ghost 4x: its run's start (the path made)", (r) => ghostCell(r, (g) => `${f1(g.start)} ms`)],
  ['play at ratio 1, 4x: frame mean / p95', (r) => `${f1(r.ratio1.mean)} / ${f1(r.ratio1.p95)} ms (${r.ratio1.fps.toFixed(0)} fps)`],
  ['installability errors', (r) => (r.installErrors.length ? r.installErrors.join(', ') : 'none')],
  ['repeat visit offline, 4x: first frame', (r) => (r.offline == null ? 'fails' : ms(r.offline))],
  ['  after the wasm: to main / first frame', (r) => steps(r.stepsOffline)],
];

if (!sites.length) {
  console.error('web bench: no site (make web; --before DIR for the build before)');
  process.exit(2);
}
const runs = sites.map(() => []);
for (let run = 0; run < RUNS; run++) {
  const order = run % 2 ? [...sites.keys()].reverse() : [...sites.keys()];
  for (const i of order) {
    const [label, dir] = sites[i];
    process.stdout.write(`web bench: measuring ${label} (${dir})${RUNS > 1 ? `, run ${run + 1} of ${RUNS}` : ''}\n`);
    runs[i].push(await measure(label, dir));
  }
}
if (RUNS > 1) {
  for (const [i, [label]] of sites.entries())
    console.log(`${label}, each run: first visit 4x ${runs[i].map((r) => ms(r.first4x)).join(' ')}; offline repeat ${runs[i].map((r) => ms(r.offline)).join(' ')}`);
}
// The start figures are medians over the runs; the rest are the first run's.
const median = (xs) => { const s = xs.filter((x) => x != null).sort((a, b) => a - b); return s.length ? s[(s.length - 1) >> 1] : null; };
const medianSteps = (ss) => ({ toMain: median(ss.map((s) => s && s.toMain)), toFrame: median(ss.map((s) => s && s.toFrame)) });
const results = runs.map((rs) => ({ ...rs[0], first1x: median(rs.map((r) => r.first1x)), first4x: median(rs.map((r) => r.first4x)),
  offline: median(rs.map((r) => r.offline)), steps4x: medianSteps(rs.map((r) => r.steps4x)),
  stepsOffline: medianSteps(rs.map((r) => r.stepsOffline)) }));
const width = Math.max(...rows.map(([n]) => n.length));
console.log(`${''.padEnd(width)}  ${results.map((r) => r.label.padEnd(26)).join('')}`);
const only = { work: /^play 4x/, ghost: /^ghost/, start: /^(first visit|repeat visit|  after the wasm)/ }[ONLY];
for (const [name, cell] of only ? rows.filter(([n]) => only.test(n)) : rows) console.log(`${name.padEnd(width)}  ${results.map((r) => cell(r).padEnd(26)).join('')}`);
for (const r of results) console.log(`files (${r.label}, KB raw/sent): ${r.files.list.join(', ')}`);
