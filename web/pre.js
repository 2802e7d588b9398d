// Runs inside each program's module before main: the player's files live in
// the browser's storage (IndexedDB), mounted as the current directory; the
// shipped puzzle collection is copied there on the first visit only.
Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  FS.mkdir('/play');
  FS.mount(IDBFS, {}, '/play');
  Module.FS = FS;
  addRunDependency('qr-storage');
  FS.syncfs(true, function (err) {
    if (err) Module.qrPage.status('The browser refused its storage: files will not be kept.');
    (Module.qrFirstVisitFiles || []).forEach(function (name) {
      const from = '/share/quillriddle/' + name, to = '/play/' + name;
      if (FS.analyzePath(from).exists && !FS.analyzePath(to).exists) FS.writeFile(to, FS.readFile(from));
    });
    FS.chdir('/play');
    FS.syncfs(false, function () { removeRunDependency('qr-storage'); });
  });
});
