// Runs inside each program's module before main: the player's play directory is
// filled from the browser's storage (web/storage.js) before the program starts,
// and each file the program stores goes back on its own. The game itself makes
// the directory ready (--play-dir), as it does on Linux.
Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  ENV.XDG_DATA_HOME = '/data';
  FS.mkdirTree(Module.qrPlayDirectory);
  Module.FS = FS;
  addRunDependency('qr-storage');
  QrStorage.attach(FS, Module.qrPlayDirectory, (text) => Module.qrPage.status(text)).then((files) => {
    Module.qrFiles = files;
    removeRunDependency('qr-storage');
  }, (err) => {
    Module.qrPage.status('The browser refused its storage: files will not be kept (' + err + ').');
    removeRunDependency('qr-storage');
  });
});
