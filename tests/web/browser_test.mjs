// The browser build in Debian's chromium, headless with its software GL, driven through
// playwright-core. Serves build/web from 127.0.0.1 itself, then checks:
//   start screen   the first frame comes, and the start screen's pixels are the game's
//   driver         a script in the URL prints the same lines as the headless desktop run
//                  (positions within a small drift, printed)
//   ghosts         a challenge run recorded on the desktop plays here within a hair of its
//                  track; as a #ghost= link it is kept and the address cleared; a cut link says
//                  so; SHARE GHOST copies a link that takes the run back in
//   touch          a finger's tap starts a level, a drag steers the ball, and the start
//                  panel's hint then tells how to steer by touch instead of naming keys
//   reload         the level and coins survive a reload (the start read from the entries
//                  kept beside the save; entries that disagree with it load the page again
//                  from the save); a new profile starts fresh
//   layout         the canvas fills a phone's screen at its pixel ratio, letterboxed
//   install        served by scripts/serve-web (compressed): the manifest is valid and the
//                  installability check finds nothing; the service worker keeps every file
//                  the page loaded; a reload with the server gone plays offline; a damaged
//                  kept file stops the start with a message, never a broken game; a new
//                  build is taken on the next load, which says "Updated" once
// and prints the figures: first frame after page load, download size, the drift from the
// desktop's positions and pictures (frame times are the browser bench's).
//
//   node browser_test.mjs --site build/web --zigroll build/asan/app/zigroll
// Chromium: $ZIGROLL_CHROMIUM, else chromium (or chromium-browser) on PATH.
import { chromium } from 'playwright-core';
import { execFileSync, spawnSync } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import zlib from 'node:zlib';
import { inputsOfSite, packageSite } from '../../scripts/web-package.mjs';
import { serveWeb } from './serve_web.mjs';

const here = path.dirname(new URL(import.meta.url).pathname);
const option = (name, fallback) => {
  const i = process.argv.indexOf(name);
  return i > 0 && i + 1 < process.argv.length ? process.argv[i + 1] : fallback;
};
const site = path.resolve(option('--site', path.join(here, '../../build/web')));
const zigroll = option('--zigroll', null);
// With --shots DIR: pictures to look at (the start screen after a touch).
const shots = option('--shots', null);
const SEED = '1';
const CLOCK = '2026-01-01 09:00:00';
// Generous: a loaded CI machine may be slow, never wrong.
const LOAD_TIMEOUT = 120000;

let failures = 0, passes = 0;
function check(ok, what, detail = '') {
  if (ok) { passes++; console.log(`ok   ${what}`); }
  else { failures++; console.log(`FAIL ${what}${detail ? ': ' + detail : ''}`); }
}

// ---- chromium and the page's server -------------------------------------------------------

function findChromium() {
  if (process.env.ZIGROLL_CHROMIUM) return process.env.ZIGROLL_CHROMIUM;
  for (const name of ['chromium', 'chromium-browser']) {
    const r = spawnSync('sh', ['-c', `command -v ${name}`], { encoding: 'utf8' });
    if (r.status === 0 && r.stdout.trim()) return fs.realpathSync(r.stdout.trim());
  }
  throw new Error('no chromium on PATH (install Debian\'s chromium, or set ZIGROLL_CHROMIUM)');
}

const types = { '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.wasm': 'application/wasm',
                '.data': 'application/octet-stream' };
const served = new Map();  // file name -> bytes sent, for the download size
function serve() {
  const server = http.createServer((req, res) => {
    const name = new URL(req.url, 'http://127.0.0.1').pathname.replace(/^\/+/, '') || 'index.html';
    const file = path.join(site, path.normalize(name));
    if (!file.startsWith(site + path.sep)) { res.writeHead(403); res.end(); return; }
    fs.readFile(file, (err, bytes) => {
      if (err) { res.writeHead(404); res.end(); return; }
      served.set(name, bytes.length);
      res.writeHead(200, { 'Content-Type': types[path.extname(file)] || 'application/octet-stream',
                           'Cache-Control': 'no-store' });
      res.end(bytes);
    });
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}

// A browser with a new, empty profile; `extraArgs` go on its command line.
async function launch(chromiumPath, contextOptions, extraArgs = []) {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'zigroll-browser-'));
  const args = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run',
                '--disable-background-networking', '--disable-component-update', '--disable-sync',
                // WebGL on the software renderer needs this opt-in in recent chromium
                '--enable-unsafe-swiftshader',
                '--no-default-browser-check', '--remote-debugging-pipe', `--user-data-dir=${profile}`];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  args.push(...extraArgs);
  args.push('about:blank');  // the first tab, instead of a new-tab page that would load late
  const context = await chromium.launchPersistentContext('', {
    executablePath: chromiumPath, args, ignoreDefaultArgs: true, headless: true,
    timeout: LOAD_TIMEOUT, ...contextOptions,
  });
  context.setDefaultTimeout(LOAD_TIMEOUT);
  const close = async () => { await context.close(); fs.rmSync(profile, { recursive: true, force: true }); };
  return { context, close };
}

// The page's console: stdout lines (console.log) kept in order; everything else echoed.
function watchConsole(page, lines) {
  page.on('console', (m) => {
    if (m.type() === 'log') lines.push(m.text());
    else if (process.env.ZIGROLL_VERBOSE || m.type() === 'error' || /zigroll|error|abort|line [0-9]+:/i.test(m.text())) console.log(`  [page ${m.type()}] ${m.text()}`);
  });
  page.on('pageerror', (e) => console.log(`  [page error] ${e}`));
}

// Every line the page writes to its console, of any kind (the game's log goes to warnings).
function consoleNotes(page) {
  const notes = [];
  page.on('console', (m) => notes.push(m.text()));
  return notes;
}

async function openGame(page, base, query) {
  await page.goto(`${base}/?${query}`);
  await page.waitForFunction(() => window.Module && (Module.zigrollFirstFrame || Module.zigrollFailed));
  if (await page.evaluate(() => !!Module.zigrollFailed)) throw new Error('the game failed to start');
}

// Runs driver commands in the page between frames; their printed lines.
async function run(page, lines, script) {
  const from = lines.length;
  const code = await page.evaluate((s) => Module.ccall('zigroll_run', 'number', ['string'], [s]), script);
  if (code !== 0) throw new Error(`driver exit ${code} for: ${script}`);
  return lines.slice(from);
}

// Waits until the page has drawn `n` more frames (the game's loop runs on them).
const animationFrames = (page, n) => page.evaluate((count) => new Promise((resolve) => {
  let seen = 0;
  const step = () => (++seen < count ? requestAnimationFrame(step) : resolve());
  requestAnimationFrame(step);
}), n);

// Runs `script` every few of the page's frames until `ok` holds for its lines, for at most
// 30 s; the last lines.
async function eventually(page, lines, script, ok) {
  const until = Date.now() + 30000;
  for (;;) {
    const got = await run(page, lines, script);
    if (ok(got) || Date.now() > until) return got;
    await animationFrames(page, 5);
  }
}

// Waits until every save so far is copied to IndexedDB.
const storageIdle = (page) => page.waitForFunction(() => Module.zigrollStorageIdle());

// ---- pixels --------------------------------------------------------------------------------

// A PNG (8-bit RGB or RGBA, not interlaced, as chromium writes them) as {width, height, rgba}.
function decodePng(buf) {
  let pos = 8, width = 0, height = 0, colorType = 0;
  const idat = [];
  while (pos < buf.length) {
    const len = buf.readUInt32BE(pos), type = buf.toString('latin1', pos + 4, pos + 8);
    const data = buf.subarray(pos + 8, pos + 8 + len);
    if (type === 'IHDR') { width = data.readUInt32BE(0); height = data.readUInt32BE(4); colorType = data[9]; }
    if (type === 'IDAT') idat.push(data);
    pos += 12 + len;
  }
  const bpp = colorType === 6 ? 4 : 3;
  const raw = zlib.inflateSync(Buffer.concat(idat));
  const stride = width * bpp, out = Buffer.alloc(width * height * 4);
  let prev = Buffer.alloc(stride);
  for (let y = 0; y < height; y++) {
    const f = raw[y * (stride + 1)], line = Buffer.from(raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1)));
    for (let i = 0; i < stride; i++) {
      const a = i >= bpp ? line[i - bpp] : 0, b = prev[i], c = i >= bpp ? prev[i - bpp] : 0;
      let p = 0;
      if (f === 1) p = a; else if (f === 2) p = b; else if (f === 3) p = (a + b) >> 1;
      else if (f === 4) { const pa = Math.abs(b - c), pb = Math.abs(a - c), pc = Math.abs(a + b - 2 * c);
        p = pa <= pb && pa <= pc ? a : pb <= pc ? b : c; }
      line[i] = (line[i] + p) & 255;
    }
    for (let x = 0; x < width; x++) {
      out[(y * width + x) * 4] = line[x * bpp]; out[(y * width + x) * 4 + 1] = line[x * bpp + 1];
      out[(y * width + x) * 4 + 2] = line[x * bpp + 2]; out[(y * width + x) * 4 + 3] = bpp === 4 ? line[x * bpp + 3] : 255;
    }
    prev = line;
  }
  return { width, height, rgba: out };
}

