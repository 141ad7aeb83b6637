// Frame time of level 26 in headless Chromium (SwiftShader's WebGL 2) at 1280 x 720, plain and
// scoped, as bench/bench_render.cpp measures it natively: the briefing tapped away (and the scope
// held up for 120 frames), then each frame played, drawn, shown and waited for (a pixel read
// back). Beside it, in the same page and GL context, its floor: full-screen quads of a
// one-colour shader, each nearer than the last under the depth test, as many as the native
// frame's fragment count. And the level's first load in the page, from the program's start to
// its first frame drawn, beside a parse-only floor: the scene's file and every content file it
// names read and parsed (JSON.parse) from the page's own files.
// It runs beside the browser tests' support module and puppeteer-core, which ./run test leaves in
// build-web/npm/:
//   cp tools/web/frame-time.mjs build-web/npm/ &&
//     LONGSHOT_ROOT=$PWD node build-web/npm/frame-time.mjs [FRAMES] [RUNS]
// (LONGSHOT_WEB_DIST names another built site to measure.)
import {endRun, launchBrowser, openGame, playScript, serve, root} from './support.mjs';
import os from 'node:os';
import path from 'node:path';

const dt = 1 / 120, frames = Number(process.argv[2] || 300), runs = Number(process.argv[3] || 5);
// Fragment-shader runs of the native level 26 frame (bench_render's counts).
const floorFragments = {plain: 2.54e6, scoped: 3.03e6};
const kScene = 'scenes/level26.json';

// Runs in the page: `n` frames of the game, then `n` of the floor; milliseconds each.
function measureInPage(n, step, fragments) {
  const gl = GLctx, pixel = new Uint8Array(4);
  const wait = () => gl.readPixels(0, 0, 1, 1, gl.RGBA, gl.UNSIGNED_BYTE, pixel);
  const game = [];
  for (let i = 0; i < n; ++i) {
    const start = performance.now();
    Module.ccall('longshot_step', 'number', ['number', 'number', 'number'], [step, 1, 1]);
    wait();
    game.push(performance.now() - start);
  }
  const compile = (kind, text) => {
    const s = gl.createShader(kind);
    gl.shaderSource(s, text);
    gl.compileShader(s);
    return s;
  };
  const program = gl.createProgram();
  gl.attachShader(program, compile(gl.VERTEX_SHADER, '#version 300 es\nuniform float z;\n' +
    'const vec2 p[3] = vec2[](vec2(-1,-1), vec2(3,-1), vec2(-1,3));\n' +
    'void main() { gl_Position = vec4(p[gl_VertexID], z, 1); }\n'));
  gl.attachShader(program, compile(gl.FRAGMENT_SHADER, '#version 300 es\nprecision mediump float;\n' +
    'out vec4 c;\nvoid main() { c = vec4(0.5, 0.4, 0.3, 1.0); }\n'));
  gl.linkProgram(program);
  const depth = gl.getUniformLocation(program, 'z');
  const vao = gl.createVertexArray();
  const width = gl.drawingBufferWidth, height = gl.drawingBufferHeight, screen = width * height;
  // The page's canvas has no depth buffer: the floor draws into a framebuffer of its size that
  // has one, as the native window does.
  const depthBuffer = gl.getContextAttributes().depth;
  let target = null;
  if (!depthBuffer) {
    target = gl.createFramebuffer();
    gl.bindFramebuffer(gl.FRAMEBUFFER, target);
    for (const [format, attachment] of [[gl.RGBA8, gl.COLOR_ATTACHMENT0],
      [gl.DEPTH_COMPONENT24, gl.DEPTH_ATTACHMENT]]) {
      const buffer = gl.createRenderbuffer();
      gl.bindRenderbuffer(gl.RENDERBUFFER, buffer);
      gl.renderbufferStorage(gl.RENDERBUFFER, format, width, height);
      gl.framebufferRenderbuffer(gl.FRAMEBUFFER, attachment, gl.RENDERBUFFER, buffer);
    }
  }
  const floor = [];
  for (let i = 0; i < n; ++i) {
    const start = performance.now();
    gl.bindFramebuffer(gl.FRAMEBUFFER, target);
    gl.viewport(0, 0, width, height);
    gl.enable(gl.DEPTH_TEST);
    gl.depthFunc(gl.LESS);
    gl.depthMask(true);
    gl.disable(gl.BLEND);
    gl.disable(gl.CULL_FACE);
    gl.clearColor(0, 0, 0, 1);
    gl.clear(gl.COLOR_BUFFER_BIT | gl.DEPTH_BUFFER_BIT);
    gl.useProgram(program);
    gl.bindVertexArray(vao);
    let z = 0.9;
    for (let left = fragments; left > 0; left -= screen, z -= 0.1) {
      gl.uniform1f(depth, z);
      const part = left < screen;
      if (part) {
        gl.enable(gl.SCISSOR_TEST);
        gl.scissor(0, 0, width, Math.max(1, Math.floor(left / width)));
      }
      gl.drawArrays(gl.TRIANGLES, 0, 3);
      if (part) gl.disable(gl.SCISSOR_TEST);
    }
    wait();
    floor.push(performance.now() - start);
  }
  return {game, floor, size: [width, height], depthBuffer};
}

