// The page's side of the browser build: the command line from the query string, the canvas at
// the device's pixel ratio, the loading bar, the store on IndexedDB and one tab at a time.
'use strict';

(function () {
  const query = new URLSearchParams(location.search);
  const statusBox = document.getElementById('status');
  const message = document.getElementById('message');
  const bar = document.querySelector('#bar > div');
  const canvas = document.getElementById('canvas');

  function show(text) {
    message.textContent = text;
    statusBox.style.display = '';
  }

  function fail(text) {
    show(text);
    bar.parentNode.style.display = 'none';
    throw new Error(text);
  }

  // Options the page passes on to `longshot play`, each as one argument; nothing else in the
  // query string reaches the command line.
  const passed = ['scene', 'platform', 'enable-ad', 'reward-answer', 'reward-delay',
                  'ad-interval', 'seed', 'seconds', 'frames'];

  function commandLine() {
    const args = [];
    const fixedDt = query.get('fixedDt');
    if (fixedDt !== null) args.push('--paused');
    args.push('play', '--data-dir', '/data');
    if (fixedDt !== null) args.push('--dt', fixedDt);
    const host = query.get('host') || 'web';
    // The web host is the desktop host's simulation of the device's adverts, drawn in the game.
    args.push('--host', host === 'web' ? 'desktop' : host);
    for (const name of passed) {
      const value = query.get(name);
      if (value !== null) args.push('--' + name, value);
    }
    if (query.get('trace') === '1') args.push('--trace', '/trace.jsonl');
    return args;
  }

  // The canvas's drawing buffer in device pixels, following resizes and rotations.
  function fitCanvas() {
    const ratio = window.devicePixelRatio || 1;
    const width = Math.max(1, Math.round(canvas.clientWidth * ratio));
    const height = Math.max(1, Math.round(canvas.clientHeight * ratio));
    if (canvas.width !== width || canvas.height !== height) {
      canvas.width = width;
      canvas.height = height;
    }
  }

  const probe = document.createElement('canvas');
  if (!probe.getContext('webgl2')) {
    fail('Longshot needs WebGL 2, which this browser does not offer (or has turned off).');
  }

  // Every completed write of the store (a temporary file renamed over prefs.json) is copied to
  // IndexedDB at once; writes that land while a copy runs are copied after it.
  let syncing = false, again = false;
  function flushStore() {
    if (syncing) {
      again = true;
      return;
    }
    syncing = true;
    FS.syncfs(false, (error) => {
      syncing = false;
      if (error) console.error('longshot: the save could not be stored in IndexedDB: ' + error);
      if (again) {
        again = false;
        flushStore();
      }
      if (!syncing && Module.onStoreFlushed) Module.onStoreFlushed();
    });
  }

  function mountStore() {
    FS.mkdir('/data');
    FS.mount(IDBFS, {}, '/data');
    const rename = FS.rename;
    FS.rename = function (from, to) {
      const result = rename.apply(this, arguments);
      if (String(to).startsWith('/data/')) flushStore();
      return result;
    };
    Module.addRunDependency('store');
    FS.syncfs(true, (error) => {
      if (error) console.error('longshot: the save could not be read from IndexedDB: ' + error);
      Module.removeRunDependency('store');
    });
  }

  // The game starts once this tab holds the save (see below) and has read it.
  function afterLock() {
    Module.addRunDependency('lock');
    window.longshotHoldsSave.then(() => {
      mountStore();
      Module.removeRunDependency('lock');
    });
  }

  window.Module = {
    canvas: canvas,
    arguments: commandLine(),
    preRun: [afterLock, fitCanvas],
    print: (text) => console.log(text),
    printErr: (text) => console.warn(text),
    setStatus: (text) => {
      // "Downloading data... (loaded/total)" from the data loader.
      const m = /\((\d+(?:\.\d+)?)\/(\d+)\)/.exec(text);
      if (m) bar.style.width = (100 * Number(m[1]) / Number(m[2])).toFixed(1) + '%';
      if (text === '') statusBox.style.display = 'none';
    },
    monitorRunDependencies: () => {},
    onRunStarted: () => {
      statusBox.style.display = 'none';
      Module.started = true;
    },
    onRunEnded: () => {
      Module.ended = true;
    },
    onAbort: (what) => show('Longshot stopped: ' + what),
    fixedDt: query.get('fixedDt') !== null,
    fitCanvas: fitCanvas,
    flushStore: flushStore,
  };

  // Browsers start audio only from a gesture, and some count only the end of a touch as one:
  // the first tap resumes the game's audio and still reaches the game as the press it is.
  function resumeAudio() {
    const context = Module.SDL2 && Module.SDL2.audioContext;
    if (context && context.state === 'suspended') context.resume();
  }
  for (const name of ['touchstart', 'touchend', 'pointerup', 'keydown']) {
    document.addEventListener(name, resumeAudio, {passive: true, capture: true});
  }

  window.addEventListener('resize', fitCanvas);
  window.addEventListener('orientationchange', fitCanvas);
  document.addEventListener('touchmove', (e) => e.preventDefault(), {passive: false});

  // Two tabs would each keep their own copy of the save and overwrite the other's: the second
  // tab waits, saying so, until the first closes.
  window.longshotHoldsSave = new Promise((resolve) => {
    if (!navigator.locks) {
      resolve();
      return;
    }
    navigator.locks.request('longshot-save', {ifAvailable: true}, (lock) => {
      if (!lock) {
        show('Longshot is open in another tab; close it there to play here.');
        bar.parentNode.style.display = 'none';
        return navigator.locks.request('longshot-save', () => {
          show('Loading…');
          bar.parentNode.style.display = '';
          resolve();
          return new Promise(() => {});
        });
      }
      resolve();
      return new Promise(() => {});  // held for the tab's life
    });
  });
  show('Loading…');
})();
