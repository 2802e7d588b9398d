// Runs inside each program's module before main: the player's play directory and
// the games' state folder (the puzzle in progress) are filled from the browser's
// storage (web/storage.js) before the program starts, and each file the program
// stores goes back on its own. The game itself makes its directories ready
// (--play-dir), as it does on Linux.
Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  ENV.XDG_DATA_HOME = '/data';
  ENV.XDG_STATE_HOME = '/state';
  Module.FS = FS;
  // The runtime's rename over an existing file leaves the file it replaced in its
  // table of names: once the new file is deleted, opening the name finds the old
  // one again (a kept puzzle the player had ended came back, as it was earlier).
  const rename = FS.rename;
  FS.rename = function (from, to) {
    let moved = null, replaced = null;
    try { moved = FS.lookupPath(from).node; replaced = FS.lookupPath(to).node; } catch (e) { /* nothing replaced */ }
    rename.apply(this, arguments);
    if (replaced && replaced !== moved) FS.hashRemoveNode(replaced);
  };
  addRunDependency('qr-storage');
  const folders = { play: ENV.XDG_DATA_HOME + '/quillriddle', state: ENV.XDG_STATE_HOME + '/quillriddle' };
  QrStorage.attach(FS, folders).then((files) => {
    Module.qrFiles = files;
    removeRunDependency('qr-storage');
  }, (err) => {
    Module.qrPage.status('The browser refused its storage: files will not be kept (' + err + ').');
    removeRunDependency('qr-storage');
  });
});
