// The save in the browser (runs before main, beside web_page.js). Section index: the stored
// file; one tab owns the save; cards; start.
//
// The stored file. save.db lives in memory (/data/save.db) while the game runs. It is read
// from IndexedDB as soon as this script runs (while the wasm still downloads) and put in place
// before main; after every save of the store, Module.zigrollSyncStorage() writes the
// parts of it that changed back in one IndexedDB transaction (a meta record, and the file in
// chunks of chunkBytes, each a record of its own), so a commit costs a few small writes, not the
// whole file. A transaction is all or nothing, so the stored file is always one the game saved.
// Each commit checks that the stored generation is the one this tab wrote last: a save that
// changed in storage since (another tab, where the browser has no Web Locks) is never written
// over; the tab stops saving and says so. A file the store set aside as unreadable
// (save.db.corrupt-...) is kept as a record of its own. The store's entries file
// (save.db.entries, from which the game starts before the database opens) is stored in the
// same transaction as the file, so the two always belong together; a start whose database
// did not agree with it loads the page again without it (startAgain).
//
// One tab owns the save: it holds the Web Lock "zigroll-save" for as long as it plays. A page
// that finds the lock taken shows a card instead of the game ("Zigroll is open in another
// tab"); its PLAY HERE asks the owner over a BroadcastChannel to let go; the owner saves,
// stops, shows that the game moved, and releases the lock once its last write is stored. The
// waiting page gets the lock then (or when the owner closes or crashes: the browser releases
// a page's locks with it) and only then reads the save.
Module.zigrollStorage = (function () {
  var DB_NAME = 'zigroll', STORE = 'save', FOLDER = '/data', FILE = '/data/save.db';
  var ENTRIES = '/data/save.db.entries', ENTRIES_KEY = 'entries', REFUSED = 'zigrollEntriesRefused';
  // The first browser build kept /data in IndexedDB through emscripten's IDBFS: a save found
  // there, and none here, is read from there (and left there).
  var OLD_DB = '/data', OLD_STORE = 'FILE_DATA';
  var LOCK = 'zigroll-save', CHANNEL = 'zigroll-save';
  var s = {
    chunkBytes: 16384,        // see bench/web/save_commit_bench.mjs
    durability: 'strict',     // a commit is on disk when it completes
    db: null,
    generation: 0,            // the stored generation this tab wrote or read last
    written: null,            // the bytes stored, as this tab knows them (null: unknown)
    writtenChunkBytes: 0,     // their chunk size
    keptAside: {},            // names of set-aside files already stored
    busy: false, again: false, idleWaiters: [],
    copies: 0, lastChanged: 0, error: null,
    commitMs: [],             // from a save to its transaction's completion seen, the latest last
    askedMs: 0,               // from the latest save to its commit asked for (all requests made)
    unavailable: false,       // storage could not be opened at start
    failing: false,           // the last commit failed
    conflict: false,          // the stored save changed under this tab: it saves no more
    closed: false,            // the game moved to another tab: this one writes nothing
    persistAsked: false,
    owner: 'starting',        // starting | other | waiting | owner | moved
    noLocks: false,
    tab: Math.random().toString(36).slice(2) + Date.now().toString(36),
  };

  function chunkKey(i) { return ['c', i]; }
  var CHUNKS = function () { return IDBKeyRange.bound(['c', 0], ['c', Infinity]); };
  var ASIDE = function () { return IDBKeyRange.bound(['f', ''], ['f', '\uffff']); };

  function openDb() {
    if (s.db) return Promise.resolve(s.db);
    return new Promise(function (resolve, reject) {
      var req;
      try { req = indexedDB.open(DB_NAME, 1); } catch (e) { reject(e); return; }
      req.onupgradeneeded = function () {
        req.result.createObjectStore(STORE);
        // A new database (the first visit, or site data cleared mid-game): nothing is stored,
        // so the next commit writes all of the file.
        s.written = null;
        s.generation = 0;
      };
      req.onsuccess = function () {
        var db = req.result;
        // Site data cleared, or another version of the page upgrading: let go, and open
        // again at the next commit (which then writes the whole file).
        db.onversionchange = function () { db.close(); if (s.db === db) s.db = null; };
        db.onclose = function () { if (s.db === db) s.db = null; };
        s.db = db;
        resolve(db);
      };
      req.onerror = function () { reject(req.error || new Error('IndexedDB refused to open')); };
      req.onblocked = function () { reject(new Error('IndexedDB is blocked by another tab')); };
    });
  }

  // The save file of the first browser build, if any; never creates that database.
  function readOldFile() {
    return new Promise(function (resolve) {
      var req;
      try { req = indexedDB.open(OLD_DB); } catch (e) { resolve(null); return; }
      req.onupgradeneeded = function () { req.transaction.abort(); };  // none there
      req.onerror = function () { resolve(null); };
      req.onsuccess = function () {
        var db = req.result;
        try {
          var get = db.transaction(OLD_STORE, 'readonly').objectStore(OLD_STORE).get(FILE);
          get.onsuccess = function () {
            var c = get.result && get.result.contents;
            db.close();
            resolve(c ? new Uint8Array(c.buffer ? c.buffer.slice(c.byteOffset, c.byteOffset + c.byteLength) : c) : null);
          };
          get.onerror = function () { db.close(); resolve(null); };
        } catch (e) { db.close(); resolve(null); }
      };
    });
  }

  // Reads what is stored: resolves to a function that puts it into /data (the folder exists
  // only once the runtime starts, while the reading starts with the script, beside the
  // game's download).
  function read() {
    return openDb().then(function (db) {
      return new Promise(function (resolve, reject) {
        var tx = db.transaction(STORE, 'readonly'), store = tx.objectStore(STORE);
        var meta, chunks, aside, entries;
        store.get('meta').onsuccess = function (e) { meta = e.target.result; };
        store.get(ENTRIES_KEY).onsuccess = function (e) { entries = e.target.result; };
        store.getAll(CHUNKS()).onsuccess = function (e) { chunks = e.target.result; };
        store.getAllKeys(ASIDE()).onsuccess = function (e) { aside = e.target.result; };
        tx.oncomplete = function () { resolve({ meta: meta, chunks: chunks, aside: aside, entries: entries }); };
        tx.onabort = tx.onerror = function () { reject(tx.error || new Error('the save could not be read')); };
      });
    }).then(function (got) {
      (got.aside || []).forEach(function (k) { s.keptAside[k[1]] = true; });
      if (!got.meta) return readOldFile().then(function (old) {
        return function () {
          if (old) { FS.writeFile(FILE, old); console.warn('zigroll: the save of an earlier version of the page was read'); }
        };
      });
      var m = got.meta, bytes = assemble(m, got.chunks);
      if (!bytes) {
        // Records that do not make a file: the store starts fresh; what is stored stays until
        // the first commit, which keeps it aside first.
        console.warn('zigroll: the stored save does not make a file (' + got.chunks.length + ' parts for ' + m.size + ' bytes); a new game starts');
        s.damaged = got;
        return function () {};
      }
      // The entries file, unless the last start found that it did not agree with the save.
      var refused = false;
      try { refused = sessionStorage.getItem(REFUSED) === '1'; sessionStorage.removeItem(REFUSED); } catch (e) { /* none */ }
      return function () {
        FS.writeFile(FILE, bytes);
        if (got.entries instanceof Uint8Array && !refused) FS.writeFile(ENTRIES, got.entries);
        s.generation = m.generation;
        s.written = bytes;
        s.writtenChunkBytes = m.chunkBytes;
      };
    });
  }

  function assemble(m, chunks) {
    if (!m || typeof m !== 'object' || !Number.isInteger(m.generation) || !Number.isInteger(m.size) ||
        !Number.isInteger(m.chunkBytes) || m.size < 0 || m.chunkBytes <= 0) return null;
    var n = Math.ceil(m.size / m.chunkBytes);
    if (!Array.isArray(chunks) || chunks.length !== n) return null;
    var out = new Uint8Array(m.size);
    for (var i = 0; i < n; i++) {
      var c = chunks[i];
      var len = Math.min(m.chunkBytes, m.size - i * m.chunkBytes);
      if (!(c instanceof Uint8Array) || c.length !== len) return null;
      out.set(c, i * m.chunkBytes);
    }
    return out;
  }

  // Whether bytes [from, to) of a and b are the same (four at a time where both are aligned,
  // as the parts are: they start at multiples of the part size).
  function sameRange(a, b, from, to) {
    if (!a || a.length < to) return false;
    var i = from;
    if ((a.byteOffset + from) % 4 === 0 && (b.byteOffset + from) % 4 === 0) {
      var n = (to - from) >> 2;
      var wa = new Int32Array(a.buffer, a.byteOffset + from, n), wb = new Int32Array(b.buffer, b.byteOffset + from, n);
      for (var k = 0; k < n; k++) if (wa[k] !== wb[k]) return false;
      i = from + n * 4;
    }
    for (; i < to; i++) if (a[i] !== b[i]) return false;
    return true;
  }

  // One commit: the parts that differ from what is stored, the set-aside files not stored
  // yet, and the meta record, in one transaction, all asked for at once and committed at once
  // (a page closed a moment later still has it written). A tab that holds the save's lock is
  // the only one that writes; without Web Locks the stored generation is read first, and the
  // commit made only if no other tab wrote since.
  function write(db, bytes) {
    return new Promise(function (resolve, reject) {
      var size = s.chunkBytes, n = Math.ceil(bytes.length / size);
      var tx = db.transaction(STORE, 'readwrite', { durability: s.durability });
      var store = tx.objectStore(STORE), changed = 0, aside = [];
      var settled = false;
      function fail(err) { if (!settled) { settled = true; reject(err); } try { tx.abort(); } catch (e) { /* done already */ } }
      tx.oncomplete = function () {
        if (settled) return;
        settled = true;
        aside.forEach(function (name) { s.keptAside[name] = true; });
        resolve(changed);
      };
      tx.onabort = tx.onerror = function () { fail(tx.error || new Error('the commit was aborted')); };
      function puts() {
        if (s.damaged) {
          // What could not be read is kept aside before it is written over.
          store.put({ meta: s.damaged.meta, chunks: s.damaged.chunks }, ['f', 'save.db.unreadable-' + Date.now()]);
        }
        var full = !s.written || s.writtenChunkBytes !== size || s.damaged;
        for (var i = 0; i < n; i++) {
          var from = i * size, to = Math.min(bytes.length, from + size);
          if (!full && to - from === Math.min(size, s.written.length - from) && sameRange(s.written, bytes, from, to)) continue;
          store.put(bytes.slice(from, to), chunkKey(i));
          changed++;
        }
        store.delete(IDBKeyRange.bound(['c', n], ['c', Infinity]));
        aside.forEach(function (name) { store.put(FS.readFile(FOLDER + '/' + name), ['f', name]); });
        // The store's entries as they stand beside this file (none: the store left none).
        var entries = null;
        try { entries = FS.readFile(ENTRIES); } catch (e) { /* none kept */ }
        if (entries) store.put(entries, ENTRIES_KEY); else store.delete(ENTRIES_KEY);
        store.put({ generation: s.generation + 1, size: bytes.length, chunkBytes: size }, 'meta');
        if (tx.commit) tx.commit();
        s.askedMs = performance.now() - s.syncStarted;
      }
      try {
        FS.readdir(FOLDER).forEach(function (name) {
          if (name.indexOf('save.db.corrupt') === 0 && !s.keptAside[name]) aside.push(name);
        });
        if (!s.noLocks) { puts(); return; }
        var get = store.get('meta');
        get.onsuccess = function () {
          try {
            var meta = get.result;
            if (meta && !s.damaged && meta.generation !== s.generation) {
              var conflict = new Error('the save changed in another tab since this one read it');
              conflict.conflict = true;
              fail(conflict);
              return;
            }
            if (!meta) s.written = null;  // nothing stored (cleared): all of it
            puts();
          } catch (e) { fail(e); }
        };
      } catch (e) { fail(e); }
    });
  }

  function askPersist() {
    if (s.persistAsked) return;
    s.persistAsked = true;
    try {
      if (navigator.storage && navigator.storage.persist) navigator.storage.persist().then(function (granted) {
        s.persisted = granted;
      }, function () {});
    } catch (e) { /* no lasting storage to ask for */ }
  }

  function report(failing, why) {
    if (failing === s.failing) return;
    s.failing = failing;
    if (Module._zigroll_storage_failing) Module._zigroll_storage_failing(failing ? 1 : 0);
    if (failing) console.warn('zigroll: the game could not be saved: ' + why);
    else console.warn('zigroll: the game is saved again');
  }

  function idle() {
    var w = s.idleWaiters;
    s.idleWaiters = [];
    w.forEach(function (f) { f(); });
  }

  // After each save of the store (the game calls it): the commit, one at a time; a save made
  // during a commit is committed once that one ends.
  s.sync = function () {
    if (s.closed || s.conflict) return;
    if (s.busy) { s.again = true; return; }
    var bytes;
    try { bytes = FS.readFile(FILE); } catch (e) { return; }
    s.busy = true;
    askPersist();
    var started = s.syncStarted = performance.now();
    // With the database open the commit is asked for now, inside the game's frame, not once
    // the frame is over.
    var committed = s.db ? write(s.db, bytes) : openDb().then(function (db) { return write(db, bytes); });
    committed.then(function (changed) {
      s.copies++;
      s.generation++;
      s.written = bytes;
      s.writtenChunkBytes = s.chunkBytes;
      s.damaged = null;
      s.lastChanged = changed;
      s.commitMs.push(performance.now() - started);
      if (s.commitMs.length > 50) s.commitMs.shift();
      s.error = null;
      if (s.unavailable) { s.unavailable = false; s.failing = true; }
      report(false);
    }, function (err) {
      s.error = String(err && err.name ? err.name + ': ' + err.message : err);
      if (err && err.conflict) {
        s.conflict = true;
        console.warn('zigroll: ' + err.message + '; this tab saves no more');
        if (Module._zigroll_storage_notice) Module._zigroll_storage_notice(2);
        return;
      }
      s.written = null;  // what is stored is not known now: the next commit writes it all
      if (!s.unavailable) report(true, s.error);
    }).then(function () {
      s.busy = false;
      if (s.again) { s.again = false; s.sync(); } else idle();
    });
  };
  // The game started from the entries file, and the database did not agree with it: the
  // page loads again and opens the database at once. The stored entries go first, so that
  // no later load (another tab, a browser without session storage) starts from them again.
  s.startAgain = function () {
    console.warn('zigroll: the save did not agree with the entries the game started from; the page loads again');
    try { sessionStorage.setItem(REFUSED, '1'); } catch (e) { /* the stored entries are gone anyway */ }
    var reload = function () { location.reload(); };
    s.closed = true;  // this start saves nothing more
    openDb().then(function (db) {
      var tx = db.transaction(STORE, 'readwrite', { durability: s.durability });
      tx.objectStore(STORE).delete(ENTRIES_KEY);
      tx.oncomplete = reload;
      tx.onabort = tx.onerror = reload;
    }).catch(reload);
  };
  // True once every save so far is stored (or has failed).
  s.idle = function () { return !s.busy && !s.again; };
  s.whenIdle = function () {
    return new Promise(function (resolve) { if (s.idle()) resolve(); else s.idleWaiters.push(resolve); });
  };
  // Stores `bytes` as the save file at once, for the page to be loaded again (the browser
  // bench starts from a long player's save): without the store's entries, which belong to
  // the file it replaces, and nothing is stored after it (the running game's store still
  // holds the old save).
  s.replaceFile = function (bytes) {
    FS.writeFile(FILE, bytes);
    try { FS.unlink(ENTRIES); } catch (e) { /* none kept */ }
    s.sync();
    return s.whenIdle().then(function () { s.closed = true; });
  };

  // ---- one tab owns the save ------------------------------------------------------------------

  var channel = null;
  try { channel = typeof BroadcastChannel === 'function' ? new BroadcastChannel(CHANNEL) : null; } catch (e) { channel = null; }
  var releaseLock = null;

  // Resolves true with the lock held (false: another tab has it and `ifAvailable` was asked).
  function acquire(ifAvailable) {
    if (!navigator.locks || !navigator.locks.request) { s.noLocks = true; return Promise.resolve(true); }
    return new Promise(function (resolve) {
      navigator.locks.request(LOCK, ifAvailable ? { ifAvailable: true } : {}, function (lock) {
        if (!lock) { resolve(false); return undefined; }
        resolve(true);
        return new Promise(function (release) { releaseLock = release; });
      }).catch(function (e) {
        // A page that may not use locks (an opaque origin): it plays, and the generation
        // check still keeps it from writing over another tab's save.
        console.warn('zigroll: no Web Lock for the save (' + e + ')');
        s.noLocks = true;
        resolve(true);
      });
    });
  }

  function validTake(m) {
    return m !== null && typeof m === 'object' && m.zigroll === 1 && m.type === 'take' &&
      typeof m.from === 'string' && m.from.length > 0 && m.from.length < 64;
  }

  if (channel) channel.onmessage = function (e) {
    if (!validTake(e.data)) {
      console.warn('zigroll: a message of another shape on the save channel, ignored');
      return;
    }
    if (e.data.from === s.tab || s.owner !== 'owner') return;
    handOver();
  };

  // Another tab asked for the game: save, stop, and let go of the lock once stored.
  function handOver() {
    s.owner = 'moved';
    if (Module._zigroll_hand_over && Module.zigrollFirstFrame) Module._zigroll_hand_over();
    var ctx = Module.SDL2 && Module.SDL2.audioContext;
    if (ctx && ctx.state === 'running') ctx.suspend().catch(function () {});
    s.whenIdle().then(function () {
      s.closed = true;
      showCard(zigrollText('Zigroll moved to another tab'), zigrollText('The game goes on there. Your progress is saved.'),
               zigrollText('PLAY HERE'), function () {
        try { sessionStorage.setItem('zigrollTakeOver', '1'); } catch (e) { /* asked again on reload */ }
        location.reload();
      });
      if (releaseLock) { releaseLock(); releaseLock = null; }
    });
  }

  function askToPlayHere() {
    if (channel) channel.postMessage({ zigroll: 1, type: 'take', from: s.tab });
    showCard(zigrollText('Zigroll is moving to this tab'),
             channel ? zigrollText('The other tab saves and stops…') : zigrollText('Close the other tab to play here.'), null, null);
    // An owner that never answers (frozen, or a page from before the channel): say what works.
    setTimeout(function () {
      if (s.owner === 'other' || s.owner === 'waiting')
        showCard(zigrollText('Zigroll is moving to this tab'),
                 zigrollText('The other tab does not answer. Close it to play here.'), null, null);
    }, 5000);
  }

  // ---- cards ----------------------------------------------------------------------------------

  // A card over the page (the game is not running under it): a title, a line, and a button.
  function showCard(title, line, button, onPress) {
    var card = document.getElementById('zigroll-card');
    if (!card) {
      card = document.createElement('div');
      card.id = 'zigroll-card';
      card.setAttribute('role', 'dialog');
      card.style.cssText = 'position:fixed;inset:0;z-index:10;display:flex;align-items:center;justify-content:center;' +
        'background:rgba(5,8,20,0.92);font:18px sans-serif;color:#223;';
      document.body.appendChild(card);
    }
    card.innerHTML = '';
    var box = document.createElement('div');
    box.style.cssText = 'background:#faf8f0;border-radius:18px;padding:28px 24px;max-width:80vw;text-align:center;';
    var h = document.createElement('h1');
    h.style.cssText = 'font-size:24px;margin:0 0 12px;';
    h.textContent = title;
    var p = document.createElement('p');
    p.style.cssText = 'margin:0 0 20px;color:#556;';
    p.textContent = line;
    box.appendChild(h);
    box.appendChild(p);
    if (button) {
      var b = document.createElement('button');
      b.id = 'zigroll-play-here';
      b.textContent = button;
      b.style.cssText = 'font:bold 20px sans-serif;color:#fff;background:#4cb860;border:0;border-radius:14px;padding:14px 36px;';
      b.addEventListener('click', onPress);
      box.appendChild(b);
    }
    card.appendChild(box);
    var status = document.getElementById('status');
    if (status) status.style.display = 'none';
  }
  function hideCard() {
    var card = document.getElementById('zigroll-card');
    if (card) card.remove();
  }
  s.showCard = showCard;
  s.hideCard = hideCard;

  // ---- start ----------------------------------------------------------------------------------

  // The lock and the stored save are asked for as soon as this script runs; the runtime
  // waits for them before main.
  var stored = new Promise(function (resolve) {
    function play() {
      s.owner = 'owner';
      hideCard();
      read().catch(function (err) {
        s.unavailable = true;
        s.error = String(err);
        console.warn('zigroll: no lasting storage here (' + err + '): progress will not be kept');
        return function () {};
      }).then(resolve);
    }
    var takeOver = false;
    try { takeOver = sessionStorage.getItem('zigrollTakeOver') === '1'; sessionStorage.removeItem('zigrollTakeOver'); } catch (e) { /* none */ }
    if (takeOver) {
      askToPlayHere();
      acquire(false).then(play);
      return;
    }
    acquire(true).then(function (got) {
      if (got) { play(); return; }
      s.owner = 'other';
      showCard(zigrollText('Zigroll is open in another tab'), zigrollText('Play here instead, and the other tab saves and stops.'),
               zigrollText('PLAY HERE'), function () {
        s.owner = 'waiting';
        askToPlayHere();
      });
      // The other tab closing (or crashing) lets go of the lock too: this one plays then.
      acquire(false).then(play);
    });
  });
  Module.preRun = Module.preRun || [];
  Module.preRun.push(function () {
    FS.mkdir(FOLDER);
    addRunDependency('zigroll-storage');
    stored.then(function (put) {
      try { put(); } catch (e) {
        s.unavailable = true;
        s.error = String(e);
        console.warn('zigroll: the stored save could not be put in place (' + e + '): progress will not be kept');
      }
      removeRunDependency('zigroll-storage');
    });
  });

  return s;
})();

Module.zigrollSyncStorage = function () { Module.zigrollStorage.sync(); };
// True once every save so far is in IndexedDB.
Module.zigrollStorageIdle = function () { return Module.zigrollStorage.idle(); };
