// The player's files on the page: the list with a download link and a Delete
// button for each, the starter collection restored, and a file imported from
// disk under a name the game's file prompt accepts. Files live in QrStorage.
// Loaded by the page when the player first opens the dialog or imports a file
// (web/page.js), so a first visit does without it.
(function () {
  'use strict';

  // The files the game starts a player with (its --play-dir copies), which the
  // games carry in /share/quillriddle; Pagelamp carries only its documents.
  const STARTER_FILES = ['QUOTES'];
  const SHIPPED = '/share/quillriddle/';
  // The characters the game's file prompt allows in a file id besides one dot,
  // and its length: a name outside them could be stored but never opened.
  const ALLOWED = /^[A-Z0-9<>(){}@#$%^&!\-_'`\\~|]$/;
  const MAX_NAME = 14;

  const $ = (id) => document.getElementById(id);
  const say = (text) => { $('status').textContent = text; };
  let links = [];

  // "puzzles (1).dat", as a browser saves a second download, becomes PUZZLES.DAT.
  function promptName(fileName) {
    const upper = fileName.trim().replace(/ \(\d+\)(?=\.[^.]*$|$)/, '').toUpperCase();
    const dot = upper.lastIndexOf('.');
    const clean = (t) => [...t].map((c) => (ALLOWED.test(c) ? c : '_')).join('');
    let ext = dot >= 0 ? clean(upper.slice(dot + 1)) : '';
    let base = clean(dot >= 0 ? upper.slice(0, dot) : upper);
    ext = ext.slice(0, MAX_NAME - 2);
    base = base.slice(0, MAX_NAME - (ext ? ext.length + 1 : 0)) || 'FILE';
    return ext ? base + '.' + ext : base;
  }

  // A question asked in a dialog of the page's own rather than by confirm(): while
  // the browser's own box is up the page sees no key, so F5 there reloads the page
  // and F1 opens the browser's help. Resolves true for OK; Esc or Cancel is false.
  function ask(question) {
    const box = $('ask');
    $('ask-text').textContent = question;
    box.returnValue = '';
    box.showModal();
    return new Promise((resolve) => {
      box.addEventListener('close', () => resolve(box.returnValue === 'ok'), { once: true });
    });
  }

  async function showList() {
    links.forEach(URL.revokeObjectURL);
    links = [];
    const items = [];
    for (const name of await QrStorage.list()) {
      const li = document.createElement('li'), a = document.createElement('a'), del = document.createElement('button');
      a.textContent = name;
      a.download = name;
      a.href = URL.createObjectURL(new Blob([await QrStorage.read(name)], { type: 'application/octet-stream' }));
      links.push(a.href);
      del.type = 'button';
      del.textContent = 'Delete';
      del.setAttribute('aria-label', 'Delete ' + name);
      del.addEventListener('click', async () => {
        if (!await ask('Delete ' + name + ' from this browser? The puzzles and places in it are lost.')) return;
        await QrStorage.remove(name);
        say('Deleted ' + name + '.');
        showList();
      });
      li.append(a, ' ', del);
      items.push(li);
    }
    const list = $('filelist');
    list.replaceChildren(...items);
    if (!items.length) list.textContent = 'No files yet.';
  }

  async function restoreStarters() {
    const fs = window.qrModule && window.qrModule.FS;
    if (!fs || !STARTER_FILES.every((n) => fs.analyzePath(SHIPPED + n).exists)) {
      say('The starter collection comes with the games: restore it from QUILL-RIDDLE.');
      return;
    }
    const kept = await QrStorage.list();
    const there = STARTER_FILES.filter((n) => kept.includes(n));
    if (there.length && !await ask('Replace ' + there.join(', ') + ' with the starter collection? ' +
      'The places and scores kept in it are lost.')) return;
    for (const name of STARTER_FILES) await QrStorage.write(name, fs.readFile(SHIPPED + name));
    say('The starter collection ' + STARTER_FILES.join(', ') + ' is back as it was shipped.');
    showList();
  }

  async function importFile(file) {
    const name = promptName(file.name);
    if ((await QrStorage.list()).includes(name) &&
        !await ask('A file named ' + name + ' is kept already. Replace it with ' + file.name + '?')) {
      say('Nothing imported: ' + name + ' is kept as it was.');
      return;
    }
    await QrStorage.write(name, new Uint8Array(await file.arrayBuffer()));
    say(name === file.name
      ? 'Imported ' + name + ': open it with FILE (F4).'
      : 'Imported ' + file.name + ' as ' + name + ', a name the file prompt accepts (up to ' + MAX_NAME +
        ' letters, digits and signs, one dot, no blanks): open it with FILE (F4).');
  }

  $('restore').addEventListener('click', restoreStarters);

  window.qrFilesDialog = {
    open: async () => {
      await showList();
      $('files').showModal();
    },
    importFile,
  };
  window.qrPromptName = promptName;  // for tests
})();
