// The page's icons, drawn from the game's own look: the start screen's sky (its top and
// horizon colours), the start floor's green slab running away from the viewer, and the
// Classic ball (white with its red band) resting on it, lit from the upper left as the
// sun lights the course. No image files of unknown origin: every pixel comes from here.
//   import { icons } from './web-icons.mjs'   ->   { 'icon-192.png': Buffer, ... }
import zlib from 'node:zlib';

// The colours, as the game's scenes set them.
const SKY_TOP = [0.33, 0.58, 0.93], SKY_HORIZON = [0.86, 0.93, 1.0];
const START_FLOOR = [0.55, 0.85, 0.65];
const BALL = [0.95, 0.95, 0.97], BAND = [0.85, 0.20, 0.20];
const LIGHT = normalize([-0.45, -0.6, 0.66]);  // towards the sun, in picture axes (y down)

function normalize(v) { const l = Math.hypot(...v); return v.map((c) => c / l); }
const mix = (a, b, t) => a.map((c, i) => c + (b[i] - c) * t);
const scale = (a, f) => a.map((c) => c * f);

// The colour at a point of the unit square (x right, y down), with the scene scaled by
// `zoom` about the centre (a maskable icon keeps its subject inside the middle circle).
function sample(x, y, zoom) {
  const sx = 0.5 + (x - 0.5) / zoom, sy = 0.5 + (y - 0.5) / zoom;
  let c = mix(SKY_TOP, SKY_HORIZON, Math.min(1, Math.max(0, y * 1.1)));
  // The slab: a trapezoid from far (narrow, higher) to near (wide, lower), its front face
  // in the floor's shade below.
  const top = 0.60, near = 0.86, front = 0.95;
  const halfWidth = (t) => 0.16 + (0.44 - 0.16) * t;
  if (sy >= top && sy <= front) {
    const t = Math.min(1, (sy - top) / (near - top));
    if (Math.abs(sx - 0.5) <= halfWidth(t)) {
      c = sy <= near ? scale(START_FLOOR, 0.92 + 0.08 * t) : scale(START_FLOOR, 0.62);
      // The ball's soft shadow on the slab, towards the lower right.
      const dx = (sx - 0.56) / 0.2, dy = (sy - 0.70) / 0.05;
      const d = dx * dx + dy * dy;
      if (sy <= near && d < 1) c = scale(c, 0.72 + 0.28 * d);
    }
  }
  // The ball.
  const cx = 0.5, cy = 0.47, r = 0.25;
  const bx = (sx - cx) / r, by = (sy - cy) / r, bb = bx * bx + by * by;
  if (bb <= 1) {
    const bz = Math.sqrt(1 - bb);
    // The band: the ball's equator, tipped towards the viewer.
    const tilt = 0.35;
    const along = by * Math.cos(tilt) - bz * Math.sin(tilt);
    const base = Math.abs(along) < 0.2 ? BAND : BALL;
    const n = [bx, by, bz];
    const lambert = Math.max(0, n[0] * LIGHT[0] + n[1] * LIGHT[1] + n[2] * LIGHT[2]);
    const h = normalize([LIGHT[0], LIGHT[1], LIGHT[2] + 1]);
    const spec = Math.pow(Math.max(0, n[0] * h[0] + n[1] * h[1] + n[2] * h[2]), 40);
    c = base.map((v) => Math.min(1, v * (0.35 + 0.7 * lambert) + 0.35 * spec));
  }
  return c;
}

function render(size, zoom) {
  const n = 4;  // samples a side for each pixel: smooth edges
  const rgb = Buffer.alloc(size * size * 3);
  for (let py = 0; py < size; py++)
    for (let px = 0; px < size; px++) {
      let r = 0, g = 0, b = 0;
      for (let j = 0; j < n; j++)
        for (let i = 0; i < n; i++) {
          const c = sample((px + (i + 0.5) / n) / size, (py + (j + 0.5) / n) / size, zoom);
          r += c[0]; g += c[1]; b += c[2];
        }
      const k = (py * size + px) * 3, f = 255 / (n * n);
      rgb[k] = Math.round(r * f); rgb[k + 1] = Math.round(g * f); rgb[k + 2] = Math.round(b * f);
    }
  return rgb;
}

const crcTable = Array.from({ length: 256 }, (_, n) => {
  let c = n;
  for (let k = 0; k < 8; k++) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
  return c >>> 0;
});
function crc32(buf) {
  let c = 0xffffffff;
  for (const byte of buf) c = crcTable[(c ^ byte) & 0xff] ^ (c >>> 8);
  return (c ^ 0xffffffff) >>> 0;
}
function chunk(type, data) {
  const head = Buffer.alloc(8);
  head.writeUInt32BE(data.length, 0);
  head.write(type, 4, 'latin1');
  const crc = Buffer.alloc(4);
  crc.writeUInt32BE(crc32(Buffer.concat([head.subarray(4), data])), 0);
  return Buffer.concat([head, data, crc]);
}

// An 8-bit RGB PNG.
export function encodePng(size, rgb) {
  const raw = Buffer.alloc(size * (size * 3 + 1));
  for (let y = 0; y < size; y++) rgb.copy(raw, y * (size * 3 + 1) + 1, y * size * 3, (y + 1) * size * 3);
  const ihdr = Buffer.alloc(13);
  ihdr.writeUInt32BE(size, 0); ihdr.writeUInt32BE(size, 4);
  ihdr[8] = 8; ihdr[9] = 2;  // 8 bits, RGB
  return Buffer.concat([Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]), chunk('IHDR', ihdr),
                        chunk('IDAT', zlib.deflateSync(raw, { level: 9 })), chunk('IEND', Buffer.alloc(0))]);
}

// The theme colour of the page and its manifest: the sky's top.
export const themeColor = '#' + SKY_TOP.map((c) => Math.round(c * 255).toString(16).padStart(2, '0')).join('');

export function icons() {
  return {
    'icon-192.png': encodePng(192, render(192, 1)),
    'icon-512.png': encodePng(512, render(512, 1)),
    // Launchers cut a maskable icon to a circle or a rounded square: the ball and its slab
    // stay inside the middle 80 %.
    'icon-maskable-512.png': encodePng(512, render(512, 0.72)),
    'apple-touch-icon.png': encodePng(180, render(180, 0.9)),
  };
}