// The mean colour of a rectangle given in the 540 x 960 layout's units.
function meanColor(img, x0, y0, x1, y1) {
  const sx = img.width / 540, sy = img.height / 960;
  let r = 0, g = 0, b = 0, n = 0;
  for (let y = Math.round(y0 * sy); y < Math.round(y1 * sy); y++)
    for (let x = Math.round(x0 * sx); x < Math.round(x1 * sx); x++) {
      const i = (y * img.width + x) * 4; r += img.rgba[i]; g += img.rgba[i + 1]; b += img.rgba[i + 2]; n++;
    }
  return [r / n, g / n, b / n];
}
const fmt = (c) => `rgb(${c.map((v) => Math.round(v)).join(', ')})`;

// The share of pixels that differ by more than 48 in a channel, and the mean difference.
function pictureDifference(a, b) {
  if (a.width !== b.width || a.height !== b.height) return { differing: 1, mean: 255 };
  let differing = 0, sum = 0;
  for (let i = 0; i < a.rgba.length; i += 4) {
    let d = 0;
    for (let c = 0; c < 3; c++) d = Math.max(d, Math.abs(a.rgba[i + c] - b.rgba[i + c]));
    sum += d;
    if (d > 48) differing++;
  }
  const n = a.rgba.length / 4;
  return { differing: differing / n, mean: sum / n };
}

// ---- the headless desktop run --------------------------------------------------------------

function desktopLines(scriptFile) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'zigroll-desktop-'));
  try {
    const out = execFileSync(zigroll, ['--headless', '--data-dir', dir, '--seed', SEED, '--clock', CLOCK,
                                       '--script', scriptFile], { encoding: 'utf8', stdio: ['ignore', 'pipe', 'pipe'] });
    return out.split('\n').filter((l) => l !== '');
  } finally {
    fs.rmSync(dir, { recursive: true, force: true });
  }
}

// The desktop window's picture of the start screen, drawn offscreen.
function desktopPicture() {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'zigroll-desktop-'));
  try {
    const file = path.join(dir, 'start.png');
    execFileSync(zigroll, ['--data-dir', dir, '--seed', SEED, '--clock', CLOCK, '--screenshot', file, '--frames', '60'],
                 { stdio: ['ignore', 'pipe', 'pipe'],
                   env: { ...process.env, SDL_VIDEODRIVER: 'offscreen', ASAN_OPTIONS: 'detect_leaks=0:abort_on_error=1' } });
    const png = fs.readFileSync(file);
    return { ...decodePng(png), png };
  } finally {
    fs.rmSync(dir, { recursive: true, force: true });
  }
}

// Same lines, but a line of three numbers (a position) may differ by `tolerance`; returns the
// largest difference seen, or a description of the first mismatch.
function compareLines(browser, desktop, tolerance) {
  if (browser.length !== desktop.length)
    return { error: `${browser.length} lines in the browser, ${desktop.length} on the desktop` };
  let drift = 0;
  for (let i = 0; i < desktop.length; i++) {
    if (browser[i] === desktop[i]) continue;
    const a = browser[i].split(' ').map(Number), b = desktop[i].split(' ').map(Number);
    if (a.length === 3 && b.length === 3 && a.every(Number.isFinite) && b.every(Number.isFinite)) {
      const d = Math.max(...a.map((v, k) => Math.abs(v - b[k])));
      drift = Math.max(drift, d);
      if (d <= tolerance) continue;
    }
    return { error: `line ${i + 1}: browser "${browser[i]}", desktop "${desktop[i]}"` };
  }
  return { drift };
}

// ---- ghosts from the desktop ---------------------------------------------------------------
//
// A challenge run recorded headless on the desktop, with its ball's track, played here: the
// browser's maths plays it bit for bit for its first seconds, then strays by a hair; the
// ghost follows the track, and the run must agree with it while it still matches. Then the
// same run as a link pasted into the open tab (the page takes the fragment and clears it),
// a damaged link, and SHARE GHOST on the end panel of a run played here. The page's profile
// has not opened challenge level 1, so each kept ghost says what is needed to race it.

function desktopGhost() {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'zigroll-desktop-'));
  try {
    const file = path.join(dir, 'ghost.replay');
    execFileSync(zigroll, ['--headless', '--data-dir', dir, '--seed', SEED, '--clock', CLOCK, '--script', '-'],
                 { input: `bot challenge 1 --skill expert\nreplay export Replay.challenge.1 ${file}\n`,
                   stdio: ['pipe', 'pipe', 'pipe'] });
    return fs.readFileSync(file, 'utf8').trim();
  } finally {
    fs.rmSync(dir, { recursive: true, force: true });
  }
}

async function ghostLinks(page, lines) {
  const text = desktopGhost();
  await page.evaluate((t) => FS.writeFile('/desktop.replay', t), text);
  const played = (await run(page, lines, 'replay check /desktop.replay'))[0] || '';
  const m = played.match(/off its track ([0-9.]+) before it strays, ([0-9.]+) at most/);
  const exact = /played as recorded/.test(played);
  check(exact || (m && Number(m[1]) <= 0.01 && Number(m[2]) < 0.05),
        'a run recorded on the desktop plays here as recorded, or within a hair of its track', played);

  const link = '#ghost=' + zlib.deflateRawSync(Buffer.from(text, 'base64url')).toString('base64url');
  const said = async (hash) => {
    await page.evaluate((h) => { location.hash = h; }, hash);
    return (await eventually(page, lines, 'print active PlayerInfoPanel\nprint text PlayerInfoPanelText',
                             (l) => l[0] === 'true'))[1];
  };
  const pass = 'Ghost kept: pass level 10 to open challenge level 1 and race it';
  const taken = await said(link);
  const after = await page.evaluate(() => location.hash);
  const kept = await run(page, lines, 'print replays');
  check(taken === pass && after === '' && kept.some((l) => l.startsWith('Replay.ghost.challenge.1 ')),
        'a ghost link is kept, says what its level needs and leaves the address', `${taken} | "${after}" | ${kept.join(' | ')}`);
  await run(page, lines, 'seconds 5');  // the message goes
  const cut = await said(link.slice(0, Math.floor(link.length * 2 / 3)));
  check(cut === 'This ghost link is damaged', 'a cut link says it is damaged', cut);

  // SHARE GHOST after a run played here: a link to the page that takes it back in.
  await page.context().grantPermissions(['clipboard-read', 'clipboard-write']);
  await run(page, lines, 'seconds 5\nbot challenge 1 --skill expert\ntap shareGhost');
  // The script's frames are not drawn, so the page packs the link at once; 30 s leave room
  // for a loaded host.
  const made = await page.waitForFunction(() => Module.zigrollPage.lastGhostLink, null, { timeout: 30000 })
    .then((h) => h.jsonValue()).catch(() => '');
  const copied = await page.evaluate(() => navigator.clipboard.readText().catch(() => ''));
  check(made.startsWith(`${new URL(page.url()).origin}/#ghost=`) && copied === made,
        'SHARE GHOST copies a link to the page', `${made.slice(0, 60)}... copied ${copied.slice(0, 60)}...`);
  await run(page, lines, 'seconds 5');
  const back = made ? await said(made.slice(made.indexOf('#'))) : '';
  check(back === pass, 'the shared link takes the run back in', back);
  return { played, linkChars: link.length };
}

// ---- a phone player's page -----------------------------------------------------------------
//
// The browser's own rule for sound holds in this headless chromium: with
// --autoplay-policy=document-user-activation-required, an audio context made before any gesture
// is suspended. Playwright runs page.evaluate() as a user gesture, which would start it, so
// these checks read the page through the DevTools protocol without one until the first tap.

