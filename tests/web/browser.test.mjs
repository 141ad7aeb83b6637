// The browser build in headless Chromium, played by touch (node --test; run by ./run test).
// Each level's winning script is sent through page.touchscreen at a fixed frame step and the
// page's trace must equal the native program's byte for byte; the store survives a reload; a
// scoped frame of level 2 matches the native screenshot; the interface lays out in portrait and
// in landscape. A browser that cannot start fails the tests.
import assert from 'node:assert/strict';
import {after, before, describe, test} from 'node:test';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';

import {
  endRun, launchBrowser, nativeScreenshot, nativeTrace, openGame, playScript, readScript, root, serve,
  comparePng, decodePng,
} from './support.mjs';

const dt = 1 / 120;
const seconds = 12;
let server, browser;

before(async () => {
  server = await serve(path.join(root, 'build-web', 'dist'));
  browser = await launchBrowser();
});

after(async () => {
  if (browser) await browser.close();
  if (server) server.close();
});

const levels = fs.readdirSync(path.join(root, 'tests', 'levels'))
  .map((f) => /^level(\d+)\.input$/.exec(f)).filter(Boolean).map((m) => m[1]).sort();

describe('every winning script played by touch gives the native trace', () => {
  for (const level of levels) {
    test(`level ${level}`, async () => {
      const script = readScript(level);
      const expected = nativeTrace(level, seconds, dt);
      // A context of its own: a fresh store, as the native run's empty data folder.
      const context = await browser.createBrowserContext();
      try {
        const page = await openGame(browser, server, {host: 'none', scene: Number(level),
          seconds, fixedDt: dt, trace: 1}, await context.newPage());
        await playScript(page, script, dt);
        const trace = await endRun(page);
        assert.equal(trace, expected, `level ${level}: the browser's trace differs from the native one`);
      } finally {
        await context.close();
      }
    });
  }
});

test('the stored level survives a reload', async () => {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  try {
    const options = {host: 'none', scene: 2, seconds, fixedDt: dt};
    await openGame(browser, server, options, page);
    const script = readScript('02');
    await playScript(page, script, dt);
    const stored = await page.evaluate(() => new Promise((resolve) => {
      // The last write's copy to IndexedDB may still be on its way.
      const read = () => resolve(FS.readFile('/data/prefs.json', {encoding: 'utf8'}));
      Module.flushStore();
      Module.onStoreFlushed = read;
    }));
    const before = JSON.parse(stored);
    assert.ok(Object.keys(before).length > 0, 'winning level 2 stored nothing');
    await openGame(browser, server, {host: 'none', scene: 1, fixedDt: dt}, page);
    const reloaded = await page.evaluate(() => FS.readFile('/data/prefs.json', {encoding: 'utf8'}));
    assert.deepEqual(JSON.parse(reloaded), before);
  } finally {
    await context.close();
  }
});

test('a second tab says the game is open elsewhere', async () => {
  const context = await browser.createBrowserContext();
  try {
    const first = await context.newPage();
    await openGame(browser, server, {host: 'none', scene: 1, fixedDt: dt}, first);
    const second = await context.newPage();
    await second.goto(`${server.url}/index.html?host=none&scene=1&fixedDt=${dt}`);
    await second.waitForFunction(() => /open in another tab/.test(
      document.getElementById('message').textContent));
    assert.equal(await second.evaluate(() => Boolean(Module.started)), false);
    await first.close();
    await second.waitForFunction(() => Module.started === true, {timeout: 60000});
  } finally {
    await context.close();
  }
});

test('level 2 scoped looks as on the desktop', async () => {
  // The briefing tapped away, then the finger held down: the scope's picture of the guard.
  const frames = 140;  // 1.17 s, before the chest offer comes up
  const hold = [{time: 0.2, kind: 'press', x: 640, y: 300}, {time: 0.3, kind: 'release'},
    {time: 1.0, kind: 'press', x: 640, y: 300}];
  const native = nativeScreenshot(2, hold, frames, dt);
  const context = await browser.createBrowserContext();
  const page = await openGame(browser, server, {host: 'none', scene: 2, fixedDt: dt},
    await context.newPage());
  try {
    await playScript(page, hold, dt, frames);
    const shot = await page.screenshot({type: 'png'});
    const {meanDifference, badPixels} = comparePng(native, shot);
    let out = '';
    if (meanDifference > 4 || badPixels > 0.03) {
      out = fs.mkdtempSync(path.join(os.tmpdir(), 'longshot-shot-'));
      fs.writeFileSync(path.join(out, 'web.png'), shot);
      fs.writeFileSync(path.join(out, 'native.png'), native);
    }
    // SwiftShader and llvmpipe rasterise edges and fog a little differently: a mean difference
    // per channel of at most 4 of 255, and at most 3 % of the pixels off by more than 48.
    assert.ok(meanDifference <= 4, `mean difference ${meanDifference.toFixed(2)} (in ${out})`);
    assert.ok(badPixels <= 0.03, `${(badPixels * 100).toFixed(2)} % of the pixels differ (in ${out})`);
  } finally {
    await context.close();
  }
});

