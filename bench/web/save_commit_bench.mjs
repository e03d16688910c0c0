// The browser's save commit: the time from a save of the store to its IndexedDB transaction's
// completion, for a long-time player's save (200 normal levels, every challenge and farm
// record: bench/long_player_save.h), on an emulated phone at 1x and 4x CPU throttling.
// Timed: the mute key (a player's key, one value), a level finish (the player, a new course,
// quests), and under the pause card one changed page of the file (the storage alone); each
// from the game's save to its commit asked for (every request made: the browser stores it
// even if the page closes then) and to the completion seen by the page. The page sees it
// late while it draws frames or has just had input (the browser runs rendering and input
// first), so the paused figure is the storage's own time. Each is timed for the file written in 16 KB parts (only the
// parts that changed: what the game does), in 4 KB parts, and whole; strict durability (the
// game's) against relaxed.
//
//   node bench/web/save_commit_bench.mjs --site build/web --save-tool build/release/bench/long_player_save
import { chromium } from '../../tests/web/node_modules/playwright-core/index.mjs';
import { execFileSync, spawnSync } from 'node:child_process';
import { serveWeb } from '../../tests/web/serve_web.mjs';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';

const here = path.dirname(new URL(import.meta.url).pathname);
const option = (name, fallback) => {
  const i = process.argv.indexOf(name);
  return i > 0 && i + 1 < process.argv.length ? process.argv[i + 1] : fallback;
};
const site = path.resolve(option('--site', path.join(here, '../../build/web')));
const saveTool = path.resolve(option('--save-tool', path.join(here, '../../build/release/bench/long_player_save')));
const ROUNDS = Number(option('--rounds', '7'));

function findChromium() {
  if (process.env.ZIGROLL_CHROMIUM) return process.env.ZIGROLL_CHROMIUM;
  const r = spawnSync('sh', ['-c', 'command -v chromium || command -v chromium-browser'], { encoding: 'utf8' });
  if (r.status === 0 && r.stdout.trim()) return fs.realpathSync(r.stdout.trim().split('\n')[0]);
  throw new Error('no chromium on PATH');
}

const median = (v) => { const s = [...v].sort((a, b) => a - b); return s[Math.floor(s.length / 2)]; };

async function main() {
  const tmp = fs.mkdtempSync(path.join(os.tmpdir(), 'zigroll-save-bench-'));
  execFileSync(saveTool, [tmp]);
  const saveBytes = fs.readFileSync(path.join(tmp, 'save.db'));
  const server = await serveWeb(site);
  const base = server.url;
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'zigroll-save-bench-profile-'));
  const args = ['--headless', '--disable-gpu', '--enable-unsafe-swiftshader', '--no-first-run', '--no-default-browser-check',
                '--disable-background-networking', '--remote-debugging-pipe', `--user-data-dir=${profile}`];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  args.push('about:blank');
  const context = await chromium.launchPersistentContext('', {
    executablePath: findChromium(), args, ignoreDefaultArgs: true, headless: true, timeout: 120000,
    viewport: { width: 360, height: 640 }, deviceScaleFactor: 2, hasTouch: true, isMobile: true });
  context.setDefaultTimeout(120000);
  try {
    const page = context.pages()[0] || (await context.newPage());
    const started = () => page.waitForFunction(() => window.Module && (Module.zigrollFirstFrame || Module.zigrollFailed));
    const run = (script) => page.evaluate((s) => Module.ccall('zigroll_run', 'number', ['string'], [s]), script);
    await page.goto(`${base}/?seed=1&clock=${encodeURIComponent('2026-01-02 09:00:00')}`);
    await started();
    // The save's database opens just after the first frame: the file is replaced once it is
    // open (a file changed before would not agree with what the game started from).
    await page.waitForFunction(() => Module._zigroll_game_frames() >= 3);
    await page.evaluate((b) => Module.zigrollStorage.replaceFile(new Uint8Array(b)), [...saveBytes]);
    await page.reload();
    await started();
    const lines = [];
    page.on('console', (m) => { if (m.type() === 'log') lines.push(m.text()); });
    await run('print text LevelTxt');
    console.log(`save.db of a long-time player: ${saveBytes.length} bytes, ${lines[0]}`);

    const cdp = await context.newCDPSession(page);
    // One commit of the game's own, timed by the page's storage; the parts it wrote.
    const commit = async (action) => {
      const before = await page.evaluate(() => Module.zigrollStorage.copies);
      await action();
      await page.waitForFunction((n) => Module.zigrollStorage.copies > n && Module.zigrollStorage.idle(), before);
      return page.evaluate(() => ({ ms: Module.zigrollStorage.commitMs.at(-1), askedMs: Module.zigrollStorage.askedMs, parts: Module.zigrollStorage.lastChanged }));
    };
    const muteCommit = () => commit(() => page.keyboard.press('m'));
    // A level finish: the commit made when the ball reaches the finish (then the next level).
    const finishCommit = async () => {
      const r = await commit(() => run('tap TapToStartClick\nmove Player @Finish 0 0.5 0'));
      for (let i = 0; i < 600; i++) {
        const from = lines.length;
        await run('print pressable TapToContinueClick');
        if (lines[from] === 'true') break;
        await page.waitForTimeout(50);
      }
      await run('tap TapToContinueClick');
      await page.waitForFunction(() => Module.zigrollStorage.idle());
      return r;
    };
    const variants = [
      { name: '16 KB parts, strict (the game)', chunkBytes: 16384, durability: 'strict' },
      { name: '4 KB parts, strict', chunkBytes: 4096, durability: 'strict' },
      { name: 'whole file, strict', chunkBytes: 1 << 30, durability: 'strict' },
      { name: '16 KB parts, relaxed', chunkBytes: 16384, durability: 'relaxed' },
    ];
    for (const rate of [1, 4]) {
      await cdp.send('Emulation.setCPUThrottlingRate', { rate });
      for (const v of variants) {
        await page.evaluate((o) => { Module.zigrollStorage.chunkBytes = o.chunkBytes; Module.zigrollStorage.durability = o.durability; }, v);
        await muteCommit();  // a new part size writes the whole file once
        const timed = async (n, one) => {
          const r = [];
          for (let i = 0; i < n; i++) r.push(await one());
          const ms = (k) => `${median(r.map((x) => x[k])).toFixed(1)} ms (max ${Math.max(...r.map((x) => x[k])).toFixed(1)})`;
          return `asked in ${ms('askedMs')}, stored in ${ms('ms')}, ${median(r.map((x) => x.parts))} parts`;
        };
        const small = await timed(ROUNDS, muteCommit);
        const finish = await timed(3, finishCommit);
        // Under the pause card (no frames drawn, no input waiting): one changed page of the
        // file committed, what the storage itself takes.
        await page.evaluate(() => Module._zigroll_page_hidden(1));
        const alone = await timed(ROUNDS, () => commit(() => page.evaluate(() => {
          const f = FS.readFile('/data/save.db');
          f[5000] ^= 1;  // a byte of the file's second page: flipped, then back the next time
          FS.writeFile('/data/save.db', f);
          Module.zigrollStorage.sync();
        })));
        await page.keyboard.press('Escape');
        console.log(`${rate}x CPU, ${v.name}:\n  the mute key (one value): ${small}\n  a level finish: ${finish}\n  the storage alone, paused: ${alone}`);
      }
    }
  } finally {
    await context.close();
    await server.stop();
    fs.rmSync(profile, { recursive: true, force: true });
    fs.rmSync(tmp, { recursive: true, force: true });
  }
}

main().catch((e) => { console.log(`save commit bench failed: ${e.stack || e}`); process.exit(1); });
