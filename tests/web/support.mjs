// What the browser tests share: a static server for dist/, the browser, the game page, the
// winning scripts sent as touches frame by frame, and the native program's traces and pictures.
import {execFileSync} from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import {fileURLToPath} from 'node:url';
import zlib from 'node:zlib';

import puppeteer from 'puppeteer-core';

// ./run copies the tests beside their node_modules under build-web/ and names the checkout.
export const root = process.env.LONGSHOT_ROOT ||
  path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..', '..');
const nativeProgram = process.env.LONGSHOT_NATIVE || path.join(root, 'build', 'longshot');
const kTimeEpsilon = 1e-7;

const types = {'.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm',
  '.data': 'application/octet-stream', '.webmanifest': 'application/manifest+json',
  '.png': 'image/png', '.txt': 'text/plain'};

/// Serves `folder` on 127.0.0.1 at a free port; the server has `url`.
export function serve(folder) {
  const server = http.createServer((request, response) => {
    const name = decodeURIComponent(new URL(request.url, 'http://x').pathname);
    const file = path.join(folder, path.normalize(name === '/' ? '/index.html' : name));
    if (!file.startsWith(folder + path.sep) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
      response.writeHead(404).end();
      return;
    }
    response.writeHead(200, {'Content-Type': types[path.extname(file)] || 'application/octet-stream'});
    fs.createReadStream(file).pipe(response);
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => {
    server.url = `http://127.0.0.1:${server.address().port}`;
    resolve(server);
  }));
}

/// Debian's Chromium, headless, with WebGL 2 through SwiftShader (and `extra` arguments).
export async function launchBrowser(extra = []) {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'longshot-chromium-'));
  return puppeteer.launch({
    executablePath: process.env.LONGSHOT_CHROMIUM || '/usr/bin/chromium',
    headless: true,
    userDataDir: profile,
    args: ['--headless=new', '--enable-unsafe-swiftshader', '--use-angle=swiftshader',
      '--ignore-gpu-blocklist', '--no-sandbox',
      '--disable-background-timer-throttling', '--disable-renderer-backgrounding', ...extra],
    protocolTimeout: 600000,
  });
}

/// Opens the game with the query `options` (in `page`, else a new page) at `viewport`, and waits
/// until the first scene is loaded.
export async function openGame(browser, server, options, page,
  viewport = {width: 1280, height: 720, deviceScaleFactor: 1}) {
  page = page || await browser.newPage();
  await page.setViewport({...viewport, hasTouch: true, isMobile: false});
  const errors = [];
  page.on('console', (m) => {
    if (m.type() === 'error' || m.type() === 'warn') errors.push(m.text());
  });
  page.on('pageerror', (e) => errors.push(String(e)));
  page.gameErrors = errors;
  const query = new URLSearchParams(Object.entries(options).map(([k, v]) => [k, String(v)]));
  await page.goto(`${server.url}/index.html?${query}`);
  try {
    await page.waitForFunction(() => window.Module && (Module.started || Module.ended),
      {timeout: 120000});
  } catch (e) {
    throw new Error(`the game did not start: ${errors.join(' | ') || e.message}`);
  }
  return page;
}

/// The actions of level `level`'s winning script (as InputScript.h reads them).
export function readScript(level) {
  const text = fs.readFileSync(path.join(root, 'tests', 'levels', `level${level}.input`), 'utf8');
  const actions = [];
  for (const raw of text.split('\n')) {
    const line = raw.trim();
    if (!line || line.startsWith('#')) continue;
    const [time, kind, ...rest] = line.split(/\s+/);
    const a = {time: Number(time), kind};
    if (kind === 'press' || kind === 'move') [a.x, a.y] = rest.map(Number);
    if (kind === 'click') a.path = rest.join(' ');
    actions.push(a);
  }
  return actions.sort((a, b) => a.time - b.time);
}

/// Plays `actions` as touches at the frames where the script would act, `dt` a frame, until the
/// run ends (or `frames` frames have been played, the last drawn).
export async function playScript(page, actions, dt, frames) {
  const touch = page.touchscreen;
  const screen = await page.evaluate(() => Module.ccall('longshot_screen', 'string', [], []));
  const [width, height] = screen.split(' ').map(Number);
  const css = await page.evaluate(() => [Module.canvas.clientWidth, Module.canvas.clientHeight]);
  // Script pixels have their origin at the bottom left.
  const toPage = (x, y) => [x * css[0] / width, (height - y) * css[1] / height];
  let at = null, played = 0, releaseNext = false;
  let pending = actions.slice();
  const step = (args) => page.evaluate(([fn, a, b]) => Module.ccall(fn, 'number',
    ['number', 'number', 'number'], [a, b, 0]), args);
  for (;;) {
    const ended = await page.evaluate(() => Boolean(Module.ended));
    if (ended || (frames !== undefined && played >= frames)) break;
    const now = await page.evaluate(() => Module.ccall('longshot_time', 'number', [], []));
    let clicked = false;
    if (releaseNext) {
      await touch.touchEnd();
      at = null;
      releaseNext = false;
    }
    while (pending.length && pending[0].time <= now + kTimeEpsilon) {
      const a = pending.shift();
      if (a.kind === 'press') {
        at = toPage(a.x, a.y);
        await touch.touchStart(...at);
      } else if (a.kind === 'move' && at) {
        at = [at[0] + a.x * css[0] / width, at[1] - a.y * css[1] / height];
        await touch.touchMove(...at);
      } else if (a.kind === 'release' && at) {
        await touch.touchEnd();
        at = null;
      } else if (a.kind === 'click') {
        const where = await page.evaluate((p) => Module.ccall('longshot_locate', 'string',
          ['string'], [p]), a.path);
        if (!where) continue;  // as the script: logged by nothing here, the trace will tell
        at = toPage(...where.split(' ').map(Number));
        await touch.touchStart(...at);
        clicked = true;
      }
    }
    if (clicked) {
      // The press takes this frame; the release belongs to the next.
      releaseNext = true;
      await step(['longshot_step', dt, 1]);
      played += 1;
      continue;
    }
    const next = pending.length ? pending[0].time : Infinity;
    if (frames !== undefined) {
      const left = frames - played;
      const until = Math.min(next, now + left * dt);
      if (next <= now + kTimeEpsilon) continue;
      const n = Math.max(1, Math.min(left, Math.round((until - now) / dt)));
      await step(['longshot_step', dt, n]);
      played += n;
    } else if (next === Infinity) {
      await step(['longshot_step_until', dt, Number.MAX_VALUE]);
    } else {
      played += await page.evaluate(([d, t]) => Module.ccall('longshot_step_until', 'number',
        ['number', 'number'], [d, t]), [dt, next]);
    }
  }
}

