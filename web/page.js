// The page around the game: persistent storage, the back key, touch and the start-up figures.
'use strict';

(function () {
  var canvas = document.getElementById('canvas');
  var loading = document.getElementById('loading');
  var full = document.getElementById('castle-full');

  // The castle fills with the bytes of the program and of the game's files as they come in,
  // each weighed by its compressed size; the first frame takes its place.
  var weights = { wasm: +loading.dataset.wasmGz || 1, data: +loading.dataset.dataGz || 1 };
  var done = { wasm: 0, data: 0 };
  function showProgress() {
    var f = (done.wasm * weights.wasm + done.data * weights.data) / (weights.wasm + weights.data);
    f = Math.max(0, Math.min(1, f));
    full.style.clipPath = 'inset(' + (100 - 100 * f).toFixed(1) + '% 0 0 0)';
    Module.pairsProgress = f;
  }
  // A touch the browser has already made uncancelable (a scroll it started) cannot be held
  // back; asking only logs a warning.
  var preventDefault = Event.prototype.preventDefault;
  Event.prototype.preventDefault = function () {
    if (this.cancelable !== false) preventDefault.call(this);
  };

  // A long press or a right click must not open a menu over the game.
  ['contextmenu', 'selectstart', 'dragstart', 'gesturestart'].forEach(function (name) {
    document.addEventListener(name, function (e) { e.preventDefault(); }, { passive: false });
  });
  // No page scrolling or pinch zoom, whatever the browser makes of the meta tag.
  document.addEventListener('touchmove', function (e) { e.preventDefault(); }, { passive: false });

  // The phone's back key (and the browser's back) is the game's back, not leaving the page.
  history.replaceState({ castlePairs: 'base' }, '');
  history.pushState({ castlePairs: 'game' }, '');
  window.addEventListener('popstate', function () {
    history.pushState({ castlePairs: 'game' }, '');
    if (Module.calledRun && Module._pairs_back_pressed) Module._pairs_back_pressed();
  });

  // Offline start: the service worker keeps the site once it has been visited. It is asked
  // for after the first frame, so that its copying does not hold up the first screen.
  function registerWorker() {
    if (!('serviceWorker' in navigator) || !(location.protocol === 'https:' || location.hostname === '127.0.0.1' ||
                                             location.hostname === 'localhost')) return;
    navigator.serviceWorker.register('sw.js').catch(function (e) {
      console.warn('Castle Pairs: no offline start (' + e + ')');
    });
  }

  function addScript(src, onError) {
    var script = document.createElement('script');
    script.src = src;
    script.async = false;
    if (onError) script.onerror = onError;
    document.body.appendChild(script);
  }
  // The fonts of Greek, Thai, Devanagari, Chinese, Japanese, Korean, Arabic and Hebrew come apart. A
  // player whose language needs them (asked for by the address, the browser's language, or the
  // one the game last spoke on this device) waits for them with the rest; for others they follow
  // the first frame, and the game lays its text out again once they are in.
  var lateScripts = /^(TH|HI|JA|KO|ZH|AR|HE|FA|UR|EL)/;
  var wanted = [new URLSearchParams(location.search).get('lang') || '', (navigator.language || '').replace('-', '_')];
  try { wanted.push(localStorage.getItem('castle-pairs-lang') || ''); } catch (e) {}
  var fontsFirst = wanted.some(function (code) { return lateScripts.test(code.toUpperCase()); });
  if (fontsFirst) addScript('castle-pairs-fonts.js');

  // After the first frame: first the card pictures, which only the screens after the first
  // one show (the game holds its scene switches until they are in, or until the pack is given
  // up on, so a tap on Play waits at worst); the music tracks, which the first screen can do
  // without (sound waits for a first tap anyway), and the engine starts a track once its file
  // is in; the other scripts' fonts, unless they came first.
  var voicesAfterFirstFrame = null;
  var PICTURES_GIVEN_UP_MS = 30000;
  function picturesIn(arrived) {
    if (Module.pairsPicturesIn !== undefined) return;
    Module.pairsPicturesIn = arrived;
    if (!arrived) console.warn('Castle Pairs: the card pictures did not come; the game goes on without them');
    if (Module._pairs_pictures_arrived) Module._pairs_pictures_arrived(arrived ? 1 : 0);
  }
  function fetchLater() {
    addScript('castle-pairs-pictures.js', function () { picturesIn(false); });
    setTimeout(function () { picturesIn(false); }, PICTURES_GIVEN_UP_MS);
    if (voicesAfterFirstFrame) Module.pairsFetchVoices(voicesAfterFirstFrame);
    if (!fontsFirst) addScript('castle-pairs-fonts.js');
    addScript('castle-pairs-music.js');
    registerWorker();
  }
  // A pack is in when its files are written; fonts that come once the game runs are news to it.
  function watchPacks() {
    var remove = Module.removeRunDependency;
    Module.removeRunDependency = function (id) {
      remove(id);
      if (/castle-pairs-pictures\.data$/.test(id)) picturesIn(true);
      if (!/castle-pairs-fonts\.data$/.test(id)) return;
      if (Module.calledRun && Module._pairs_fonts_arrived) Module._pairs_fonts_arrived();
      Module.pairsFontsIn = true;
    };
  }

  // Hidden means paused, as a minimised window on the desktop: a parent who switches apps or
  // locks the phone stops the music, the voices and game time; showing the page brings them
  // back. The sound stops with the audio context's output (it keeps its place).
  var resumeSound = false;
  function setHidden(hidden) {
    var ctx = Module.SDL2 && Module.SDL2.audioContext;
    if (ctx) {
      if (hidden) {
        if (ctx.state === 'running') resumeSound = true;
        ctx.suspend().catch(function () {});
      } else if (resumeSound) {
        resumeSound = false;
        ctx.resume().catch(function () {});
      }
    }
    if (Module.calledRun && Module._pairs_page_hidden) Module._pairs_page_hidden(hidden ? 1 : 0);
  }
  // The game makes its audio context at the first press (see the backend's PollEvents). A
  // browser that wants it started from within a press (not the frame after) has it started at
  // the press's end, unless the page is hidden and keeps it stopped.
  ['touchend', 'mouseup', 'keyup'].forEach(function (name) {
    document.addEventListener(name, function () {
      var ctx = Module.SDL2 && Module.SDL2.audioContext;
      if (ctx && ctx.state === 'suspended' && !resumeSound && document.visibilityState !== 'hidden') ctx.resume().catch(function () {});
    }, true);
  });
  document.addEventListener('visibilitychange', function () { setHidden(document.visibilityState === 'hidden'); });
  window.addEventListener('pagehide', function () { setHidden(true); });
  window.addEventListener('pageshow', function () { if (document.visibilityState !== 'hidden') setHidden(false); });

  // A few settings may come from the address, for sharing and for tests: ?seed=7&lang=DE.
  var args = [];
  var query = new URLSearchParams(location.search);
  var seed = query.get('seed');
  if (seed && /^[0-9]{1,9}$/.test(seed)) args.push('--seed', seed);
  // The game matches the code without regard to case among its own languages ("de", "pt-br"),
  // and starts in its default language, with one line, when it has no such language.
  var lang = query.get('lang');
  if (lang && /^[A-Za-z_-]{2,8}$/.test(lang)) args.push('--lang', lang.replace(/-/g, '_'));
  // For pictures of one screen: ?scene=GameMemoryCards&cards=12x4.
  var scene = query.get('scene');
  if (scene && /^[A-Za-z]{1,32}$/.test(scene)) args.push('--scene', scene);
  var cards = query.get('cards');
  if (cards && /^[0-9]{1,2}x[0-9]{1,2}$/.test(cards)) args.push('--cards', cards);

  // Two tabs of the game share one storage, but each plays on its own copy of the preference
  // file and writes all of it back. So each change a tab writes is told to the others, which
  // take it into their copy: every key ends with its last change, whichever tab made it.
  var PREFS = '/data/prefs.json';
  var prefsChannel = typeof BroadcastChannel === 'function' ? new BroadcastChannel('castle-pairs-prefs') : null;
  var prefsKnown = {};   // what this tab's file held after its last write or merge
  var prefsStamps = {};  // key -> [time, tab] of the last change of it known here
  var tabId = Math.random().toString(36).slice(2);
  var prefsReady = false, prefsEarly = [];
  var sameValue = function (a, b) { return JSON.stringify(a) === JSON.stringify(b); };
  function readPrefs() {
    try {
      var v = JSON.parse(Module.FS.readFile(PREFS, { encoding: 'utf8' }));
      return v && typeof v === 'object' && !Array.isArray(v) ? v : null;
    } catch (e) {
      return null;
    }
  }
  // After this tab's game wrote its file: the keys that changed, to the other tabs.
  function tellPrefs() {
    var file = readPrefs();
    if (!file) return;
    var changes = {}, stamps = {}, now = Date.now(), any = false;
    Object.keys(file).forEach(function (k) { if (!sameValue(file[k], prefsKnown[k])) changes[k] = file[k]; });
    Object.keys(prefsKnown).forEach(function (k) { if (!(k in file)) changes[k] = null; });
    Object.keys(changes).forEach(function (k) { stamps[k] = prefsStamps[k] = [now, tabId]; any = true; });
    prefsKnown = file;
    if (any && prefsChannel) prefsChannel.postMessage({ changes: changes, stamps: stamps });
  }
  // Another tab's changes, each taken unless this tab knows of a later change of that key.
  function takeInPrefs(message) {
    var file = readPrefs() || {}, changed = false;
    var later = function (a, b) { return !b || a[0] > b[0] || (a[0] === b[0] && a[1] > b[1]); };
    Object.keys(message.changes || {}).forEach(function (k) {
      var stamp = message.stamps && message.stamps[k];
      if (!Array.isArray(stamp) || !later(stamp, prefsStamps[k])) return;
      prefsStamps[k] = stamp;
      var v = message.changes[k];
      if (v === null) {
        if (k in file) { delete file[k]; changed = true; }
      } else if (!sameValue(file[k], v)) {
        file[k] = v;
        changed = true;
      }
    });
    prefsKnown = file;
    if (!changed) return;
    // Written in place, not renamed: that is not a change of this tab's to tell on.
    Module.FS.writeFile(PREFS, JSON.stringify(file, null, 2) + '\n');
    Module.pairsStorageDirty = true;
    if (Module.calledRun && Module._pairs_prefs_changed_elsewhere) Module._pairs_prefs_changed_elsewhere();
  }
  if (prefsChannel) {
    prefsChannel.onmessage = function (e) {
      if (prefsReady) takeInPrefs(e.data);
      else prefsEarly.push(e.data);  // before the storage is read: taken in right after
    };
  }

  function logLine(text) {
    if (/^\[ERROR\]/.test(text)) console.error(text);
    else if (/^\[WARNING\]/.test(text)) console.warn(text);
    else console.log(text);
  }

  window.Module = {
    canvas: canvas,
    arguments: args,
    print: logLine,
    printErr: logLine,
    setStatus: function () {
      var d = Module.dataFileDownloads && Module.dataFileDownloads['castle-pairs.data'];
      if (d && d.total > 0) done.data = d.loaded / d.total;
      if (!Module.calledRun) showProgress();
    },
    // The program is compiled while it streams in, and counted on its way.
    instantiateWasm: function (imports, receive) {
      var expected = +loading.dataset.wasmBytes || 0;
      var got = 0;
      fetch('castle-pairs.wasm', { credentials: 'same-origin' }).then(function (response) {
        if (!response.ok) throw new Error('HTTP ' + response.status);
        var counted = response.body && expected > 0 && typeof TransformStream === 'function'
          ? new Response(response.body.pipeThrough(new TransformStream({
              transform: function (chunk, out) {
                got += chunk.byteLength;
                done.wasm = Math.min(1, got / expected);
                showProgress();
                out.enqueue(chunk);
              },
            })), { headers: { 'Content-Type': 'application/wasm' } })
          : response;
        return WebAssembly.instantiateStreaming ? WebAssembly.instantiateStreaming(counted, imports)
          : counted.arrayBuffer().then(function (b) { return WebAssembly.instantiate(b, imports); });
      }).then(function (out) {
        done.wasm = 1;
        showProgress();
        receive(out.instance, out.module);
      }).catch(function (e) {
        console.error('Castle Pairs: the program could not be loaded (' + e + ')');
      });
      return {};
    },
    preRun: [function () {
      watchPacks();
      var FS = Module.FS;
      // Preferences and save files: in memory while playing, copied to IndexedDB by the game
      // after any frame that changed them, read back here before the game starts.
      FS.mkdir('/data');
      FS.mount(Module.IDBFS, {}, '/data');
      Module.addRunDependency('pairs-storage');
      FS.syncfs(true, function (err) {
        if (err) console.warn('Castle Pairs: the browser storage could not be read: ' + err);
        prefsKnown = readPrefs() || {};
        prefsReady = true;
        prefsEarly.splice(0).forEach(takeInPrefs);
        Module.removeRunDependency('pairs-storage');
      });
      var inData = function (path) { return typeof path === 'string' && path.indexOf('/data/') === 0; };
      ['rename', 'unlink', 'rmdir'].forEach(function (name) {
        var original = FS[name];
        FS[name] = function (a, b) {
          var r = original.apply(this, arguments);
          if (inData(a) || inData(b)) Module.pairsStorageDirty = true;
          if (name === 'rename' && b === PREFS) tellPrefs();
          return r;
        };
      });
    }],
    onRuntimeInitialized: function () { done.data = 1; showProgress(); },
    // Called by the game after every frame: the first one's time, and how long each took
    // (the last few hundred), for the tests' figures.
    pairsFrames: [],
    pairsOnFrame: function (first, took) {
      var now = performance.now();
      if (first) {
        Module.pairsFirstFrameAt = now;
        loading.remove();
        // A page opened behind another tab starts paused too.
        if (document.visibilityState === 'hidden') setHidden(true);
        setTimeout(fetchLater, 0);
      }
      var frames = Module.pairsFrames;
      frames.push({ at: now, took: took });
      if (frames.length > 600) frames.splice(0, frames.length - 600);
    },
    // The spoken clips come one language at a time (tools/web/pack_voices.py): asked for by
    // the game when a language is first chosen, written where it looks for voices. Until they
    // are in, or when they cannot be had (offline, never fetched), that language is silent.
    pairsVoices: {},
    pairsFetchVoices: function (code) {
      try { localStorage.setItem('castle-pairs-lang', code); } catch (e) {}
      // Not before the first frame: the first screen speaks no line, and on a slow network
      // the pack would hold it up.
      if (!Module.pairsFirstFrameAt) {
        voicesAfterFirstFrame = code;
        return;
      }
      if (!/^[A-Z_]{2,8}$/.test(code) || Module.pairsVoices[code]) return;
      Module.pairsVoices[code] = 'fetching';
      var sw = 'serviceWorker' in navigator ? navigator.serviceWorker : null;
      var watched = !!(sw && sw.controller);
      fetch('voices/' + code + '.pack').then(function (r) {
        if (!r.ok) throw new Error('HTTP ' + r.status);
        return r.arrayBuffer();
      }).then(function (buffer) {
        var bytes = new Uint8Array(buffer);
        var indexLength = new DataView(buffer).getUint32(0, true);
        var index = JSON.parse(new TextDecoder().decode(bytes.subarray(4, 4 + indexLength)));
        var at = 4 + indexLength, folder = '/generated/voices/' + code;
        var files = index.map(function (entry) {
          var name = entry[0], size = entry[1];
          if (!/^[A-Z0-9_]+\.ogg$/.test(name) || !(size >= 0) || at + size > bytes.length) throw new Error('a damaged pack');
          var file = { name: name, data: bytes.subarray(at, at + size) };
          at += size;
          return file;
        });
        Module.FS.mkdirTree(folder);
        files.forEach(function (f) { Module.FS.writeFile(folder + '/' + f.name, f.data); });
        Module.pairsVoices[code] = 'in';
        console.log('Castle Pairs: the voices of ' + code + ' are in (' + files.length + ' clips, ' + bytes.length + ' bytes)');
        // On a first visit the worker does not watch the page yet, so the pack went past its
        // cache: ask for it once more through the worker, so that the next start speaks offline.
        if (sw && !watched) {
          var again = function () { fetch('voices/' + code + '.pack').catch(function () {}); };
          if (sw.controller) again();
          else sw.addEventListener('controllerchange', again, { once: true });
        }
      }).catch(function (e) {
        delete Module.pairsVoices[code];
        console.warn('Castle Pairs: the voices of ' + code + ' could not be fetched (' + e + '): its lines stay silent');
      });
    },
    // What the screen shows, as the tests read it.
    pairsDescribeFrame: function () {
      return JSON.parse(Module.UTF8ToString(Module._pairs_describe_frame()));
    },
  };
})();
