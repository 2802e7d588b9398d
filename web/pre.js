// Runs inside each program's module before main: the player's play directory
// lives in the browser's storage (IndexedDB), loaded before the program starts.
// The game itself makes it ready (--play-dir), as it does on Linux.
Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  ENV.XDG_DATA_HOME = '/data';
  FS.mkdirTree(Module.qrPlayDirectory);
  FS.mount(IDBFS, {}, Module.qrPlayDirectory);
  Module.FS = FS;
  addRunDependency('qr-storage');
  FS.syncfs(true, function (err) {
    if (err) Module.qrPage.status('The browser refused its storage: files will not be kept.');
    removeRunDependency('qr-storage');
  });
});
