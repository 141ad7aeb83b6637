// Frame time of level 26 scoped in headless Chromium (SwiftShader's WebGL 2) at 1280 x 720, as
// bench/bench_render.cpp measures it natively: the briefing tapped away, the scope held up for
// 120 frames, then each frame played, drawn, shown and waited for (a pixel read back).
// It runs beside the browser tests' helpers and puppeteer-core, which ./run test leaves in
// build-web/npm/:
//   cp tools/web/frame-time.mjs build-web/npm/ && LONGSHOT_ROOT=$PWD node build-web/npm/frame-time.mjs [FRAMES]
import {endRun, launchBrowser, openGame, playScript, serve, root} from './support.mjs';
import path from 'node:path';

const dt = 1 / 120, frames = Number(process.argv[2] || 300);
const server = await serve(path.join(root, 'build-web', 'dist'));
const browser = await launchBrowser();
try {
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
  page = await openGame(browser, server, {host: 'none', scene: 26, fixedDt: dt}, page);
  await playScript(page, [{time: 0.25, kind: 'press', x: 900, y: 200},
    {time: 0.26, kind: 'release'}, {time: 0.76, kind: 'press', x: 640, y: 360}], dt, 91 + 120);
  const ms = await page.evaluate((n, step) => {
    const out = [];
    const pixel = new Uint8Array(4);
    for (let i = 0; i < n; ++i) {
      const start = performance.now();
      Module.ccall('longshot_step', 'number', ['number', 'number', 'number'], [step, 1, 1]);
      GLctx.readPixels(0, 0, 1, 1, GLctx.RGBA, GLctx.UNSIGNED_BYTE, pixel);
      out.push(performance.now() - start);
    }
    return out;
  }, frames, dt);
  ms.sort((a, b) => a - b);
  const at = (q) => ms[Math.min(ms.length - 1, Math.floor(q * (ms.length - 1)))];
  await page.screenshot({path: path.join(root, 'build-web', 'frame-time-level26.png')});
  console.log(`level 26 scoped, ${frames} frames at 1280x720: median ${at(0.5).toFixed(2)} ms, ` +
    `p99 ${at(0.99).toFixed(2)} ms, min ${ms[0].toFixed(2)} ms, max ${ms[ms.length - 1].toFixed(2)} ms`);
} finally {
  await browser.close();
  server.close();
}