/// Ends the page's run and returns its trace.
export function endRun(page) {
  return page.evaluate(() => {
    Module.ccall('longshot_end', null, [], []);
    try {
      return FS.readFile('/trace.jsonl', {encoding: 'utf8'});
    } catch (e) {
      return '';
    }
  });
}

/// The native program's trace of level `level`'s winning script, headless.
export function nativeTrace(level, seconds, dt) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'longshot-native-'));
  try {
    const trace = path.join(dir, 'trace.jsonl');
    execFileSync(nativeProgram, ['play', '--headless', '--scene', String(Number(level)),
      '--seconds', String(seconds), '--dt', String(dt),
      '--input', path.join(root, 'tests', 'levels', `level${level}.input`),
      '--trace', trace, '--data-dir', path.join(dir, 'data')], {stdio: ['ignore', 'ignore', 'pipe']});
    return fs.readFileSync(trace, 'utf8');
  } finally {
    fs.rmSync(dir, {recursive: true, force: true});
  }
}

/// The native program's screenshot (PNG bytes) of `scene` after `frames` frames of `actions`.
export function nativeScreenshot(scene, actions, frames, dt) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'longshot-native-'));
  try {
    const input = path.join(dir, 'hold.input');
    fs.writeFileSync(input, actions.map((a) => [a.time, a.kind, ...(a.kind === 'release' ? []
      : [a.x, a.y])].join(' ') + '\n').join(''));
    const shot = path.join(dir, 'native.png');
    execFileSync('xvfb-run', ['-a', '-s', '-screen 0 1280x720x24', nativeProgram, 'play',
      '--scene', String(scene), '--frames', String(frames), '--dt', String(dt), '--host', 'none',
      '--input', input, '--screenshot', shot, '--data-dir', path.join(dir, 'data')],
    {stdio: ['ignore', 'ignore', 'pipe']});
    return fs.readFileSync(shot);
  } finally {
    fs.rmSync(dir, {recursive: true, force: true});
  }
}

/// Decodes an 8-bit RGB or RGBA PNG without interlacing into {width, height, channels, data}.
export function decodePng(bytes) {
  let pos = 8, width = 0, height = 0, channels = 0;
  const idat = [];
  while (pos < bytes.length) {
    const length = bytes.readUInt32BE(pos);
    const kind = bytes.toString('ascii', pos + 4, pos + 8);
    const body = bytes.subarray(pos + 8, pos + 8 + length);
    if (kind === 'IHDR') {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      if (body[8] !== 8 || body[12] !== 0) throw new Error('only 8-bit, non-interlaced PNGs');
      channels = {2: 3, 6: 4}[body[9]];
      if (!channels) throw new Error('only RGB and RGBA PNGs');
    } else if (kind === 'IDAT') {
      idat.push(body);
    }
    pos += 12 + length;
  }
  const raw = zlib.inflateSync(Buffer.concat(idat));
  const stride = width * channels, data = Buffer.alloc(stride * height);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (stride + 1)];
    const line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    for (let x = 0; x < stride; ++x) {
      const a = x >= channels ? data[y * stride + x - channels] : 0;
      const b = y > 0 ? data[(y - 1) * stride + x] : 0;
      const c = x >= channels && y > 0 ? data[(y - 1) * stride + x - channels] : 0;
      let v = line[x];
      if (filter === 1) v += a;
      else if (filter === 2) v += b;
      else if (filter === 3) v += (a + b) >> 1;
      else if (filter === 4) {
        const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
        v += pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      }
      data[y * stride + x] = v & 255;
    }
  }
  return {width, height, channels, data};
}

/// Compares two PNG pictures of one size: the mean difference a colour channel (0..255) and the
/// share of pixels with a channel off by more than 48.
export function comparePng(first, second) {
  const a = decodePng(first), b = decodePng(second);
  if (a.width !== b.width || a.height !== b.height)
    throw new Error(`sizes differ: ${a.width}x${a.height} and ${b.width}x${b.height}`);
  let sum = 0, bad = 0;
  for (let i = 0; i < a.width * a.height; ++i) {
    let worst = 0;
    for (let c = 0; c < 3; ++c) {
      const d = Math.abs(a.data[i * a.channels + c] - b.data[i * b.channels + c]);
      sum += d;
      worst = Math.max(worst, d);
    }
    if (worst > 48) bad += 1;
  }
  return {meanDifference: sum / (a.width * a.height * 3), badPixels: bad / (a.width * a.height)};
}