// Runs in the page: the scene file and every content file it names (by the extensions content
// references leave out), read and parsed once each; milliseconds and the number of files.
function parseFloorInPage(scene) {
  const start = performance.now();
  const seen = new Set();
  const exists = (p) => {
    try {
      return FS.isFile(FS.stat(p).mode);
    } catch (e) {
      return false;
    }
  };
  const named = (s) => {
    if (!s.includes('/') || s.length > 200) return null;
    for (const ext of ['.json', '.png', '.ogg', '']) if (exists(`/content/${s}${ext}`)) return `/content/${s}${ext}`;
    return null;
  };
  const values = (v) => {
    if (typeof v === 'string') {
      const p = named(v);
      if (p) file(p);
    } else if (v && typeof v === 'object') {
      for (const item of Object.values(v)) values(item);
    }
  };
  const file = (p) => {
    if (seen.has(p)) return;
    seen.add(p);
    const bytes = FS.readFile(p);
    if (p.endsWith('.json')) values(JSON.parse(new TextDecoder().decode(bytes)));
  };
  file(`/content/${scene}`);
  return {ms: performance.now() - start, files: seen.size};
}

const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor((xs.length - 1) / 2)];
const at = (xs, q) => {
  const s = [...xs].sort((a, b) => a - b);
  return s[Math.min(s.length - 1, Math.floor(q * (s.length - 1)))];
};

const server = await serve(process.env.LONGSHOT_WEB_DIST || path.join(root, 'build-web', 'dist'));
const browser = await launchBrowser();
const results = {plain: [], scoped: []}, loads = [];
try {
  for (let r = 0; r < runs; ++r) {
    for (const view of ['plain', 'scoped']) {
      const context = await browser.createBrowserContext();
      let page = await openGame(browser, server, {host: 'none', scene: 1, fixedDt: dt},
        await context.newPage());
      // A player who has seen the chest offer once, as in the native bench.
      await page.evaluate(() => new Promise((resolve) => {
        FS.writeFile('/data/prefs.json', '{"HasBeenShowChestPanel":1}');
        Module.onStoreFlushed = resolve;
        Module.flushStore();
      }));
      await endRun(page);
      // The program's start (its runtime ready, main about to run) and its first frame.
      await page.evaluateOnNewDocument(() => {
        let module;
        Object.defineProperty(window, 'Module', {configurable: true, get: () => module, set: (m) => {
          module = m;
          m.onRuntimeInitialized = () => { m.mainStart = performance.now(); };
        }});
      });
      page = await openGame(browser, server, {host: 'none', scene: 26, fixedDt: dt}, page);
      const load = await page.evaluate((step) => {
        Module.ccall('longshot_step', 'number', ['number', 'number', 'number'], [step, 1, 1]);
        GLctx.readPixels(0, 0, 1, 1, GLctx.RGBA, GLctx.UNSIGNED_BYTE, new Uint8Array(4));
        return performance.now() - Module.mainStart;
      }, dt);
      const parse = await page.evaluate(parseFloorInPage, kScene);
      loads.push({load, parse: parse.ms, files: parse.files});
      const actions = [{time: 0.25, kind: 'press', x: 900, y: 200}, {time: 0.26, kind: 'release'}];
      if (view === 'scoped') actions.push({time: 0.76, kind: 'press', x: 640, y: 360});
      await playScript(page, actions, dt, 91 + 120);
      const m = await page.evaluate(measureInPage, frames, dt, floorFragments[view]);
      results[view].push(m);
      await page.screenshot({path: path.join(root, 'build-web', `frame-time-level26-${view}.png`)});
      await context.close();
    }
  }
  const load = os.loadavg().map((x) => x.toFixed(1)).join(' ');
  console.log(`level 26 at ${results.plain[0].size.join('x')}, ${frames} frames a run, ${runs} ` +
    `runs, load average ${load}; the floor drawn ` +
    `${results.plain[0].depthBuffer ? 'on the canvas' : 'into a framebuffer with a depth buffer'}`);
  for (const view of ['plain', 'scoped']) {
    const runsOf = results[view];
    const row = (pick) => {
      const med = runsOf.map((m) => at(pick(m), 0.5)), p99 = runsOf.map((m) => at(pick(m), 0.99));
      return `median ${median(med).toFixed(2)} ms (runs ${Math.min(...med).toFixed(2)}..` +
        `${Math.max(...med).toFixed(2)}), p99 ${median(p99).toFixed(2)} ms`;
    };
    const ratios = runsOf.map((m) => at(m.game, 0.5) / at(m.floor, 0.5));
    console.log(`${view}: game ${row((m) => m.game)}; floor (${floorFragments[view] / 1e6} M ` +
      `fragments) ${row((m) => m.floor)}; ratio ${median(ratios).toFixed(2)} ` +
      `(runs ${Math.min(...ratios).toFixed(2)}..${Math.max(...ratios).toFixed(2)})`);
  }
  const l = loads.map((x) => x.load), p = loads.map((x) => x.parse);
  const ratios = loads.map((x) => x.load / x.parse);
  console.log(`first load, start to first frame: median ${median(l).toFixed(1)} ms ` +
    `(${Math.min(...l).toFixed(1)}..${Math.max(...l).toFixed(1)}); parse-only floor ` +
    `(${loads[0].files} files) median ${median(p).toFixed(2)} ms; ratio ${median(ratios).toFixed(1)}`);
} finally {
  await browser.close();
  server.close();
}
