// The ICU data the browser build ships (node --test; run by ./run test): its Chinese and
// Japanese dictionary is cut to the game's texts, so every text of the content and the code must
// break, word by word and line by line, exactly as with the libraries' full data, and the
// dictionary must stay live (the texts break otherwise without it).
import assert from 'node:assert/strict';
import {execFileSync} from 'node:child_process';
import {after, before, describe, test} from 'node:test';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';

import {root} from './support.mjs';

const build = path.join(root, 'build-web');
const tool = path.join(build, 'cmake', 'node', 'longshot-dictcut.js');
const fullData = path.join(build, 'prefix', 'share', 'icu', 'icudt72l.dat');
let work, texts;

// Every file under `folder` (recursively) whose name ends in one of `suffixes`.
function files(folder, suffixes) {
  return fs.readdirSync(folder, {recursive: true}).sort().map((f) => path.join(folder, f))
    .filter((f) => suffixes.some((s) => f.endsWith(s)) && fs.statSync(f).isFile());
}

// The texts the game can lay out, gathered apart from the packaging step: the content's strings
// (JSON keys and values, text files whole) and the code's string literals, those not plain ASCII.
function gameTexts() {
  const out = new Set();
  const walk = (value) => {
    if (typeof value === 'string') out.add(value);
    else if (Array.isArray(value)) value.forEach(walk);
    else if (value && typeof value === 'object') {
      for (const [key, item] of Object.entries(value)) {
        out.add(key);
        walk(item);
      }
    }
  };
  for (const file of files(path.join(root, 'content'), ['.json'])) walk(JSON.parse(fs.readFileSync(file, 'utf8')));
  for (const file of files(path.join(root, 'content'), ['.txt'])) out.add(fs.readFileSync(file, 'utf8'));
  for (const folder of ['game', 'engine', 'app']) {
    for (const file of files(path.join(root, folder), ['.cpp', '.h'])) {
      for (const m of fs.readFileSync(file, 'utf8').matchAll(/"((?:[^"\\\n]|\\.)*)"/g)) out.add(m[1]);
    }
  }
  return [...out].filter((t) => /[^\x00-\x7f]/.test(t)).sort();
}

// The ICU data file inside dist/longshot.data, written into a folder of its own.
function shippedData(folder) {
  const index = fs.readFileSync(path.join(build, 'dist', 'longshot-data.js'), 'utf8');
  const m = /"filename": *"\/icu\/icudt72l\.dat", *"start": *(\d+), *"end": *(\d+)/.exec(index);
  assert.ok(m, 'dist/longshot-data.js lists no /icu/icudt72l.dat');
  const bytes = fs.readFileSync(path.join(build, 'dist', 'longshot.data')).subarray(Number(m[1]), Number(m[2]));
  fs.mkdirSync(folder, {recursive: true});
  fs.writeFileSync(path.join(folder, 'icudt72l.dat'), bytes);
  return folder;
}

// `data` without its dictionary, in a folder of its own.
function withoutDictionary(data, folder) {
  fs.mkdirSync(folder, {recursive: true});
  const list = path.join(folder, 'remove.txt');
  fs.writeFileSync(list, 'brkitr/cjdict.dict\n');
  execFileSync('icupkg', ['--ignore-deps', '-r', list, path.join(data, 'icudt72l.dat'),
    path.join(folder, 'icudt72l.dat')], {stdio: 'ignore'});
  return folder;
}

const run = (mode, folder) => execFileSync('node', ['--no-experimental-fetch', tool, mode, folder, texts],
  {encoding: 'utf8', maxBuffer: 64 << 20});

before(() => {
  work = fs.mkdtempSync(path.join(os.tmpdir(), 'longshot-icu-'));
  texts = path.join(work, 'texts.json');
  fs.writeFileSync(texts, JSON.stringify(gameTexts()));
  fs.mkdirSync(path.join(work, 'full'));
  fs.copyFileSync(fullData, path.join(work, 'full', 'icudt72l.dat'));
});

after(() => fs.rmSync(work, {recursive: true, force: true}));

describe('the shipped ICU data', () => {
  test('breaks every text of the game as the full data does', () => {
    const full = run('breaks', path.join(work, 'full')).split('\n');
    const shipped = run('breaks', shippedData(path.join(work, 'shipped'))).split('\n');
    assert.ok(full.length > 100, `only ${full.length} texts were found`);
    full.forEach((line, i) => assert.equal(shipped[i], line, `text ${i} breaks otherwise`));
  });

  test('keeps the dictionary live: without it the texts break otherwise', () => {
    const shipped = shippedData(path.join(work, 'shipped'));
    assert.notEqual(run('breaks', withoutDictionary(shipped, path.join(work, 'none'))),
      run('breaks', shipped));
  });

  test('holds every dictionary word of the texts, with its weight, and only a part of the rest', () => {
    const shipped = shippedData(path.join(work, 'shipped'));
    const words = run('words', shipped);
    assert.equal(words, run('words', path.join(work, 'full')));
    assert.ok(words.split('\n').length > 100, 'the texts meet few dictionary words');
    const size = (folder) => fs.statSync(path.join(folder, 'icudt72l.dat')).size;
    assert.ok(size(shipped) * 4 < size(path.join(work, 'full')),
      `the shipped data (${size(shipped)} bytes) is not cut down`);
  });
});
