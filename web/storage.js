// The player's files in the browser's storage: one IndexedDB record a file, keyed
// by its name. Two folders of a program are kept so: the play directory (the
// puzzle files, in 'quillriddle-files') and the games' state folder (the puzzle
// in progress, in 'quillriddle-state'). Each is an in-memory folder filled from
// the records before the program starts; a file is stored on its own when the
// program flushes, closes or renames it, under a Web Lock named for the file,
// and for the puzzle files the other tabs hear of it on a BroadcastChannel and
// read it again. No tab ever writes a snapshot of a whole folder, so two tabs
// never delete or overwrite each other's files. What is not yet stored when the
// page goes away (reload, closed tab, Back, a tab put in the background) is
// written in one transaction as it goes.
window.QrStorage = (function () {
  'use strict';

  const STORE = 'files';
  // Earlier versions mirrored the whole folder into a database named after it.
  const LEGACY_DB = '/data/quillriddle';
  const LEGACY_STORE = 'FILE_DATA';
  const S_IFMT = 0o170000, S_IFREG = 0o100000;
  // Marks that a later start finding no file tells as files lost: the browser
  // cleared the storage while this page was open (kept in localStorage, written
  // after the clearing), and a file stored by this tab (sessionStorage).
  const CLEARED_MARK = 'qr-storage-cleared';
  const HAD_FILES = 'qr-had-files';

  const say = (text) => { const s = document.getElementById('status'); if (s) s.textContent = text; };
  const mark = (area, key, value) => {
    try { if (value === null) window[area].removeItem(key); else window[area].setItem(key, value); } catch (e) { /* storage refused */ }
  };
  const marked = (area, key) => { try { return window[area].getItem(key); } catch (e) { return null; } };

  const done = (req) => new Promise((resolve, reject) => {
    req.onsuccess = () => resolve(req.result);
    req.onerror = () => reject(req.error);
  });

  let lossTold = false;
  // The browser closes a database itself when the site's data is cleared: every
  // later write would fail on the closed connection. It is opened afresh at the
  // next use instead, and the player is told once.
  function storageLost() {
    mark('localStorage', CLEARED_MARK, new Date().toISOString());
    if (lossTold) return;
    lossTold = true;
    say('The browser\'s storage for this page was cleared: the files kept in it are gone. ' +
      'What the program writes from now on is kept again.');
  }

  let persistAsked = false;
  // Storage the browser may evict under pressure is asked to be kept, once a
  // file is worth keeping.
  function askPersistence() {
    if (persistAsked || !navigator.storage || !navigator.storage.persist) return;
    persistAsked = true;
    navigator.storage.persist().catch(() => {});
  }

  // One database of files, opened at its first use and again after the browser
  // closed it. `conn` is the open connection, for the writes made as the page goes.
  function database(name, lockPrefix) {
    const d = { name, lockPrefix, conn: null, opening: null };
    d.open = () => {
      if (!d.opening) {
        const req = indexedDB.open(name, 1);
        req.onupgradeneeded = () => req.result.createObjectStore(STORE);
        d.opening = done(req).then((c) => {
          c.onclose = () => { d.conn = null; d.opening = null; storageLost(); };
          // A later version of the page wants the database: this one lets go.
          c.onversionchange = () => { c.close(); d.conn = null; d.opening = null; };
          d.conn = c;
          return c;
        }, (e) => { d.opening = null; throw e; });
      }
      return d.opening;
    };
    return d;
  }
  const files = database('quillriddle-files', 'quillriddle-file:');
  const state = database('quillriddle-state', 'quillriddle-state:');

  async function transact(d, mode, work) {
    let tx;
    try {
      tx = (await d.open()).transaction(STORE, mode);
    } catch (e) {
      // Closed by the browser before its close event came: once more, afresh.
      if (e.name !== 'InvalidStateError') throw e;
      d.conn = d.opening = null;
      tx = (await d.open()).transaction(STORE, mode);
    }
    const result = work(tx.objectStore(STORE));
    await new Promise((resolve, reject) => {
      tx.oncomplete = resolve;
      tx.onerror = tx.onabort = () => reject(tx.error);
    });
    return result && 'onsuccess' in result ? result.result : result;
  }

  // One writer of a file at a time across every tab of the browser.
  function underLock(d, name, work) {
    if (!navigator.locks) return work();
    return navigator.locks.request(d.lockPrefix + name, work);
  }

  // Temporary copies (".QUOTES.xxxxxx") and anything not a plain name stay unstored.
  const isKept = (name) => !!name && !name.startsWith('.') && !name.includes('/');

  const channel = window.BroadcastChannel ? new BroadcastChannel(files.name) : null;
  const listeners = [];

  // The other tabs always hear of a change to a puzzle file; this tab's own
  // program does unless the change came from it.
  const changed = (d, name, fromProgram) => {
    if (d !== files) return;
    if (channel) channel.postMessage({ name });
    if (!fromProgram) listeners.forEach((f) => f(name));
  };

  async function keys(d) {
    return ((await transact(d, 'readonly', (s) => s.getAllKeys())) || []).map(String);
  }

  async function readFrom(d, name) {
    const rec = await transact(d, 'readonly', (s) => s.get(name));
    return rec ? new Uint8Array(rec.bytes) : undefined;
  }

  async function writeTo(d, name, bytes, fromProgram = false) {
    if (!isKept(name)) throw new Error('not a file name to keep: ' + name);
    askPersistence();
    const rec = { bytes: new Uint8Array(bytes), time: Date.now() };
    await underLock(d, name, () => transact(d, 'readwrite', (s) => { s.put(rec, name); }));
    if (d === files) mark('sessionStorage', HAD_FILES, '1');
    changed(d, name, fromProgram);
  }

  async function removeFrom(d, name, fromProgram = false) {
    await underLock(d, name, () => transact(d, 'readwrite', (s) => { s.delete(name); }));
    changed(d, name, fromProgram);
  }

  // ---- The puzzle files, for the page ---------------------------------------------

  async function list() {
    return (await keys(files)).filter(isKept).sort();
  }
  const read = (name) => readFrom(files, name);
  const write = (name, bytes) => writeTo(files, name, bytes);
  async function remove(name) {
    await removeFrom(files, name);
    // Every file deleted on purpose: an empty storage is no loss at the next start.
    if (!(await list()).length) mark('sessionStorage', HAD_FILES, null);
  }

  // Files of the whole-folder mirror move into records of their own, once; the
  // mirror, with any temporary copy it kept, is deleted.
  async function migrate() {
    if (!indexedDB.databases || !(await indexedDB.databases()).some((x) => x.name === LEGACY_DB)) return;
    const old = await done(indexedDB.open(LEGACY_DB));
    const entries = [];
    if (old.objectStoreNames.contains(LEGACY_STORE)) {
      const tx = old.transaction(LEGACY_STORE, 'readonly');
      const store = tx.objectStore(LEGACY_STORE);
      const [names, values] = await Promise.all([done(store.getAllKeys()), done(store.getAll())]);
      names.forEach((k, i) => entries.push([String(k), values[i]]));
    }
    old.close();
    const kept = new Set(await list());
    for (const [path, rec] of entries) {
      const name = path.slice(LEGACY_DB.length + 1);
      if (!path.startsWith(LEGACY_DB + '/') || !isKept(name) || kept.has(name)) continue;
      if (rec && (rec.mode & S_IFMT) === S_IFREG && rec.contents) await write(name, rec.contents);
    }
    await done(indexedDB.deleteDatabase(LEGACY_DB));
  }

  // A start that finds no file where this tab stored some, or after the browser
  // cleared the storage under an open page, says the files are gone rather than
  // starting over as if on a first visit.
  function tellLoss(found) {
    const cleared = marked('localStorage', CLEARED_MARK), had = marked('sessionStorage', HAD_FILES);
    mark('localStorage', CLEARED_MARK, null);
    if (found.length || !(cleared || had)) return;
    mark('sessionStorage', HAD_FILES, null);
    say('The files this browser kept for the page are gone: its storage was cleared' +
      (cleared ? ' (' + new Date(cleared).toLocaleString() + ')' : '') +
      '. The games start again from the starter puzzles; files exported to disk can be imported.');
  }

  // ---- A program's folders ----------------------------------------------------------

  // `folders`: { play, state } paths of the program's file system. Fills each from
  // its database, then keeps the two in step. Returns the program's handle:
  // flush() resolves once every file the program has written is stored.
  async function attach(FS, folders) {
    // There at once, whatever the storage answers.
    Object.values(folders).forEach((path) => FS.mkdirTree(path));
    await migrate();
    tellLoss(await list());
    const kept = [];
    for (const [path, d] of [[folders.play, files], [folders.state, state]]) {
      if (path) kept.push(await keepFolder(FS, path, d));
    }
    const byDir = new Map(kept.map((f) => [f.dirNode, f]));
    const folderOf = (node) => (node && FS.isFile(node.mode) ? byDir.get(node.parent) : undefined);
    let applying = false;  // changes from storage are not stored back

    const write0 = FS.write, close0 = FS.close, rename0 = FS.rename, unlink0 = FS.unlink;
    FS.write = function (stream) {
      const n = write0.apply(this, arguments);
      const f = folderOf(stream.node);
      if (!applying && f) f.dirty.add(stream.node);
      return n;
    };
    FS.close = function (stream) {
      const node = stream.node, f = folderOf(node);
      close0.apply(this, arguments);
      if (f && f.dirty.has(node)) f.store(node);
    };
    FS.rename = function (from, to) {
      const node = FS.lookupPath(from).node, before = node.name, was = folderOf(node);
      rename0.apply(this, arguments);
      if (applying) return;
      const now = folderOf(node);
      if (was && (was !== now || before !== node.name)) was.forget(before);
      if (now) now.store(node);
    };
    FS.unlink = function (path) {
      const node = FS.lookupPath(path).node, f = folderOf(node);
      unlink0.apply(this, arguments);
      if (applying || !f) return;
      f.dirty.delete(node);
      f.forget(node.name);
    };

    // Another tab's change to a puzzle file, or the page's own (an import, a
    // deletion), reaches this tab's program too.
    const play = kept.find((f) => f.db === files);
    if (play) {
      const refresh = (name) => {
        if (!isKept(name)) return;
        readFrom(files, name).then((bytes) => {
          applying = true;
          try { play.apply(name, bytes); } finally { applying = false; }
        }, (e) => say('The browser could not read ' + name + ': ' + e));
      };
      if (channel) channel.addEventListener('message', (e) => refresh(e.data.name));
      listeners.push(refresh);
    }

    // The page may be gone before the next turn of its event loop.
    const goingAway = () => kept.forEach((f) => f.writeNow());
    window.addEventListener('pagehide', goingAway);
    document.addEventListener('visibilitychange', () => { if (document.visibilityState === 'hidden') goingAway(); });
    document.addEventListener('freeze', goingAway);

    return {
      async flush() {
        for (const f of kept) await f.flush();
      },
    };
  }

  // One folder of the program's file system kept in database `d`.
  async function keepFolder(FS, path, d) {
    const f = {
      db: d,
      dirNode: FS.lookupPath(path).node,
      dirty: new Set(),      // nodes written since they were last stored
      unsaved: new Map(),    // name -> bytes, or null for a removal, not yet known to be stored
      queues: new Map(),     // name -> the last store or removal of it, in order
      pending: new Set(),
    };
    const nodeNamed = (name) => { try { return FS.lookupNode(f.dirNode, name); } catch (e) { return null; } };

    function queue(name, value) {
      f.unsaved.set(name, value);
      const op = () => (value ? writeTo(d, name, value, true) : removeFrom(d, name, true));
      const p = (f.queues.get(name) || Promise.resolve()).then(op).then(() => {
        if (f.unsaved.get(name) === value) f.unsaved.delete(name);
      }).catch((e) => {
        say('The browser could not store ' + name + ': ' + e);
      });
      f.queues.set(name, p);
      f.pending.add(p);
      p.then(() => f.pending.delete(p));
    }

    f.store = (node) => {
      f.dirty.delete(node);
      // A file deleted while open is written no more, as on a disk.
      if (!isKept(node.name) || nodeNamed(node.name) !== node) return;
      queue(node.name, node.contents ? node.contents.slice(0, node.usedBytes) : new Uint8Array(0));
    };
    f.forget = (name) => { if (isKept(name)) queue(name, null); };

    // What storage holds for `name` becomes the program's file (or no file).
    f.apply = (name, bytes) => {
      const node = nodeNamed(name);
      if (node && f.dirty.has(node)) return;  // its own writes are stored next, and win
      if (bytes === undefined) {
        if (node && FS.isFile(node.mode)) FS.unlink(path + '/' + name);
      } else if (node && FS.isFile(node.mode)) {
        // In place, as another program's write: a descriptor open on it sees it.
        node.contents = new Uint8Array(bytes);
        node.usedBytes = bytes.length;
        node.timestamp = Date.now();
      } else if (!node) {
        FS.writeFile(path + '/' + name, bytes);
      }
    };

    f.flush = async () => {
      [...f.dirty].forEach(f.store);
      while (f.pending.size) await Promise.all([...f.pending]);
    };

    // Everything not yet known to be stored, in one transaction begun at once:
    // the queued writes wait on a lock and a promise turn that a page being
    // unloaded may not get. Writing the same bytes twice does no harm.
    f.writeNow = () => {
      [...f.dirty].forEach(f.store);
      if (!f.unsaved.size || !d.conn) return;
      try {
        const tx = d.conn.transaction(STORE, 'readwrite');
        const s = tx.objectStore(STORE);
        const time = Date.now();
        f.unsaved.forEach((bytes, name) => (bytes ? s.put({ bytes, time }, name) : s.delete(name)));
        if (tx.commit) tx.commit();
      } catch (e) { /* the queued writes go on, if the page does */ }
    };

    for (const name of await keys(d)) {
      if (!isKept(name)) { await removeFrom(d, name); continue; }
      f.apply(name, await readFrom(d, name));
    }
    return f;
  }

  // Tests read the stored files.
  window.qrFiles = () => list();
  window.qrReadFile = async (name) => { const b = await read(name); return b && Array.from(b); };

  return { list, read, write, remove, attach, isKept, onChange: (fn) => listeners.push(fn) };
})();
