// The browser build served by scripts/serve-web, for the browser test and the browser benches.
import { spawn } from 'node:child_process';
import path from 'node:path';

const here = path.dirname(new URL(import.meta.url).pathname);

// scripts/serve-web on `dir` at `port` (0: any); { url, port, stop() }.
export async function serveWeb(dir, port = 0) {
  const child = spawn(path.join(here, '../../scripts/serve-web'), ['--dir', dir, '--port', String(port)],
                      { stdio: ['ignore', 'pipe', 'inherit'] });
  const line = await new Promise((resolve, reject) => {
    let text = '';
    child.stdout.on('data', (d) => { text += d; if (text.includes('\n')) resolve(text.split('\n')[0]); });
    child.on('exit', (code) => reject(new Error(`serve-web exited with ${code}`)));
  });
  const url = line.match(/at (http:\/\/\S+?)\/?$/)[1];
  let exited = false;
  const gone = new Promise((resolve) => child.on('exit', () => { exited = true; resolve(); }));
  const stop = () => { if (!exited) child.kill('SIGTERM'); return gone; };
  return { url, port: Number(new URL(url).port), stop };
}
