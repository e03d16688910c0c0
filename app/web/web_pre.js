// Runs before the game's main: the save folder /data on IndexedDB, filled from it before the
// store opens; Module.zigrollSyncStorage() copies it back after each save, one copy at a time
// (a save during a copy is copied again once that one ends).
Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  FS.mkdir('/data');
  FS.mount(IDBFS, {}, '/data');
  addRunDependency('zigroll-storage');
  FS.syncfs(true, function (err) {
    if (err) console.warn('zigroll: the saved game could not be read: ' + err);
    removeRunDependency('zigroll-storage');
  });
});

Module.zigrollStorage = { copying: false, again: false, copies: 0, error: null };
Module.zigrollSyncStorage = function () {
  var s = Module.zigrollStorage;
  if (s.copying) { s.again = true; return; }
  s.copying = true;
  FS.syncfs(false, function (err) {
    s.copying = false;
    s.copies++;
    if (err) { s.error = String(err); console.warn('zigroll: the game could not be saved: ' + err); }
    if (s.again) { s.again = false; Module.zigrollSyncStorage(); }
  });
};
// True once every save so far is in IndexedDB.
Module.zigrollStorageIdle = function () {
  return !Module.zigrollStorage.copying && !Module.zigrollStorage.again;
};