const PHONE = { viewport: { width: 360, height: 640 }, deviceScaleFactor: 2, hasTouch: true, isMobile: true };
const AUTOPLAY_POLICY = ['--autoplay-policy=document-user-activation-required'];

// Evaluates `expression` in the page without counting as the player's gesture.
async function quietly(cdp, expression) {
  const r = await cdp.send('Runtime.evaluate', { expression, returnByValue: true, awaitPromise: true, userGesture: false });
  if (r.exceptionDetails) throw new Error(`${expression}: ${r.exceptionDetails.exception?.description || r.exceptionDetails.text}`);
  return r.result.value;
}
// Polls `expression` (quietly) until `ok` holds for its value, for at most `ms`; the last value.
async function quietlyUntil(cdp, expression, ok, ms = 30000) {
  const until = Date.now() + ms;
  for (;;) {
    const v = await quietly(cdp, expression);
    if (ok(v) || Date.now() > until) return v;
    await new Promise((r) => setTimeout(r, 50));
  }
}
// Driver commands run quietly; their printed lines.
async function quietRun(cdp, lines, script) {
  const from = lines.length;
  const code = await quietly(cdp, `Module.ccall('zigroll_run', 'number', ['string'], [${JSON.stringify(script)}])`);
  if (code !== 0) throw new Error(`driver exit ${code} for: ${script}`);
  return lines.slice(from);
}
const AUDIO_STATE = "Module.SDL2 && Module.SDL2.audioContext ? Module.SDL2.audioContext.state : ''";
// The page's visibility as a hidden tab or a switched-off screen would set it (headless
// chromium never hides a page itself), and the event it sends.
const setVisibility = (cdp, state) => quietly(cdp, `(() => {
  Object.defineProperty(document, 'visibilityState', { value: '${state}', configurable: true });
  Object.defineProperty(document, 'hidden', { value: ${state === 'hidden'}, configurable: true });
  document.dispatchEvent(new Event('visibilitychange'));
})()`);
// A reference-space point (1080 x 1920) on the phone's 360 x 640 page.
const onPhone = (x, y) => ({ x: x * 360 / 1080, y: y * 640 / 1920 });

// The pause card's layout, read from the window's own numbers (app/desktop/pause_card.h), so
// a tap lands where the card draws its control. A card of `count` controls fills its slots
// from the top and keeps the full card's foot (PauseCardLayout::slot(count, i)).
const pauseLayout = (() => {
  const header = fs.readFileSync(path.join(here, '../../app/desktop/pause_card.h'), 'utf8');
  const body = header.slice(header.indexOf('struct PauseCardLayout'));
  const rect = (name) => {
    const m = body.match(new RegExp(`host::Rect ${name}\\{([^}]*)\\}`));
    if (!m) throw new Error(`pause_card.h: no ${name}`);
    const [x, y, width, height] = m[1].split(',').map(Number);
    return { x, y, width, height };
  };
  const foot = Number(body.match(/kFoot = ([0-9.]+)/)[1]);
  return { card: rect('kCard'), slots: ['kResume', 'kMute', 'kSettings', 'kQuit', 'kFifth'].map(rect), foot };
})();
// The centre of control i on a card of `count` controls, on the phone's page.
const pauseSlot = (count, i) => {
  const { card, slots, foot } = pauseLayout;
  const last = slots[count - 1];
  const drop = card.y + card.height - (last.y + last.height + foot);
  const r = slots[i];
  return onPhone(r.x + r.width / 2, r.y + drop + r.height / 2);
};
// The phone's card: RESUME, MUTE ALL, SETTINGS and VIBRATION (a page has no QUIT; at a pixel
// ratio of 2 there is no SHARPER).
const PHONE_CARD = { count: 4, resume: 0, settings: 2, vibration: 3 };

// Sound waits for the first touch, a hidden page pauses and silences the game, and the pause
// card speaks of taps and leads back to the game.
async function phoneSoundAndPause(chromiumPath, base, query) {
  const { context, close } = await launch(chromiumPath, PHONE, AUTOPLAY_POLICY);
  try {
    const page = context.pages()[0] || (await context.newPage());
    const lines = [];
    watchConsole(page, lines);
    const cdp = await context.newCDPSession(page);
    await page.goto(`${base}/?${query}`);
    const before = await quietlyUntil(cdp, `!window.Module || Module.zigrollFailed ? 'failed' : (${AUDIO_STATE})`, (v) => v !== '', LOAD_TIMEOUT);
    check(before === 'suspended', 'before any gesture the audio is suspended (the autoplay policy holds)', before);
    const hint = await quietRun(cdp, lines, 'print text TapToStartHint');
    check(hint[0] === 'Drag to steer', 'a touch screen\'s start hint speaks of touch from the start', hint[0]);

    // A finger's tap (touch events alone) on TAP TO START: the sound starts.
    const tap = onPhone(540, 1220);
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ ...tap, id: 1 }] });
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
    const after = await quietlyUntil(cdp, AUDIO_STATE, (v) => v === 'running', 10000);
    check(after === 'running', 'after a finger\'s tap the audio runs', `${before} -> ${after}`);

    // Hidden: paused and silent; shown again: the sound back and the pause card up.
    await setVisibility(cdp, 'hidden');
    const hidden = await quietlyUntil(cdp, `[${AUDIO_STATE}, Module._zigroll_paused()].join(' ')`, (v) => v === 'suspended 1', 5000);
    check(hidden === 'suspended 1', 'a hidden page pauses the game and suspends the audio', hidden);
    const framesHidden = await quietly(cdp, 'Module._zigroll_game_frames()');
    await setVisibility(cdp, 'visible');
    const shown = await quietlyUntil(cdp, `[${AUDIO_STATE}, Module._zigroll_paused()].join(' ')`, (v) => v === 'running 1', 5000);
    check(shown === 'running 1', 'shown again, the audio resumes and the pause card is up', shown);
    if (shots) await page.screenshot({ path: path.join(shots, 'phone-pause-card.png') });
    check(await quietly(cdp, 'Module._zigroll_game_frames()') === framesHidden, 'no game frame runs under the pause card');

    // RESUME on the card (a tap): the game goes on.
    const resume = pauseSlot(PHONE_CARD.count, PHONE_CARD.resume);
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ ...resume, id: 2 }] });
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
    const going = await quietlyUntil(cdp, `Module._zigroll_paused() === 0 && Module._zigroll_game_frames() > ${framesHidden} + 10`, (v) => v, 10000);
    check(going, 'a tap on RESUME plays on', `paused ${await quietly(cdp, 'Module._zigroll_paused()')}`);

    // Two fingers: the first drags the stick up, a second comes down, the first lifts: the
    // second holds the stick where it was and steers on from there. (The ball is kept at the
    // start between the steps, so a roll off the course never ends the run under the test.)
    const touches = (type, points) => cdp.send('Input.dispatchTouchEvent', { type, touchPoints: points });
    const stick = async () => {
      const f = await quietly(cdp, 'Module._zigroll_game_frames()');
      await quietlyUntil(cdp, `Module._zigroll_game_frames() > ${f} + 2`, (v) => v, 5000);
      return (await quietRun(cdp, lines, 'print joystick\nmove Player 0 1 0'))[0].split(' ').map(Number);
    };
    await quietRun(cdp, lines, 'move Player 0 1 0');
    await touches('touchStart', [{ x: 180, y: 500, id: 3 }]);
    for (let y = 480; y >= 420; y -= 20) await touches('touchMove', [{ x: 180, y, id: 3 }]);
    const first = await stick();
    await touches('touchStart', [{ x: 180, y: 420, id: 3 }, { x: 100, y: 560, id: 4 }]);
    // The protocol's touchEnd lifts the fingers it names.
    await touches('touchEnd', [{ x: 180, y: 420, id: 3 }]);
    const held = await stick();
    await touches('touchMove', [{ x: 100, y: 600, id: 4 }]);
    const steered = await stick();
    await touches('touchEnd', []);
    const released = await stick();
    check(first[1] > 0.9 && held[1] > 0.9 && steered[1] > 0.5 && steered[1] < 0.9 && released[1] === 0,
          'a second finger takes over the stick when the first lifts', `stick up ${first[1]}, first finger lifted ${held[1]}, ` +
          `second finger down a little ${steered[1]}, both lifted ${released[1]}`);
  } finally {
    await close();
  }
}

// ---- one tab owns the save, and a save that cannot be lost silently --------------------------

