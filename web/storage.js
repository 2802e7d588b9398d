// The player's files in the browser's storage: one IndexedDB record a file, keyed
// by its name. A program's play directory is an in-memory folder filled from the
// records at start; a file is stored on its own when the program flushes, closes
// or renames it, under a Web Lock named for the file, and the other tabs hear of
// it on a BroadcastChannel and read it again. No tab ever writes a snapshot of the
// whole folder, so two tabs never delete or overwrite each other's files.
window.QrStorage = (function () {
  'use strict';

  const DB_NAME = 'quillriddle-files';
  const STORE = 'files';
  // Earlier versions mirrored the whole folder into a database named after it.
  const LEGACY_DB = '/data/quillriddle';
  const LEGACY_STORE = 'FILE_DATA';
  const S_IFMT = 0o170000, S_IFREG = 0o100000;

  const channel = window.BroadcastChannel ? new BroadcastChannel(DB_NAME) : null;
  const listeners = [];
  let dbPromise = null;

  // Temporary copies (".QUOTES.xxxxxx") and anything not a plain name stay unstored.
  const isKept = (name) => !!name && !name.startsWith('.') && !name.includes('/');

  const done = (req) => new Promise((resolve, reject) => {
    req.onsuccess = () => resolve(req.result);
    req.onerror = () => reject(req.error);
  });

  function db() {
    if (!dbPromise) {
      const req = indexedDB.open(DB_NAME, 1);
      req.onupgradeneeded = () => req.result.createObjectStore(STORE);
      dbPromise = done(req);
    }
    return dbPromise;
  }

  async function transact(mode, work) {
    const tx = (await db()).transaction(STORE, mode);
    const result = work(tx.objectStore(STORE));
    await new Promise((resolve, reject) => {
      tx.oncomplete = resolve;
      tx.onerror = tx.onabort = () => reject(tx.error);
    });
    return result && 'onsuccess' in result ? result.result : result;
  }

  // One writer of a file at a time across every tab of the browser.
  function underLock(name, work) {
    if (!navigator.locks) return work();
    return navigator.locks.request('quillriddle-file:' + name, work);
  }

  // The other tabs always hear of a change; this tab's own program does unless
  // the change came from it.
  const changed = (name, fromProgram) => {
    if (channel) channel.postMessage({ name });
    if (!fromProgram) listeners.forEach((f) => f(name));
  };

  async function list() {
    return ((await transact('readonly', (s) => s.getAllKeys())) || []).filter(isKept).sort();
  }

  // The bytes of a stored file, or undefined.
  async function read(name) {
    const rec = await transact('readonly', (s) => s.get(name));
    return rec ? new Uint8Array(rec.bytes) : undefined;
  }

  async function write(name, bytes, fromProgram = false) {
    if (!isKept(name)) throw new Error('not a file name to keep: ' + name);
    const rec = { bytes: new Uint8Array(bytes), time: Date.now() };
    await underLock(name, () => transact('readwrite', (s) => { s.put(rec, name); }));
    changed(name, fromProgram);
  }

  async function remove(name, fromProgram = false) {
    await underLock(name, () => transact('readwrite', (s) => { s.delete(name); }));
    changed(name, fromProgram);
  }

  // Files of the whole-folder mirror move into records of their own, once; the
  // mirror, with any temporary copy it kept, is deleted.
  async function migrate() {
    if (!indexedDB.databases || !(await indexedDB.databases()).some((d) => d.name === LEGACY_DB)) return;
    const old = await done(indexedDB.open(LEGACY_DB));
    const entries = [];
    if (old.objectStoreNames.contains(LEGACY_STORE)) {
      const tx = old.transaction(LEGACY_STORE, 'readonly');
      const store = tx.objectStore(LEGACY_STORE);
      const [keys, values] = await Promise.all([done(store.getAllKeys()), done(store.getAll())]);
      keys.forEach((k, i) => entries.push([String(k), values[i]]));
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

  // ---- A program's play directory ---------------------------------------------

  // Fills `dir` of the program's file system from storage, then keeps the two
  // in step. Returns the program's handle: flush() resolves once every file the
  // program has written is stored. `report` is told of a file that could not be.
  async function attach(FS, dir, report) {
    await migrate();
    const dirNode = FS.lookupPath(dir).node;
    const dirty = new Set();   // nodes written since they were last stored
    const pending = new Set();
    const queues = new Map();  // name -> the last store or removal of it, in order
    let applying = false;      // changes from storage are not stored back

    const inDir = (node) => node && node.parent === dirNode && FS.isFile(node.mode);
    const nodeNamed = (name) => { try { return FS.lookupNode(dirNode, name); } catch (e) { return null; } };

    function queue(name, op) {
      const p = (queues.get(name) || Promise.resolve()).then(op).catch((e) => {
        report('The browser could not store ' + name + ': ' + e);
      });
      queues.set(name, p);
      pending.add(p);
      p.then(() => pending.delete(p));
    }

    function store(node) {
      dirty.delete(node);
      // A file deleted while open is written no more, as on a disk.
      if (!isKept(node.name) || nodeNamed(node.name) !== node) return;
      const bytes = node.contents ? node.contents.slice(0, node.usedBytes) : new Uint8Array(0);
      const name = node.name;
      queue(name, () => write(name, bytes, true));
    }

    function forget(name) {
      if (isKept(name)) queue(name, () => remove(name, true));
    }

    // What storage holds for `name` becomes the program's file (or no file).
    function apply(name, bytes) {
      const node = nodeNamed(name);
      if (node && dirty.has(node)) return;  // its own writes are stored next, and win
      applying = true;
      try {
        if (bytes === undefined) {
          if (node && FS.isFile(node.mode)) FS.unlink(dir + '/' + name);
        } else if (node && FS.isFile(node.mode)) {
          // In place, as another program's write: a descriptor open on it sees it.
          node.contents = new Uint8Array(bytes);
          node.usedBytes = bytes.length;
          node.timestamp = Date.now();
        } else if (!node) {
          FS.writeFile(dir + '/' + name, bytes);
        }
      } finally {
        applying = false;
      }
    }

    const records = await transact('readonly', (s) => s.getAllKeys());
    for (const name of records || []) {
      if (!isKept(name)) { await remove(name); continue; }
      apply(name, await read(name));
    }

    const write0 = FS.write, close0 = FS.close, rename0 = FS.rename, unlink0 = FS.unlink;
    FS.write = function (stream) {
      const n = write0.apply(this, arguments);
      if (!applying && inDir(stream.node)) dirty.add(stream.node);
      return n;
    };
    FS.close = function (stream) {
      const node = stream.node;
      close0.apply(this, arguments);
      if (dirty.has(node)) store(node);
    };
    FS.rename = function (from, to) {
      const node = FS.lookupPath(from).node, before = node.name, was = inDir(node);
      rename0.apply(this, arguments);
      if (applying) return;
      if (was && before !== node.name) forget(before);
      if (inDir(node)) store(node);
    };
    FS.unlink = function (path) {
      const node = FS.lookupPath(path).node, was = inDir(node);
      unlink0.apply(this, arguments);
      if (applying || !was) return;
      dirty.delete(node);
      forget(node.name);
    };

    const refresh = (name) => {
      if (isKept(name)) read(name).then((bytes) => apply(name, bytes), (e) => report('The browser could not read ' + name + ': ' + e));
    };
    if (channel) channel.addEventListener('message', (e) => refresh(e.data.name));
    // The page's own changes (an import, a deletion) reach this tab's program too.
    listeners.push(refresh);

    return {
      async flush() {
        [...dirty].forEach(store);
        while (pending.size) await Promise.all([...pending]);
      },
    };
  }

  return { list, read, write, remove, attach, isKept, onChange: (f) => listeners.push(f) };
})();