test('the first tap starts the sound and reaches the game', async () => {
  const context = await browser.createBrowserContext();
  try {
    const page = await openGame(browser, server, {host: 'none', scene: 2},
      await context.newPage());
    const briefing = () => page.evaluate(() =>
      Module.ccall('longshot_locate', 'string', ['string'], ['Canvas/Briefing']));
    assert.ok(await briefing(), 'level 2 opens on its briefing');
    // Headless Chromium lets audio start unasked; a phone's browser holds it until a gesture.
    assert.ok(await page.evaluate(() => Boolean(Module.SDL2 && Module.SDL2.audioContext)),
      'the game has no audio output');
    await page.evaluate(() => Module.SDL2.audioContext.suspend());
    await page.waitForFunction(() => Module.SDL2.audioContext.state === 'suspended');
    await page.touchscreen.tap(640, 400);
    await page.waitForFunction(() => Module.SDL2.audioContext.state === 'running');
    // The same tap is the press that takes the briefing away.
    await page.waitForFunction(() =>
      !Module.ccall('longshot_locate', 'string', ['string'], ['Canvas/Briefing']));
  } finally {
    await context.close();
  }
});

test('without WebGL 2 the page says so in one line', async () => {
  const plain = await launchBrowser(['--disable-webgl2']);
  try {
    const page = await plain.newPage();
    await page.goto(`${server.url}/index.html`);
    await page.waitForFunction(() => /WebGL 2/.test(document.getElementById('message').textContent));
    const text = await page.evaluate(() => document.getElementById('message').textContent);
    assert.equal(text, 'Longshot needs WebGL 2, which this browser does not offer (or has turned off).');
  } finally {
    await plain.close();
  }
});

describe('the interface lays out in both orientations', () => {
  // The menu's buttons, each of which must lie on the screen at its own place.
  const buttons = ['Canvas/StartButton', 'Canvas/PrivacyButton', 'Canvas/MoreGamesButton'];
  for (const [name, width, height] of [['landscape', 960, 540], ['portrait', 540, 960]]) {
    test(name, async () => {
      const page = await openGame(browser, server, {host: 'none', scene: 1}, undefined,
        {width, height, deviceScaleFactor: 2});
      try {
        // The loop runs: within some animation frames the menu is laid out for the canvas.
        const state = (paths) => [[Module.canvas.width, Module.canvas.height],
          Module.ccall('longshot_screen', 'string', [], []),
          paths.map((p) => Module.ccall('longshot_locate', 'string', ['string'], [p]))];
        await page.waitForFunction(`(${state})(${JSON.stringify(buttons)})[1] === '${width * 2} ${height * 2}'`,
          {timeout: 60000}).catch(() => {});
        await page.evaluate(() => new Promise((r) => requestAnimationFrame(() =>
          requestAnimationFrame(r))));
        const [canvas, screen, points] = await page.evaluate(state, buttons);
        assert.deepEqual(canvas, [width * 2, height * 2]);
        assert.equal(screen, `${width * 2} ${height * 2}`, 'the game lays out for the canvas');
        const seen = new Set();
        points.forEach((point, i) => {
          assert.ok(point, `${buttons[i]} is not on the screen`);
          const [x, y] = point.split(' ').map(Number);
          assert.ok(x > 0 && x < width * 2 && y > 0 && y < height * 2,
            `${buttons[i]} lies off the ${name} screen, at ${point}`);
          seen.add(point);
        });
        assert.equal(seen.size, buttons.length, 'two buttons lie on one point');
        // The frame fills the canvas: the menu has no black, a frame drawn for another shape
        // leaves black bands.
        const picture = decodePng(await page.screenshot({type: 'png'}));
        let black = 0;
        for (let i = 0; i < picture.width * picture.height; ++i) {
          const at = i * picture.channels;
          if (picture.data[at] + picture.data[at + 1] + picture.data[at + 2] === 0) black += 1;
        }
        const share = black / (picture.width * picture.height);
        assert.ok(share < 0.02, `${(share * 100).toFixed(1)} % of the ${name} picture is black`);
      } finally {
        await page.close();
      }
    });
  }
});