// Passes the level under way (or the one waiting on its start panel); the level label after.
async function passLevel(page, lines) {
  const [label] = await run(page, lines, 'print text LevelTxt');
  if ((await run(page, lines, 'print active TapToClickPanel'))[0] === 'true') await run(page, lines, 'tap TapToStartClick');
  await run(page, lines, 'move Player @Finish 0 0.5 0');
  const card = await eventually(page, lines, 'print pressable TapToContinueClick', (l) => l[0] === 'true');
  if (card[0] === 'true') await run(page, lines, 'tap TapToContinueClick');
  const next = await eventually(page, lines, 'print text LevelTxt', (l) => l[0] !== label);
  return next[0];
}
const progress = async (page, lines) => (await run(page, lines, 'print text LevelTxt\nprint text CoinText')).join(' / ');
// The stored meta record (the save's generation), read from any page of the site.
const storedMeta = (page) => page.evaluate(() => new Promise((resolve) => {
  const q = indexedDB.open('zigroll');
  q.onsuccess = () => {
    const db = q.result;
    if (!db.objectStoreNames.contains('save')) { db.close(); resolve(null); return; }
    const get = db.transaction('save').objectStore('save').get('meta');
    get.onsuccess = () => { db.close(); resolve(get.result || null); };
  };
  q.onerror = () => resolve(null);
}));
const cardText = (page) => page.evaluate(() => { const c = document.getElementById('zigroll-card'); return c ? c.textContent : ''; });
async function openPage(context, base, query, lines) {
  const page = await context.newPage();
  watchConsole(page, lines);
  await page.goto(`${base}/?${query}`);
  return page;
}
const started = (page) => page.waitForFunction(() => window.Module && (Module.zigrollFirstFrame || Module.zigrollFailed));
const notice = (page) => page.evaluate(() => Module.ccall('zigroll_notice', 'string', [], []));
const gameFrames = (page) => page.evaluate(() => Module._zigroll_game_frames());

// Two tabs of the site: the second one waits behind a card and writes nothing; PLAY HERE moves
// the game, the tab it left writes nothing more; a crashed owner's lock is let go; a message of
// another shape on the save's channel changes nothing.
async function twoTabsOneSave(chromiumPath, base, query) {
  const { context, close } = await launch(chromiumPath, PHONE);
  try {
    const linesA = [], linesB = [];
    const a = await openPage(context, base, query, linesA);
    await started(a);
    check(await passLevel(a, linesA) === 'Level 2', 'the first tab plays (level 2)');
    const b = await openPage(context, base, query, linesB);
    await b.waitForSelector('#zigroll-play-here');
    check(/Zigroll is open in another tab/.test(await cardText(b)), 'a second tab shows the other-tab card');
    check(await b.evaluate(() => !Module.calledRun), 'the second tab does not run the game');
    // Only the tab in front draws frames (as on a phone).
    await a.bringToFront();
    for (let i = 0; i < 3; i++) await passLevel(a, linesA);
    await a.evaluate(() => Module.zigrollStorage.whenIdle());
    const atFive = await progress(a, linesA);
    console.log(`  the first tab's progress: ${atFive}`);
    const before = await storedMeta(a);
    await setVisibility(await context.newCDPSession(b), 'hidden');
    await b.evaluate(() => window.dispatchEvent(new Event('pagehide')));
    await b.waitForTimeout(200);
    const after = await storedMeta(a);
    check(before && after && before.generation === after.generation, 'the waiting tab, hidden, writes nothing',
          `generation ${before?.generation} -> ${after?.generation}`);

    // PLAY HERE: the first tab saves and stops; the second plays on from its progress.
    await setVisibility(await context.newCDPSession(b), 'visible');
    await b.bringToFront();
    await b.click('#zigroll-play-here');
    await started(b);
    const moved = await progress(b, linesB);
    check(moved === atFive && /Level 5/.test(moved), 'PLAY HERE moves the game with its progress', `${atFive} -> ${moved}`);
    check(/Zigroll moved to another tab/.test(await cardText(a)), 'the tab it left says the game moved');
    const framesA = await gameFrames(a);
    check(await passLevel(b, linesB) === 'Level 6', 'the game plays on in the second tab (level 6)');
    await b.evaluate(() => Module.zigrollStorage.whenIdle());
    const atSix = await progress(b, linesB);
    check(await gameFrames(a) === framesA, 'the tab it left runs no frame');
    const beforeHide = await storedMeta(b);
    await setVisibility(await context.newCDPSession(a), 'hidden');
    await a.evaluate(() => { window.dispatchEvent(new Event('pagehide')); Module._zigroll_save(); });
    await a.waitForTimeout(200);
    check((await storedMeta(b)).generation === beforeHide.generation, 'the tab it left, hidden, writes nothing');
    await setVisibility(await context.newCDPSession(a), 'visible');

    // And back: PLAY HERE on the first tab takes the game again, at the larger progress.
    await a.bringToFront();
    await Promise.all([a.waitForNavigation(), a.click('#zigroll-play-here')]);
    await started(a);
    const back = await progress(a, linesA);
    check(back === atSix, 'played in either order, the stored progress is the larger one', `${atSix} -> ${back}`);
    check(/Zigroll moved to another tab/.test(await cardText(b)), 'and the second tab says the game moved');

    // Messages of another shape on the save's channel: the owner plays on.
    await b.evaluate(() => {
      const c = new BroadcastChannel('zigroll-save');
      for (const m of [null, 'take', 42, { type: 'take' }, { zigroll: 1, type: 'take', from: 7 }, { zigroll: 2, type: 'take', from: 'x' }])
        c.postMessage(m);
    });
    await a.waitForTimeout(300);
    const framesBefore = await gameFrames(a);
    await a.waitForTimeout(300);
    const owner = await a.evaluate(() => Module.zigrollStorage.owner), framesAfter = await gameFrames(a);
    check(owner === 'owner' && framesAfter > framesBefore, 'messages of another shape on the save channel change nothing',
          `${owner}, frames ${framesBefore} -> ${framesAfter}`);

    // The owner crashes: the browser lets go of its lock, and a new tab plays at once.
    const cdpA = await context.newCDPSession(a);
    const crashed = new Promise((resolve) => a.once('crash', resolve));
    cdpA.send('Page.crash').catch(() => {});  // answered by no one: the page is gone
    await crashed;
    const linesC = [];
    const c = await openPage(context, base, query, linesC);
    await started(c);
    check(await progress(c, linesC) === atSix, 'after the owner crashed, a new tab plays the saved progress');
  } finally {
    await close();
  }
}

