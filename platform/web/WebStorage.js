// The data folder in the browser: a folder in the page's memory file system, kept in the
// site's IndexedDB as one entry per path ({timestamp: Date, mode, contents}, in the store
// "FILE_DATA" of the database named after the folder: the layout earlier pages wrote).
//
// Read once before the game starts. Every entry is checked on its own: one that is damaged (no
// contents, not an object, a bad date) never stops the others; a file's bytes that are there
// are used (its entry written again), anything else is kept aside as NAME.corrupt, as a damaged
// file is on the desktop. Copied out after changes: the stored files at once, the stand-ins'
// records (sdk/*.jsonl) with the next full copy only, so a growing record is not stored again
// with every line. A copy-out that fails never leaves the storage busy: the next change tries
// again, and the page says that progress is not being kept.
mergeInto(LibraryManager.library, {
  $MarrowfenStore__deps: ['$FS', '$MEMFS', '$PATH'],
  $MarrowfenStore: {
    STORE: 'FILE_DATA',
    VERSION: 21,  // the version earlier pages opened the database at
    dir: '',
    db: null,
    lasting: false,
    stored: {},   // path -> its stored timestamp in ms (NaN: store it again)
    busy: false,
    again: 0,     // 0 none, 1 stored files, 2 everything
    failed: false,

    notice: function (text) {
      console.warn(text);
      if (Module.storageNotice) Module.storageNotice(text);
    },
    isRecord: function (path) { return /\/sdk\/[^\/]+\.jsonl(\.1)?$/.test(path); },
    inside: function (path) {
      var d = MarrowfenStore.dir;
      if (typeof path !== 'string' || path.length > 1024 || path.indexOf(d + '/') !== 0) return false;
      var parts = path.substring(d.length + 1).split('/');
      for (var i = 0; i < parts.length; i++)
        if (parts[i] === '' || parts[i] === '.' || parts[i] === '..') return false;
      return true;
    },

    // The database, made usable whatever an older page or a damaged profile left: a missing
    // store (or its index) is added by opening one version up.
    once: function (f) {
      var called = false;
      return function () { if (!called) { called = true; f.apply(null, arguments); } };
    },
    open: function (name, done) {
      var S = MarrowfenStore;
      done = S.once(done);
      function attempt(version) {
        var req;
        try { req = version ? indexedDB.open(name, version) : indexedDB.open(name); } catch (e) { done(e); return; }
        req.onupgradeneeded = function () {
          var db = req.result, store;
          store = db.objectStoreNames.contains(S.STORE) ? req.transaction.objectStore(S.STORE) : db.createObjectStore(S.STORE);
          if (!store.indexNames.contains('timestamp')) store.createIndex('timestamp', 'timestamp', { unique: false });
        };
        req.onsuccess = function () {
          var db = req.result;
          if (db.objectStoreNames.contains(S.STORE)) {
            db.onversionchange = function () { db.close(); S.db = null; };
            done(null, db);
            return;
          }
          var next = db.version + 1;
          db.close();
          attempt(next);
        };
        req.onerror = function (e) {
          e.preventDefault();
          var err = req.error;
          if (version === S.VERSION && err && err.name === 'VersionError') attempt(0);  // a newer one: as it is
          else done(err || new Error('the store cannot be opened'));
        };
        req.onblocked = function () { done(new Error('another page holds the store open')); };
      }
      attempt(S.VERSION);
    },

    // Every entry, value and all; an entry that cannot even be read is skipped.
    readAll: function (db, done) {
      var S = MarrowfenStore, entries = [];
      done = S.once(done);
      try {
        var t = db.transaction([S.STORE], 'readonly');
        var req = t.objectStore(S.STORE).openCursor();
        req.onsuccess = function () {
          var c = req.result;
          if (!c) return;
          entries.push([c.key, c.value]);
          c.continue();
        };
        t.oncomplete = function () { done(null, entries); };
        t.onabort = t.onerror = function (e) { if (e && e.preventDefault) e.preventDefault(); done(t.error || new Error('the store cannot be read')); };
      } catch (e) {
        done(e);
      }
    },

    bytesOf: function (v) {
      if (v instanceof Uint8Array) return v;
      if (ArrayBuffer.isView(v)) return new Uint8Array(v.buffer, v.byteOffset, v.byteLength);
      if (v instanceof ArrayBuffer) return new Uint8Array(v);
      if (Array.isArray(v) && v.every(function (b) { return typeof b === 'number' && b >= 0 && b < 256; })) return new Uint8Array(v);
      return null;
    },
    // What a damaged entry holds, as text for its NAME.corrupt.
    describe: function (v) {
      if (typeof v === 'string') return v;
      try { return JSON.stringify(v, function (k, x) { return ArrayBuffer.isView(x) ? '(bytes)' : x; }) || String(v); } catch (e) { return String(v); }
    },
    // As on the desktop: NAME.corrupt is never replaced; later copies go to .1 .. .4, the
    // oldest of them making room once all are taken.
    asideSlot: function (path) {
      var first = path + '.corrupt';
      var free = function (p) { return !FS.analyzePath(p).exists; };
      if (free(first)) return first;
      for (var i = 1; i <= 4; i++)
        if (free(first + '.' + i)) return first + '.' + i;
      try {
        FS.unlink(first + '.1');
        for (var j = 2; j <= 4; j++) FS.rename(first + '.' + j, first + '.' + (j - 1));
      } catch (e) {
        // Left as it is; the newest copy then takes the last place.
      }
      return first + '.4';
    },

    populate: function (entries) {
      var S = MarrowfenStore, damaged = [];
      entries.sort(function (a, b) { return String(a[0]) < String(b[0]) ? -1 : String(a[0]) > String(b[0]) ? 1 : 0; });
      entries.forEach(function (e) {
        var path = e[0], v = e[1];
        if (!S.inside(path)) return;  // not ours: never read, never replaced, never removed
        var name = path.substring(S.dir.length + 1);
        var isObject = v !== null && typeof v === 'object';
        var time = isObject && v.timestamp instanceof Date ? v.timestamp.getTime() : NaN;
        var mode = isObject && typeof v.mode === 'number' ? v.mode : NaN;
        try {
          if (isObject && !isNaN(mode) && FS.isDir(mode) && v.contents === undefined) {
            FS.mkdirTree(path);
            S.stored[path] = isFinite(time) ? time : NaN;
            return;
          }
          var bytes = isObject ? S.bytesOf(v.contents) : null;
          if (bytes && (isNaN(mode) || FS.isFile(mode))) {
            FS.mkdirTree(PATH.dirname(path));
            FS.writeFile(path, bytes);
            if (isFinite(time)) FS.utime(path, time, time);
            S.stored[path] = isFinite(time) ? time : NaN;
            if (!isFinite(time) || isNaN(mode))
              console.warn('The stored ' + name + ' had a damaged entry; its contents are used and stored again');
            return;
          }
        } catch (err) {
          // Falls through: kept aside like any other entry that cannot be used.
        }
        damaged.push([path, name, bytes || S.describe(v)]);
      });
      // Once every good entry is in place, so that the copies already kept are known.
      damaged.forEach(function (d) {
        var slot = S.asideSlot(d[0]);
        try {
          FS.mkdirTree(PATH.dirname(slot));
          FS.writeFile(slot, d[2]);
        } catch (err) {
          slot = '';
        }
        S.stored[d[0]] = NaN;  // removed from the store with the next copy-out
        S.notice('The stored ' + d[1] + ' was damaged' +
                 (slot ? '; kept it as ' + slot.substring(S.dir.length + 1) : '') + ' and starting from defaults');
      });
    },

    // What the folder holds now: path -> {time, dir}.
    local: function () {
      var S = MarrowfenStore, out = {}, check = [S.dir];
      while (check.length) {
        var dir = check.pop(), names;
        try { names = FS.readdir(dir); } catch (e) { continue; }
        names.forEach(function (n) {
          if (n === '.' || n === '..') return;
          var p = PATH.join2(dir, n), st;
          try { st = FS.lstat(p); } catch (e) { return; }
          if (FS.isDir(st.mode)) check.push(p);
          else if (!FS.isFile(st.mode)) return;
          out[p] = { time: st.mtime.getTime(), mode: st.mode };
        });
      }
      return out;
    },

    save: function (everything) {
      var S = MarrowfenStore;
      if (!S.lasting || !S.db) return;
      if (S.busy) { S.again = Math.max(S.again, everything ? 2 : 1); return; }
      S.busy = true;
      var finish = S.once(function (err) {
        S.busy = false;
        if (err) {
          if (!S.failed) S.notice('Progress could not be stored: ' + err + ' (tried again at the next change)');
          S.failed = true;
        } else if (S.failed) {
          S.failed = false;
          if (Module.storageNotice) Module.storageNotice('');
          console.warn('Progress is stored again');
        }
        var next = S.again;
        S.again = 0;
        if (next) S.save(next === 2);
      });
      try {
        var now = S.local(), put = [], gone = [];
        var skip = function (p) { return !everything && S.isRecord(p); };
        Object.keys(now).forEach(function (p) {
          if (!skip(p) && S.stored[p] !== now[p].time) put.push(p);
        });
        Object.keys(S.stored).forEach(function (p) {
          if (!(p in now) && !skip(p)) gone.push(p);
        });
        if (!put.length && !gone.length) { finish(null); return; }
        var t = S.db.transaction([S.STORE], 'readwrite'), store = t.objectStore(S.STORE), done = {};
        put.sort().forEach(function (p) {
          var e = { timestamp: new Date(now[p].time), mode: now[p].mode };
          if (FS.isFile(now[p].mode)) e.contents = MEMFS.getFileDataAsTypedArray(FS.lookupPath(p).node);
          store.put(e, p);
          done[p] = now[p].time;
        });
        gone.sort().reverse().forEach(function (p) { store.delete(p); });
        t.oncomplete = function () {
          Object.keys(done).forEach(function (p) { S.stored[p] = done[p]; });
          gone.forEach(function (p) { delete S.stored[p]; });
          finish(null);
        };
        t.onabort = t.onerror = function (e) {
          if (e && e.preventDefault) e.preventDefault();
          finish(t.error || 'the store refused the copy');
        };
      } catch (e) {
        finish(e);
      }
    }
  },

  web_storage_mount__deps: ['$MarrowfenStore'],
  web_storage_mount: function (dirPtr) {
    var S = MarrowfenStore;
    S.dir = UTF8ToString(dirPtr);
    var ready = function (lasting) {
      S.lasting = lasting;
      _marrowfen_storage_loaded(lasting ? 1 : 0);
    };
    try {
      if (!FS.analyzePath(S.dir).exists) FS.mkdir(S.dir);
      FS.mount(MEMFS, {}, S.dir);
    } catch (e) {
      S.notice('Progress is kept only while this page is open: ' + e);
      ready(false);
      return;
    }
    if (typeof indexedDB === 'undefined' || !indexedDB) {
      S.notice('Progress is kept only while this page is open: this browser keeps no stored data here');
      ready(false);
      return;
    }
    S.open(S.dir, function (err, db) {
      // What could not be read is never written over: the page runs, storing nothing.
      if (err) { S.notice('Progress is kept only while this page is open: ' + err); ready(false); return; }
      S.db = db;
      S.readAll(db, function (err, entries) {
        if (err) { S.notice('Progress is kept only while this page is open: ' + err); ready(false); return; }
        S.populate(entries);
        ready(true);
      });
    });
  },

  web_storage_save__deps: ['$MarrowfenStore'],
  web_storage_save: function (everything) { MarrowfenStore.save(!!everything); },
});
