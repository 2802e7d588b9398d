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
