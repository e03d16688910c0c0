#!/usr/bin/env node
// Lays out the browser build's site from what emscripten linked (zigroll.js, .wasm, .data)
// and the page's own files in app/web:
//   - every file but the page and its service worker gets a content hash in its name
//     (zigroll.1a2b3c4d5e.wasm), so a name always means the same bytes: a cache can never
//     hand out a mix of two builds;
//   - index.html names those files (the build's list is written into the page, with each
//     file's size so the loading text counts every byte), and links the manifest, the
//     icons and the theme colour;
//   - sw.js, the service worker, carries the same list and each file's SHA-256, and caches
//     exactly that set for offline play;
//   - .br and .gz siblings of every file worth compressing, for scripts/serve-web;
//   - build.json, the list, for tools (the browser test and bench read it).
// Files of earlier builds are removed; the page is written last, so a server reading the
// folder meanwhile never names a file that is not there yet.
//   node scripts/web-package.mjs --raw DIR --out DIR [--page app/web] [--note TEXT]
// --note adds a comment to the script (a different build with the same game, for tests).
import { execFileSync } from 'node:child_process';
import crypto from 'node:crypto';
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';
import { icons, themeColor } from './web-icons.mjs';

const here = path.dirname(new URL(import.meta.url).pathname);

export const types = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript; charset=utf-8', '.wasm': 'application/wasm',
  '.data': 'application/octet-stream', '.png': 'image/png', '.webmanifest': 'application/manifest+json',
  '.json': 'application/json',
};
const COMPRESSED = new Set(['.html', '.js', '.wasm', '.data', '.webmanifest', '.json']);

const sha256 = (bytes) => crypto.createHash('sha256').update(bytes).digest('hex');
const hashedName = (name, bytes) => {
  const ext = path.extname(name);
  return `${name.slice(0, -ext.length)}.${sha256(bytes).slice(0, 10)}${ext}`;
};

function writeAtomic(file, bytes) {
  const tmp = `${file}.tmp-${process.pid}`;
  fs.writeFileSync(tmp, bytes);
  fs.renameSync(tmp, file);
}

// The .gz and .br siblings of `file` (kept when the name is hashed and they exist: same
// name, same bytes).
function compress(outDir, name, bytes, hashed) {
  if (!COMPRESSED.has(path.extname(name)) || bytes.length < 512) return;
  const file = path.join(outDir, name);
  if (!hashed || !fs.existsSync(`${file}.gz`))
    writeAtomic(`${file}.gz`, zlib.gzipSync(bytes, { level: 9 }));
  if (!hashed || !fs.existsSync(`${file}.br`)) {
    const mode = path.extname(name) === '.wasm' || path.extname(name) === '.data'
      ? zlib.constants.BROTLI_MODE_GENERIC : zlib.constants.BROTLI_MODE_TEXT;
    writeAtomic(`${file}.br`, zlib.brotliCompressSync(bytes, { params: {
      [zlib.constants.BROTLI_PARAM_QUALITY]: 11, [zlib.constants.BROTLI_PARAM_MODE]: mode,
      [zlib.constants.BROTLI_PARAM_SIZE_HINT]: bytes.length } }));
  }
}

// inputs: { 'zigroll.js': Buffer, 'zigroll.wasm': Buffer, 'zigroll.data': Buffer }
// The page's own texts in each language, from the game's catalogues (scripts/po_texts.py).
function pageTexts() {
  return execFileSync('python3', [path.join(here, 'po_texts.py'), 'page-texts'], { encoding: 'utf8' }).trim();
}