// IndexedDB made to fail, a save file that is not a database, storage cleared mid-game, and a
// tab closed 100 ms after a level finish.
async function savesThatCannotBeLostSilently(chromiumPath, base, query) {
  // No IndexedDB at all (as private modes and blocked storage have it).
  {
    const { context, close } = await launch(chromiumPath, PHONE);
    try {
      await context.addInitScript(() => { IDBFactory.prototype.open = function () { throw new DOMException('storage is blocked', 'SecurityError'); }; });
      const lines = [];
      const page = await openPage(context, base, query, lines);
      await started(page);
      check(await page.evaluate(() => !Module.zigrollFailed), 'with IndexedDB failing to open the game starts');
      check(await notice(page) === 'Progress will not be kept on this device', 'and says that progress will not be kept', await notice(page));
      check(await passLevel(page, lines) === 'Level 2', 'and the game goes on');
    } finally {
      await close();
    }
  }
  // A full disk: every put throws QuotaExceededError until there is room again.
  {
    const { context, close } = await launch(chromiumPath, PHONE);
    try {
      await context.addInitScript(() => {
        const put = IDBObjectStore.prototype.put;
        window.zigrollTestQuotaFull = false;
        IDBObjectStore.prototype.put = function (...args) {
          if (window.zigrollTestQuotaFull) throw new DOMException('the quota is full', 'QuotaExceededError');
          return put.apply(this, args);
        };
      });
      const lines = [];
      const page = await openPage(context, base, query, lines);
      await started(page);
      check(await passLevel(page, lines) === 'Level 2', 'a level passed with room to save');
      await page.evaluate(() => Module.zigrollStorage.whenIdle());
      await page.evaluate(() => { window.zigrollTestQuotaFull = true; });
      check(await passLevel(page, lines) === 'Level 3', 'with the disk full the game goes on');
      await page.evaluate(() => Module.zigrollStorage.whenIdle());
      const full = await notice(page);
      check(full === 'Progress could not be saved', 'and the notice says progress could not be saved', full);
      await page.evaluate(() => { window.zigrollTestQuotaFull = false; });
      await passLevel(page, lines);
      await page.evaluate(() => Module.zigrollStorage.whenIdle());
      const again = await notice(page);
      check(again === 'Progress is saved again', 'with room again: progress is saved again', again);
      const kept = await progress(page, lines);
      await page.reload();
      await started(page);
      check(await progress(page, lines) === kept, 'a reload then has all of it', kept);
    } finally {
      await close();
    }
  }
  {
    const { context, close } = await launch(chromiumPath, PHONE);
    try {
      // A level finish, the tab closed 100 ms later, a new tab: the finish is kept.
      const lines = [];
      let page = await openPage(context, base, query, lines);
      await started(page);
      await run(page, lines, 'tap TapToStartClick\nmove Player @Finish 0 0.5 0');
      await eventually(page, lines, 'print pressable TapToContinueClick', (l) => l[0] === 'true');
      await run(page, lines, 'tap TapToContinueClick');
      const finished = await progress(page, lines);
      const persistAsked = await page.evaluate(() => Module.zigrollStorage.persistAsked);
      await page.waitForTimeout(100);
      await page.close();
      page = await openPage(context, base, query, lines);
      await started(page);
      check(await progress(page, lines) === finished && /Level 2/.test(finished), 'a tab closed 100 ms after a level finish keeps it', finished);
      check(persistAsked, 'the first save asks the browser to keep the storage');
      const copies = await page.evaluate(() => Module.zigrollStorage.copies);
      await page.evaluate(() => document.dispatchEvent(new Event('freeze')));
      const saved = await page.waitForFunction((n) => Module.zigrollStorage.copies > n, copies, { timeout: 10000 }).then(() => true, () => false);
      check(saved, 'a page being frozen saves');

      // Site data cleared mid-game: the next save writes the whole file again.
      await page.evaluate(() => new Promise((resolve) => {
        const q = indexedDB.deleteDatabase('zigroll');
        q.onsuccess = q.onerror = q.onblocked = () => resolve();
      }));
      check(await passLevel(page, lines) === 'Level 3', 'with the storage cleared the game goes on');
      await page.evaluate(() => Module.zigrollStorage.whenIdle());
      const cleared = await progress(page, lines);
      await page.reload();
      await started(page);
      check(await progress(page, lines) === cleared, 'and what it saved after is all there after a reload', cleared);

      // A stored file that is not a database: a notice, a new game, the file kept aside.
      await page.evaluate(() => Module.zigrollStorage.replaceFile(new TextEncoder().encode('not a database, only text '.repeat(200))));
      await page.reload();
      await started(page);
      const unreadable = await notice(page);
      check(unreadable === 'The saved game could not be read', 'a save that is not a database is named on the screen', unreadable);
      check((await run(page, lines, 'print text LevelTxt'))[0] === 'Level 1', 'and a new game starts');
      await passLevel(page, lines);
      await page.evaluate(() => Module.zigrollStorage.whenIdle());
      const aside = await page.evaluate(() => new Promise((resolve) => {
        const q = indexedDB.open('zigroll');
        q.onsuccess = () => {
          const get = q.result.transaction('save').objectStore('save').getAllKeys(IDBKeyRange.bound(['f', ''], ['f', '\uffff']));
          get.onsuccess = () => { q.result.close(); resolve(get.result.map((k) => k[1])); };
        };
      }));
      check(aside.some((n) => n.startsWith('save.db.corrupt')), 'and the unreadable file is kept aside', aside.join(', '));
    } finally {
      await close();
    }
  }
}

// A phone held sideways shows the upright card over the paused game; a fall vibrates, until
// the pause card's VIBRATION turns it off. The phone speaks German: the game and the page's
// own texts follow it, and then the language the player picks in the game.
async function phoneUprightAndVibration(chromiumPath, base, query) {
  const { context, close } = await launch(chromiumPath, { ...PHONE, locale: 'de-DE' });
  try {
    await context.addInitScript(() => {
      window.zigrollTestPulses = [];
      Navigator.prototype.vibrate = function (pattern) { window.zigrollTestPulses.push(pattern); return true; };
    });
    const lines = [];
    const page = await openPage(context, base, query, lines);
    await started(page);
    const german = [await page.evaluate(() => document.documentElement.lang),
                    (await run(page, lines, 'print text TapToStartText'))[0]].join(' | ');
    check(german === 'de | TIPPEN ZUM STARTEN', 'a German phone gets the game and its page in German', german);
    const pulses = () => page.evaluate(() => window.zigrollTestPulses.slice());
    const fall = async () => {
      await run(page, lines, 'tap TapToStartClick\nmove Player @DieArea');
      await eventually(page, lines, 'print active TapToClickPanel', (l) => l[0] === 'true');
    };
    await fall();
    check((await pulses()).includes(70), 'a fall vibrates the phone', JSON.stringify(await pulses()));

    // The pause card's VIBRATION on a vibrating phone: off, and remembered.
    await page.evaluate(() => Module._zigroll_page_hidden(1));
    const at = pauseSlot(PHONE_CARD.count, PHONE_CARD.vibration);
    await page.touchscreen.tap(at.x, at.y);
    const vibrationOff = (l) => JSON.parse(l[0] === '(none)' ? '{}' : l[0]).vibration === 0;
    const stored = await eventually(page, lines, 'print store Settings', vibrationOff);
    check(vibrationOff(stored), 'VIBRATION on the pause card turns it off (stored in the settings)', stored[0]);
    // SETTINGS on the card: the settings panel, which says so too; closed, the card is back.
    const settings = pauseSlot(PHONE_CARD.count, PHONE_CARD.settings);
    await page.touchscreen.tap(settings.x, settings.y);
    const panel = await eventually(page, lines, 'print active SettingsPanel\nprint text toggleVibrationBtn\nprint active KeysRow', (l) => l[0] === 'true');
    check(panel.join(' ') === 'true Aus false' && await page.evaluate(() => Module._zigroll_paused()) === 0,
          'SETTINGS on the pause card opens the settings panel, vibration off there too and no keys row on a phone', panel.join(' '));
    await run(page, lines, 'tap closeSettingsPanel');
    await page.waitForFunction(() => Module._zigroll_paused() === 1);
    const resume = pauseSlot(PHONE_CARD.count, PHONE_CARD.resume);
    await page.touchscreen.tap(resume.x, resume.y);
    await page.waitForFunction(() => Module._zigroll_paused() === 0);
    const before = (await pulses()).length;
    await fall();
    check((await pulses()).length === before, 'with vibration off a fall does not vibrate');

    // Spanish picked in the game (German comes before it): the page keeps the pick for its
    // own texts, which the next load shows before the game runs.
    await run(page, lines, 'tap openSettingsPanel\ntap cycleLanguage\nframes 3\ntap closeSettingsPanel');
    const kept = await page.evaluate(() => [localStorage.getItem('zigrollLanguage'), zigrollText('PLAY HERE')].join(' | '));
    check(kept === 'es | JUGAR AQUÍ', 'the page keeps the language picked in the game', kept);

    // Sideways: the card, the game paused under it; upright again: the pause card waits.
    await page.setViewportSize({ width: 640, height: 360 });
    await page.waitForFunction(() => !!document.getElementById('zigroll-upright'));
    const upright = await page.evaluate(() => document.getElementById('zigroll-upright').textContent);
    check(upright === 'Pon el teléfono en vertical' && await page.evaluate(() => Module._zigroll_paused()) === 1,
          'a phone held sideways shows "Turn your phone upright" (in the language picked) over the paused game', upright);
    if (shots) await page.screenshot({ path: path.join(shots, 'phone-sideways.png') });
    await page.setViewportSize({ width: 360, height: 640 });
    await page.waitForFunction(() => !document.getElementById('zigroll-upright'));
    check(await page.evaluate(() => Module._zigroll_paused()) === 1, 'upright again, the pause card is up');
  } finally {
    await close();
  }
}

