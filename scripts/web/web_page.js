// The page's side of the game, run before it starts: the player's storage lives on IndexedDB
// and every write the game makes to it is copied there soon after. A tab closed while a copy
// is under way can lose that last write; everything copied before survives.
(function () {
  if (typeof window === 'undefined') return; // node runs the headless scenarios: nothing kept
  var folder = '/home/web_user/.local/share/schoolgame';
  var busy = false, again = false, scheduled = false;

  function persist() {
    scheduled = false;
    if (busy) { again = true; return; }
    busy = true;
    FS.syncfs(false, function (err) {
      busy = false;
      if (err) console.error('storage: cannot save to IndexedDB: ' + err);
      if (again) { again = false; persist(); }
    });
  }
  function changed(path) {
    if (typeof path === 'string' && path.indexOf(folder) === 0 && !scheduled) {
      scheduled = true;
      setTimeout(persist, 0);
    }
  }
  // The copy takes a file whose time differs from the copied one's. A change made in the same
  // millisecond as the last copy would keep that time and never be copied: every change moves
  // its file's time on by at least a millisecond.
  function watch(name, pathOf, nodeOf) {
    var original = FS[name];
    FS[name] = function () {
      var node = nodeOf ? nodeOf.apply(null, arguments) : null;
      var before = node ? node.timestamp : 0;
      var result = original.apply(FS, arguments);
      if (node && node.timestamp <= before) node.timestamp = before + 1;
      changed(pathOf.apply(null, arguments));
      return result;
    };
  }
  function streamNode(fd) { var s = FS.getStream(fd); return s && s.node; }
  function pathNode(path) {
    try { return typeof path === 'string' ? FS.lookupPath(path).node : path; } catch (e) { return null; }
  }

  Module.preRun = [].concat(Module.preRun || [], function () {
    FS.mkdirTree(folder);
    FS.mount(IDBFS, {}, folder);
    addRunDependency('schoolgame-storage');
    FS.syncfs(true, function (err) {
      if (err) console.error('storage: cannot read the saved game from IndexedDB: ' + err);
      watch('write', function (stream) { return stream.path; }, function (stream) { return stream.node; });
      watch('ftruncate', function (fd) { var s = FS.getStream(fd); return s && s.path; }, streamNode);
      watch('truncate', function (path) { return typeof path === 'string' ? path : FS.getPath(path); },
            pathNode);
      watch('unlink', function (path) { return path; });
      watch('rename', function (from) { return from; });
      removeRunDependency('schoolgame-storage');
    });
  });
  // A tab going to the background may never come back: save now.
  document.addEventListener('visibilitychange', function () {
    if (document.visibilityState === 'hidden') persist();
  });
  window.addEventListener('pagehide', persist);
})();