export function packageSite({ inputs, outDir, pageDir = path.join(here, '../app/web'), note = null }) {
  const read = (name) => fs.readFileSync(path.join(pageDir, name), 'utf8');
  const texts = pageTexts();
  const files = { ...inputs };
  if (note) files['zigroll.js'] = Buffer.concat([files['zigroll.js'], Buffer.from(`\n// ${note}\n`)]);
  Object.assign(files, icons());

  const hashed = {};  // logical name -> { name, size, sha256 }
  const add = (logical, bytes) => { hashed[logical] = { name: hashedName(logical, bytes), size: bytes.length, sha256: sha256(bytes), bytes }; };
  for (const [name, bytes] of Object.entries(files)) add(name, bytes);
  const manifest = {
    name: 'Zigroll', short_name: 'Zigroll', description: 'Roll the ball to the finish.',
    start_url: './', scope: './', id: './', display: 'standalone', orientation: 'portrait',
    theme_color: themeColor, background_color: '#000000',
    icons: [
      { src: hashed['icon-192.png'].name, sizes: '192x192', type: 'image/png', purpose: 'any' },
      { src: hashed['icon-512.png'].name, sizes: '512x512', type: 'image/png', purpose: 'any' },
      { src: hashed['icon-maskable-512.png'].name, sizes: '512x512', type: 'image/png', purpose: 'maskable' },
    ],
  };
  add('manifest.webmanifest', Buffer.from(JSON.stringify(manifest, null, 2) + '\n'));

  // The version: every file's bytes and the page's own sources.
  const version = sha256(Object.values(hashed).map((f) => f.sha256).sort().join(',') +
                         read('index.html') + read('web_loader.js') + read('service_worker.js') + texts).slice(0, 12);
  const listed = (names) => Object.fromEntries(names.map((n) => [n, { name: hashed[n].name, size: hashed[n].size }]));
  const pageBuild = { version, files: listed(['zigroll.js', 'zigroll.wasm', 'zigroll.data']) };

  let page = read('index.html');
  const swap = (from, to) => {
    if (!page.includes(from)) throw new Error(`index.html lacks ${from}`);
    page = page.replace(from, to);
  };
  swap('var zigrollPageTexts = {};', `var zigrollPageTexts = ${texts};`);
  swap('var zigrollBuild = null;', `var zigrollBuild = ${JSON.stringify(pageBuild)};`);
  swap('<script src="web_loader.js"></script>', `<script>\n${read('web_loader.js')}</script>`);
  swap('href="manifest.webmanifest"', `href="${hashed['manifest.webmanifest'].name}"`);
  swap('href="apple-touch-icon.png"', `href="${hashed['apple-touch-icon.png'].name}"`);
  swap('content="#theme"', `content="${themeColor}"`);
  const pageBytes = Buffer.from(page);

  // Everything the service worker keeps: the page itself (under "./") and every hashed file.
  const precache = [{ name: './', size: pageBytes.length, sha256: sha256(pageBytes), type: types['.html'] },
    ...Object.values(hashed).map((f) => ({ name: f.name, size: f.size, sha256: f.sha256, type: types[path.extname(f.name)] }))];
  const worker = Buffer.from(`const BUILD = ${JSON.stringify({ version, precache })};\n${read('service_worker.js')}`);

  fs.mkdirSync(outDir, { recursive: true });
  const keep = new Set(['index.html', 'sw.js', 'build.json']);
  for (const f of Object.values(hashed)) keep.add(f.name);
  for (const f of Object.values(hashed)) {
    const file = path.join(outDir, f.name);
    if (!fs.existsSync(file) || fs.statSync(file).size !== f.size) writeAtomic(file, f.bytes);
    compress(outDir, f.name, f.bytes, true);
  }
  const build = { version, page: 'index.html', worker: 'sw.js',
    files: Object.fromEntries(Object.entries(hashed).map(([k, f]) => [k, { name: f.name, size: f.size }])) };
  writeAtomic(path.join(outDir, 'build.json'), JSON.stringify(build, null, 2) + '\n');
  writeAtomic(path.join(outDir, 'sw.js'), worker);
  compress(outDir, 'sw.js', worker, false);
  writeAtomic(path.join(outDir, 'index.html'), pageBytes);
  compress(outDir, 'index.html', pageBytes, false);
  // Earlier builds' files (and emscripten's unhashed names, if it wrote here before).
  for (const name of fs.readdirSync(outDir)) {
    const base = name.replace(/\.(gz|br)$/, '');
    if (!keep.has(base) && /^(zigroll|icon|apple-touch-icon|manifest)[.-]/.test(base)) fs.rmSync(path.join(outDir, name));
  }
  return build;
}

// The inputs of a site this script laid out before (its build.json), for a rebuild in tests.
export function inputsOfSite(site) {
  const build = JSON.parse(fs.readFileSync(path.join(site, 'build.json'), 'utf8'));
  const inputs = {};
  for (const name of ['zigroll.js', 'zigroll.wasm', 'zigroll.data'])
    inputs[name] = fs.readFileSync(path.join(site, build.files[name].name));
  return inputs;
}

if (process.argv[1] && path.resolve(process.argv[1]) === path.resolve(new URL(import.meta.url).pathname)) {
  const option = (name, fallback) => {
    const i = process.argv.indexOf(name);
    return i > 0 && i + 1 < process.argv.length ? process.argv[i + 1] : fallback;
  };
  const raw = option('--raw', null), outDir = option('--out', null);
  if (!raw || !outDir) {
    console.error('usage: web-package.mjs --raw DIR --out DIR [--page DIR] [--note TEXT]');
    process.exit(2);
  }
  const inputs = {};
  for (const name of ['zigroll.js', 'zigroll.wasm', 'zigroll.data']) inputs[name] = fs.readFileSync(path.join(raw, name));
  const build = packageSite({ inputs, outDir, pageDir: option('--page', path.join(here, '../app/web')), note: option('--note', null) });
  const total = Object.values(build.files).reduce((a, f) => a + f.size, 0);
  console.log(`web: site ${build.version} in ${outDir} (${Object.keys(build.files).length + 2} files, ${Math.round(total / 1024)} KB)`);
}