// Without Web Locks (an older browser) two tabs both play, but a commit never writes over a
// save that another tab changed since this one read it: the tab says so and stops saving.
async function tabsWithoutWebLocks(chromiumPath, base, query) {
  const { context, close } = await launch(chromiumPath, PHONE);
  try {
    await context.addInitScript(() => { Object.defineProperty(Navigator.prototype, 'locks', { get: () => undefined, configurable: true }); });
    const linesA = [], linesB = [];
    const a = await openPage(context, base, query, linesA);
    await started(a);
    await passLevel(a, linesA);
    await a.evaluate(() => Module.zigrollStorage.whenIdle());
    const b = await openPage(context, base, query, linesB);
    await started(b);
    check(/Level 2/.test(await progress(b, linesB)), 'without Web Locks a second tab plays too');
    await a.bringToFront();
    await passLevel(a, linesA);
    await a.evaluate(() => Module.zigrollStorage.whenIdle());
    const stored = await progress(a, linesA), meta = await storedMeta(a);
    await b.bringToFront();
    await passLevel(b, linesB);
    await b.evaluate(() => Module.zigrollStorage.whenIdle());
    const said = await notice(b);
    check(said === 'Progress was saved in another tab', 'the older tab does not write over the newer save, and says so', said);
    check((await storedMeta(b)).generation === meta.generation, 'and the stored save is the newer one');
    await b.reload();
    await started(b);
    check(await progress(b, linesB) === stored, 'a reload plays on from the newer save', stored);
  } finally {
    await close();
  }
}

// ---- installable and offline ---------------------------------------------------------------

// The bytes a first visit downloads: the page and the files it and the manifest name, each
// as its smallest compressed sibling.
function firstVisitBytes(dir) {
  const build = JSON.parse(fs.readFileSync(path.join(dir, 'build.json'), 'utf8'));
  let sum = 0;
  for (const name of ['index.html', ...Object.values(build.files).map((f) => f.name)]) {
    const sizes = ['', '.br', '.gz'].map((s) => path.join(dir, name + s)).filter((f) => fs.existsSync(f))
      .map((f) => fs.statSync(f).size);
    sum += Math.min(...sizes);
  }
  return sum;
}

// The phone's first visit, served as the README says; then offline; then a new build.
async function installAndOffline(chromiumPath) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'zigroll-site-'));
  fs.cpSync(site, dir, { recursive: true });
  let server = await serveWeb(dir);
  const { context, close } = await launch(chromiumPath, {
    viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, hasTouch: true, isMobile: true });
  const figures = {};
  try {
    const page = context.pages()[0] || (await context.newPage());
    const lines = [];
    watchConsole(page, lines);
    const loaded = new Set();
    page.on('request', (r) => { if (r.url().startsWith(server.url)) loaded.add(r.url()); });
    const cdp = await context.newCDPSession(page);
    const version = () => page.evaluate(() => zigrollBuild.version);
    const firstBuild = JSON.parse(fs.readFileSync(path.join(dir, 'build.json'), 'utf8'));

    // A download cut short on the way (half the wasm): the game's script is running by then
    // (it starts while the wasm downloads) and must not start the game.
    const wasmName = firstBuild.files['zigroll.wasm'].name;
    const halfWasm = fs.readFileSync(path.join(dir, wasmName)).subarray(0, firstBuild.files['zigroll.wasm'].size >> 1);
    await page.route(`**/${wasmName}`, (route) => route.fulfill({ status: 200, contentType: 'application/wasm', body: halfWasm }));
    await page.goto(`${server.url}/`);
    await page.waitForFunction(() => window.Module && Module.zigrollFailed);
    await page.waitForTimeout(300);  // a game that started anyway would be running by now
    const cut = await page.evaluate(() => [!Module.zigrollFirstFrame, /reload/.test(document.getElementById('status').textContent),
      typeof FS === 'object', !Module.calledRun]);
    check(cut.every(Boolean), 'a half-finished download asks for a reload (the script ran, the game did not start)', cut.join(' '));
    await page.unroute(`**/${wasmName}`);
    loaded.clear();

    await openGame(page, server.url, '');
    figures.online = Math.round(await page.evaluate(() => Module.zigrollFirstFrame));
    const status = await page.evaluate(() => document.getElementById('status').style.display);
    check(status === 'none', 'the loading text is gone once the game runs', status);
    // The page makes the WebGL context before the game asks: the game draws into it, with
    // the attributes it asks for.
    const gl = await page.evaluate(() => [Module.ctx === Module.canvas.getContext('webgl2'),
      JSON.stringify(Module.ctx.getContextAttributes(), ['alpha', 'antialias', 'depth', 'stencil'])]);
    check(gl[0] && gl[1] === '{"alpha":false,"antialias":false,"depth":true,"stencil":false}',
          "the game draws into the page's early WebGL context", gl.join(' '));
    const counted = await page.evaluate(() => Module.zigrollDownload);
    const sum = Object.values(counted.got).reduce((a, b) => a + b, 0);
    check(sum === counted.total && counted.total === ['zigroll.js', 'zigroll.wasm', 'zigroll.data']
      .reduce((a, n) => a + firstBuild.files[n].size, 0), 'the loading text counted every file', `${sum} of ${counted.total}`);

    // The worker installs after the first frame and keeps this build.
    await page.waitForFunction((v) => navigator.serviceWorker.controller &&
      caches.has('zigroll-' + v), firstBuild.version, { timeout: 60000 });
    const manifest = await cdp.send('Page.getAppManifest');
    const parsed = JSON.parse(manifest.data || '{}');
    check(manifest.errors.length === 0 && parsed.display === 'standalone' && parsed.icons.length === 3,
          'the manifest is valid', JSON.stringify(manifest.errors));
    const installable = await cdp.send('Page.getInstallabilityErrors');
    check(installable.installabilityErrors.length === 0, 'the installability check finds nothing',
          JSON.stringify(installable.installabilityErrors));
    const theme = await page.evaluate(() => document.querySelector('meta[name=theme-color]').content);
    check(theme === parsed.theme_color, 'the page and the manifest have one theme colour', `${theme} ${parsed.theme_color}`);
    const missing = await page.evaluate(async ([v, urls]) => {
      const cache = await caches.open('zigroll-' + v);
      const out = [];
      for (const u of urls) if (!(await cache.match(u, { ignoreSearch: true }))) out.push(u);
      return out;
    }, [firstBuild.version, [...loaded].filter((u) => !u.endsWith('/sw.js'))]);
    check(loaded.size >= 4 && missing.length === 0, 'the service worker keeps every file the page loaded',
          `${loaded.size} loaded, not kept: ${missing.join(' ')}`);
    // A screen at pixel ratio 3 is drawn at twice the page's size, all of it when the player
    // asks for it (the pause card's SHARPER).
    const buffer = () => page.evaluate(() => [Module.canvas.width, Module.canvas.height].join(' x '));
    const capped = await buffer();
    await page.evaluate(() => Module.zigrollSetSharper(true));
    await page.waitForFunction(() => Module.canvas.width === 1170);
    const sharp = await buffer();
    await page.evaluate(() => Module.zigrollSetSharper(false));
    await page.waitForFunction(() => Module.canvas.width === 780);
    check(capped === '780 x 1688' && sharp === '1170 x 2532' && await page.evaluate(() => Module.zigrollScreenHasSparePixels()),
          'a pixel ratio 3 screen is drawn at 2, at 3 when asked', `${capped}, sharper ${sharp}`);
    await run(page, lines, 'tap TapToStartClick\nframes 30');
    await storageIdle(page);

    // Offline: the server is gone and the browser says so.
    await server.stop();
    await context.setOffline(true);
    await page.reload();
    await page.waitForFunction(() => window.Module && (Module.zigrollFirstFrame || Module.zigrollFailed));
    figures.offline = Math.round(await page.evaluate(() => Module.zigrollFirstFrame || -1));
    const offline = await run(page, lines, 'print text LevelTxt\ntap TapToStartClick\nframes 30\nprint active TapToClickPanel');
    check(figures.offline > 0 && offline.join('|') === 'Level 1|false', 'a reload plays offline', offline.join(' | '));
    if (shots) await page.screenshot({ path: path.join(shots, 'offline.png') });

    // A kept file that no longer matches: the page says to reload instead of starting a
    // broken game, and drops the damaged copy.
    await page.evaluate(async (v) => {
      const cache = await caches.open('zigroll-' + v);
      const name = zigrollBuild.files['zigroll.wasm'].name;
      const url = new URL(name, location.href).href;
      const bytes = await (await cache.match(url)).arrayBuffer();
      await cache.put(url, new Response(bytes.slice(0, bytes.byteLength >> 1)));
    }, firstBuild.version);
    await page.reload();
    await page.waitForFunction(() => window.Module && (Module.zigrollFirstFrame || Module.zigrollFailed));
    await page.waitForTimeout(300);  // a game that started anyway would be running by now
    const damaged = await page.evaluate(() => [!!Module.zigrollFailed, !!Module.zigrollFirstFrame,
      document.getElementById('status').textContent, !!Module.calledRun]);
    check(damaged[0] && !damaged[1] && /reload/.test(damaged[2]) && !damaged[3],
          'a damaged kept file asks for a reload (the game does not start)', damaged.join(' | '));

    // Back online, with a new build on the server: the next load takes it, says "Updated"
    // once, and the worker keeps the new build in its place.
    const next = packageSite({ inputs: inputsOfSite(dir), outDir: dir, note: 'another build' });
    server = await serveWeb(dir, server.port);
    await context.setOffline(false);
    loaded.clear();
    await openGame(page, server.url, '');
    const updated = await page.evaluate(() => [zigrollBuild.version, !!Module.zigrollUpdated,
      (document.getElementById('zigroll-updated') || {}).textContent]);
    const names = [...loaded].map((u) => new URL(u).pathname.slice(1));
    check(updated[0] === next.version && names.includes(next.files['zigroll.js'].name) &&
          !names.includes(firstBuild.files['zigroll.js'].name), 'a new build is taken on the next load',
          `${updated[0]} (want ${next.version}): ${names.join(' ')}`);
    check(updated[1] && updated[2] === 'Updated', 'the page says "Updated"', updated.join(' | '));
    await page.waitForFunction(([v, old]) => caches.keys().then((k) => k.includes('zigroll-' + v) &&
      !k.includes('zigroll-' + old) && !k.includes('zigroll-incoming')), [next.version, firstBuild.version], { timeout: 60000 });
    await page.reload();
    await page.waitForFunction(() => window.Module && (Module.zigrollFirstFrame || Module.zigrollFailed));
    const again = await page.evaluate(() => [zigrollBuild.version, !!Module.zigrollUpdated]);
    check(again[0] === next.version && !again[1], '"Updated" shows once', again.join(' | '));
    check((await run(page, lines, 'print text LevelTxt'))[0] === 'Level 1', 'the new build keeps the save');
  } finally {
    await close();
    await server.stop();
    fs.rmSync(dir, { recursive: true, force: true });
  }
  return figures;
}

