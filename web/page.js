// The page around the game: persistent storage, the back key, touch and the start-up figures.
'use strict';

(function () {
  var canvas = document.getElementById('canvas');
  var status = document.getElementById('status');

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

  // Offline start: the service worker keeps the site once it has been visited.
  if ('serviceWorker' in navigator && (location.protocol === 'https:' || location.hostname === '127.0.0.1' ||
                                       location.hostname === 'localhost')) {
    window.addEventListener('load', function () {
      navigator.serviceWorker.register('sw.js').catch(function (e) {
        console.warn('Castle Pairs: no offline start (' + e + ')');
      });
    });
  }

  // A few settings may come from the address, for sharing and for tests: ?seed=7&lang=DE.
  var args = [];
  var query = new URLSearchParams(location.search);
  var seed = query.get('seed');
  if (seed && /^[0-9]{1,9}$/.test(seed)) args.push('--seed', seed);
  // The game matches the code without regard to case among its own languages ("de", "pt-br"),
  // and starts in its default language, with one line, when it has no such language.
  var lang = query.get('lang');
  if (lang && /^[A-Za-z_-]{2,8}$/.test(lang)) args.push('--lang', lang.replace(/-/g, '_'));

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
    setStatus: function (text) { status.textContent = text ? '…' : ''; },
    preRun: [function () {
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
    onRuntimeInitialized: function () { status.remove(); },
    // Called by the game after every frame: the first one's time, and how long each took
    // (the last few hundred), for the tests' figures.
    pairsFrames: [],
    pairsOnFrame: function (first, took) {
      var now = performance.now();
      if (first) Module.pairsFirstFrameAt = now;
      var frames = Module.pairsFrames;
      frames.push({ at: now, took: took });
      if (frames.length > 600) frames.splice(0, frames.length - 600);
    },
    // The spoken clips come one language at a time (tools/web/pack_voices.py): asked for by
    // the game when a language is first chosen, written where it looks for voices. Until they
    // are in, or when they cannot be had (offline, never fetched), that language is silent.
    pairsVoices: {},
    pairsFetchVoices: function (code) {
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