// ---- the checks ----------------------------------------------------------------------------

async function main() {
  if (!fs.existsSync(path.join(site, 'build.json'))) throw new Error(`no browser build in ${site} (make web)`);
  const chromiumPath = findChromium();
  const server = await serve();
  const base = `http://127.0.0.1:${server.address().port}`;
  const query = `seed=${SEED}&clock=${encodeURIComponent(CLOCK)}`;
  const figures = {};
  try {
    // A desktop-sized page at 540 x 960: start screen, driver script.
    {
      const { context, close } = await launch(chromiumPath, { viewport: { width: 540, height: 960 } });
      try {
        const page = context.pages()[0] || (await context.newPage());
        const lines = [];
        watchConsole(page, lines);
        const scriptFile = path.join(here, 'data', 'play.zs');
        const script = fs.readFileSync(scriptFile, 'utf8');
        await openGame(page, base, `${query}&script=${encodeURIComponent(script)}`);
        figures.firstFrameMs = await page.evaluate(() => Module.zigrollFirstFrame);
        const exit = await page.evaluate(() => Module.zigrollScriptExit);
        check(exit === 0, 'the script in the URL runs to its end', `exit ${exit}`);
        const browserLines = lines.slice();
        if (zigroll) {
          const cmp = compareLines(browserLines, desktopLines(scriptFile), 0.01);
          check(!cmp.error, 'the browser prints the headless desktop run\'s lines', cmp.error);
          figures.drift = cmp.drift;
        }
        check(browserLines.includes('Level 2'), 'the script passed level 1', browserLines.join(' | '));
        const keysHint = (await run(page, lines, 'print text TapToStartHint'))[0];
        check(/A \/ D/.test(keysHint), 'before any touch the hint names the keys', keysHint);
        if (zigroll) figures.ghost = await ghostLinks(page, lines);
      } finally {
        await close();
      }
    }

    // A phone: touch, the device pixel ratio, reloads, and a second new profile.
    {
      const { context, close } = await launch(chromiumPath, {
        viewport: { width: 360, height: 640 }, deviceScaleFactor: 2, hasTouch: true, isMobile: true });
      try {
        const page = context.pages()[0] || (await context.newPage());
        const lines = [];
        watchConsole(page, lines);
        const notes = consoleNotes(page);
        await openGame(page, base, query);
        const size = await page.evaluate(() => [Module.canvas.width, Module.canvas.height]);
        check(size[0] === 720 && size[1] === 1280, 'the canvas fills the phone\'s screen at its pixel ratio', size.join(' x '));
        // A phone's screen takes the atlas the build baked: no bake at start (each bake that
        // does not use it says why).
        check(!notes.some((n) => /the fonts are baked now/.test(n)),
              'a phone uses the font atlas baked at build time', notes.filter((n) => /fonts/.test(n)).join(' | '));

        check((await run(page, lines, 'print text LevelTxt'))[0] === 'Level 1', 'a new profile starts at level 1');

        // A tap on "TAP TO START" (at 270, 610 of the layout) starts the level.
        check((await run(page, lines, 'print active TapToClickPanel'))[0] === 'true', 'the start panel waits for a tap');
        const audio = () => page.evaluate(() => (Module.SDL2 && Module.SDL2.audioContext ? Module.SDL2.audioContext.state : 'none'));
        const soundBefore = await audio();
        await page.touchscreen.tap(270 * 360 / 540, 610 * 640 / 960);
        const started = await eventually(page, lines, 'print active TapToClickPanel', (l) => l[0] === 'false');
        check(started[0] === 'false', 'a finger\'s tap starts the level');
        await page.waitForFunction(() => Module.SDL2.audioContext.state === 'running', null, { timeout: 10000 }).catch(() => {});
        const soundAfter = await audio();
        check(soundAfter === 'running', 'sound runs after the first touch', `${soundBefore} -> ${soundAfter}`);

        // A drag up the screen steers the ball forward (+z) with the joystick where it lands.
        const before = (await run(page, lines, 'print pos Player'))[0].split(' ').map(Number);
        const cdp = await context.newCDPSession(page);
        const touch = (type, y) => cdp.send('Input.dispatchTouchEvent',
          { type, touchPoints: type === 'touchEnd' ? [] : [{ x: 180, y, id: 1 }] });
        await touch('touchStart', 500);
        for (let y = 500; y >= 420; y -= 10) { await touch('touchMove', y); await animationFrames(page, 2); }
        const z = (l) => Number(l[0].split(' ')[2]);
        const moved = await eventually(page, lines, 'print pos Player', (l) => z(l) - before[2] > 0.3);
        const during = moved[0].split(' ').map(Number);
        await touch('touchEnd', 420);
        check(during[2] - before[2] > 0.3, 'a drag up steers the ball forward', `z ${before[2]} -> ${during[2]}`);

        // A retry started by a drag alone, as a phone player retries: once the ball is off the
        // course, a finger down on the start panel drags the run into being and steers on
        // until the ball falls again. That attempt, kept, plays back here as recorded (a slow
        // frame steps several times, and the fall comes in any of its steps).
        const panelBack = async (ms) => {
          for (const until = Date.now() + ms; Date.now() < until; await animationFrames(page, 5))
            if ((await run(page, lines, 'print active TapToClickPanel'))[0] === 'true') return true;
          return false;
        };
        // A drag up, held until the ball has gone off the course.
        const dragOff = async () => {
          await touch('touchStart', 500);
          for (let y = 500; y >= 420; y -= 10) { await touch('touchMove', y); await animationFrames(page, 2); }
          const back = await panelBack(30000);
          await touch('touchEnd', 420);
          return back;
        };
        const fell = (await panelBack(4000)) || (await dragOff());
        const retried = !fell ? 'no fall' : !(await dragOff()) ? 'the retry did not fall'
          : (await run(page, lines, 'replay export Replay.attempt.1 /tmp/retry.replay\nreplay check /tmp/retry.replay')).join(' | ');
        check(/: played as recorded/.test(retried), 'a retry started by a drag plays back as recorded', retried);

        // Pass the level, then reload: the level and the coins stay.
        // The browser's frames run between the steps, so each one waits for what it needs: a
        // run in play (a ball that rolled off during the drag is back on the start panel),
        // then the end-of-level card.
        if ((await run(page, lines, 'print active TapToClickPanel'))[0] === 'true') await run(page, lines, 'tap TapToStartClick');
        await run(page, lines, 'move Player @Finish 0 0.5 0');
        const card = await eventually(page, lines, 'print pressable TapToContinueClick', (l) => l[0] === 'true');
        if (card[0] === 'true') await run(page, lines, 'tap TapToContinueClick\nframes 5');
        const kept = await eventually(page, lines, 'print text LevelTxt\nprint text CoinText', (l) => l[0] === 'Level 2');
        const state = kept[0] === 'Level 2' ? []
          : await run(page, lines, 'print active TapToClickPanel\nprint active EarnedInfoPanel\nprint ads\nprint pos Player');
        check(kept[0] === 'Level 2', 'the level was passed', [...kept, ...state].join(' | '));
        const touchHint = await run(page, lines, 'print active TapToClickPanel\nprint text TapToStartHint');
        check(touchHint.join('|') === 'true|Drag to steer', 'after a touch the start panel says to drag', touchHint.join(' | '));
        if (shots) await page.screenshot({ path: path.join(shots, 'touch-hint.png') });
        await storageIdle(page);
        await page.reload();
        await page.waitForFunction(() => window.Module && (Module.zigrollFirstFrame || Module.zigrollFailed));
        const after = await run(page, lines, 'print text LevelTxt\nprint text CoinText');
        check(after.join('|') === kept.join('|'), 'a reload keeps the level and the coins', `${kept.join(' | ')} -> ${after.join(' | ')}`);

        // That start read the save's entries before its database opened (they are kept beside
        // it and stored with it). Entries that do not agree with the database are never played
        // on: here they claim other coins (a digit changed), and the page loads again from the
        // save, which holds what the player earned.
        check(await page.evaluate(() => FS.analyzePath('/data/save.db.entries').exists), 'the save keeps its entries beside it for the next start');
        await storageIdle(page);
        // The entries are changed from another page of the site, once the game's page (which
        // saves as it goes) is gone.
        const gameUrl = page.url();
        await page.goto(new URL('sw.js', gameUrl).href);
        await page.waitForTimeout(500);
        const tampered = await page.evaluate(() => new Promise((resolve) => {
          const open = indexedDB.open('zigroll');
          open.onerror = () => resolve('no database');
          open.onsuccess = () => {
            const tx = open.result.transaction('save', 'readwrite'), store = tx.objectStore('save');
            const get = store.get('entries');
            get.onsuccess = () => {
              if (!(get.result instanceof Uint8Array)) { resolve('no entries'); return; }
              const text = new TextDecoder().decode(get.result);
              const changed = text.replace(/"coin":(\d)/, (m, d) => `"coin":${d === '9' ? '8' : String(Number(d) + 1)}`);
              if (changed === text) { resolve('no coins'); return; }
              store.put(new TextEncoder().encode(changed), 'entries');
              tx.oncomplete = () => { open.result.close(); resolve('changed'); };
            };
          };
        }));
        check(tampered === 'changed', 'the stored entries can be given other coins', tampered);
        let loads = 0, disagreed = 0;
        const onLoad = () => { loads++; };
        const onWarning = (m) => { if (/does not agree/.test(m.text())) disagreed++; };
        page.on('load', onLoad);
        page.on('console', onWarning);
        await page.goto(gameUrl);
        for (const end = Date.now() + 30000; loads < 2 && Date.now() < end;) await page.waitForTimeout(100);
        page.off('load', onLoad);
        page.off('console', onWarning);
        await page.waitForFunction(() => window.Module && (Module.zigrollFirstFrame || Module.zigrollFailed));
        const fromSave = await eventually(page, lines, 'print text LevelTxt\nprint text CoinText', (l) => l.join('|') === kept.join('|'));
        check(disagreed === 1 && loads === 2 && fromSave.join('|') === kept.join('|'),
              'entries that disagree with the save: the page loads again and shows what the save holds',
              `warned ${disagreed}, loads ${loads}: ${kept.join(' | ')} -> ${fromSave.join(' | ')}`);

        // The keyboard still works: Space starts the level.
        await page.keyboard.press('Space');
        const spaced = await eventually(page, lines, 'print active TapToClickPanel', (l) => l[0] === 'false');
        check(spaced[0] === 'false', 'Space starts the level');
      } finally {
        await close();
      }
      // Another new profile at 540 x 960: the start screen as the desktop draws it, then a
      // landscape page with the portrait layout letterboxed between dark bars.
      const { context: fresh, close: closeFresh } = await launch(chromiumPath, { viewport: { width: 540, height: 960 } });
      try {
        const page = fresh.pages()[0] || (await fresh.newPage());
        const lines = [];
        watchConsole(page, lines);
        const notes = consoleNotes(page);
        await openGame(page, base, query);
        const level = await run(page, lines, 'print text LevelTxt');
        check(level[0] === 'Level 1', 'another new profile starts fresh', level[0]);
        // A screen far from the phone's size bakes its own fonts (the picture below is the
        // desktop's), and says why.
        check(notes.some((n) => /the fonts are baked now: the baked atlas \S+ is for 75 px, this screen wants 52 px/.test(n)),
              'a desktop-sized page bakes its own fonts, saying why', notes.filter((n) => /fonts/.test(n)).join(' | '));
        // The desktop's picture is its 60th frame: the page has drawn at least as many.
        await animationFrames(page, 60);
        const screen = await page.screenshot();
        const shot = option('--screenshot', null);
        if (shot) fs.writeFileSync(shot, screen);
        const img = decodePng(screen);
        const sky = meanColor(img, 20, 200, 120, 300);
        check(sky[2] > sky[0] + 30 && sky[2] > 150, 'start screen: the sky is drawn', fmt(sky));
        if (zigroll) {
          const desk = desktopPicture();
          if (process.env.ZIGROLL_KEEP_PICTURES) fs.writeFileSync('/tmp/zr_desktop_start.png', desk.png);
          const d = pictureDifference(img, desk);
          check(d.differing < 0.02, 'the start screen looks as on the desktop',
                `${(d.differing * 100).toFixed(2)}% of the pixels differ, mean difference ${d.mean.toFixed(2)}`);
          figures.pixels = d;
        }
        await page.setViewportSize({ width: 960, height: 600 });
        // The canvas takes the new size, then a few frames are drawn at it.
        await page.waitForFunction(() => Module.canvas.width === 960 && Module.canvas.height === 600);
        await animationFrames(page, 10);
        const wide = decodePng(await page.screenshot());
        // The layout is 337.5 px wide in the middle of 960: bars from 0 to 311 and from 649.
        const px = (x0, x1) => meanColor(wide, x0 * 540 / 960, 200, x1 * 540 / 960, 700);
        const left = px(20, 280), right = px(680, 940), middle = px(400, 560);
        const dark = (c) => c.every((v) => v < 40);
        check(dark(left) && dark(right) && !dark(middle), 'a wide page letterboxes the portrait layout',
              `${fmt(left)} ${fmt(middle)} ${fmt(right)}`);
      } finally {
        await closeFresh();
      }
    }

    await phoneSoundAndPause(chromiumPath, base, query);
    await twoTabsOneSave(chromiumPath, base, query);
    await savesThatCannotBeLostSilently(chromiumPath, base, query);
    await phoneUprightAndVibration(chromiumPath, base, query);
    await tabsWithoutWebLocks(chromiumPath, base, query);

    figures.install = await installAndOffline(chromiumPath);

    // What a first visit loads, compressed as the build wrote it (brotli, else gzip).
    figures.gzipKB = Math.round(firstVisitBytes(site) / 1024);
  } finally {
    server.close();
  }
  console.log(`figures: first frame after page load ${Math.round(figures.firstFrameMs)} ms; ` +
    `download ${figures.gzipKB} KB compressed; position drift from the desktop ${figures.drift ?? 'not measured'}`);
  if (figures.install) console.log(`figures: first frame after page load on a phone, served compressed ${figures.install.online} ms, offline ${figures.install.offline} ms`);
  if (figures.ghost) console.log(`figures: a desktop challenge run in the browser: ${figures.ghost.played}; its link ${figures.ghost.linkChars} characters`);
  if (figures.pixels) console.log(`figures: start screen against the desktop's: ${(figures.pixels.differing * 100).toFixed(2)}% of the pixels differ, mean difference ${figures.pixels.mean.toFixed(2)}`);
  console.log(`${passes} passed, ${failures} failed`);
  process.exit(failures ? 1 : 0);
}

main().catch((e) => { console.log(`FAIL ${e.stack || e}`); console.log(`${passes} passed, ${failures + 1} failed`); process.exit(1); });
