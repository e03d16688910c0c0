// Loads the game's files: the build (zigrollBuild, written at the top of the page by the
// build) names each file by its content and gives its size. They are fetched side by side,
// the requests made at the top of the page (zigrollRequests), and the loading text counts
// the bytes of all of them. On a download the game's script runs as soon as it
// (and the small data file) is here, so that its parsing and the save's reading overlap the
// wasm's download (from the offline copy, where all arrive at once, after the wasm);
// the game itself starts only once every file arrived whole: a file that did not stops the
// start with a message to reload, never a game made of two builds. The wasm and the data
// are handed to the game's script as they are; on a download the script runs from its
// own name, read again from the browser's cache (no second download). The service worker
// (sw.js), which this page registers once the game runs, keeps them all for offline play.
(function () {
  var build = window.zigrollBuild;
  function say(text) { Module.setStatus(text); }
  function fail(text) {
    Module.zigrollFailed = true;
    say(text);
  }
  var names = ['zigroll.js', 'zigroll.wasm', 'zigroll.data'];
  var total = 0, got = {};
  names.forEach(function (n) { total += build.files[n].size; got[n] = 0; });
  var shownAt = 0;
  function progress(force) {
    // A failure's message stays: the other files may still be streaming in.
    if (Module.zigrollFailed) return;
    var now = performance.now();
    if (!force && now - shownAt < 100) return;
    shownAt = now;
    var sum = 0;
    names.forEach(function (n) { sum += got[n]; });
    say(zigrollText('Downloading...') + ' (' + sum + '/' + total + ')');
  }
  Module.zigrollDownload = { total: total, got: got };

  // The wasm is compiled as it streams in, while its bytes are counted (and kept for the
  // offline cache) from a second branch of the same download.
  var compiled = null;
  // One file, read as it streams in; its bytes, checked against the size the build wrote.
  function load(name) {
    var file = build.files[name];
    var request = window.zigrollRequests && zigrollRequests[name];
    return (request || fetch(file.name)).then(function (response) {
      if (!response.ok) throw new Error(file.name + ': ' + response.status);
      if (!response.body || !response.body.getReader) return response.arrayBuffer();
      var body = response.body;
      if (name === 'zigroll.wasm' && WebAssembly.compileStreaming && body.tee) {
        var branches = body.tee();
        body = branches[1];
        compiled = WebAssembly.compileStreaming(
          new Response(branches[0], { headers: { 'Content-Type': 'application/wasm' } }));
        compiled.catch(function () {});  // a damaged download is reported by its size below
      }
      var reader = body.getReader(), parts = [], length = 0;
      function next() {
        return reader.read().then(function (step) {
          if (step.done) return;
          parts.push(step.value);
          length += step.value.length;
          got[name] = Math.min(length, file.size);
          progress(false);
          return next();
        });
      }
      return next().then(function () {
        var bytes = new Uint8Array(length), at = 0;
        parts.forEach(function (p) { bytes.set(p, at); at += p.length; });
        return bytes.buffer;
      });
    }).then(function (bytes) {
      got[name] = bytes.byteLength;
      if (bytes.byteLength !== file.size)
        throw new Error(file.name + ' arrived with ' + bytes.byteLength + ' of ' + file.size + ' bytes');
      return bytes;
    });
  }

  // "Updated", once, when this build is not the one the player last ran.
  function noteVersion() {
    var key = 'zigrollBuildVersion', before = null;
    try { before = localStorage.getItem(key); localStorage.setItem(key, build.version); } catch (e) { return; }
    if (before && before !== build.version) {
      Module.zigrollUpdated = true;
      var notice = document.createElement('div');
      notice.id = 'zigroll-updated';
      notice.textContent = zigrollText('Updated');
      notice.style.cssText = 'position:fixed;left:50%;top:12px;transform:translateX(-50%);padding:6px 14px;' +
        'border-radius:14px;background:rgba(0,0,0,.6);color:#fff;font:15px sans-serif;pointer-events:none;' +
        'transition:opacity .6s';
      document.body.appendChild(notice);
      setTimeout(function () { notice.style.opacity = '0'; }, 2500);
      setTimeout(function () { notice.remove(); }, 3200);
    }
  }

  // The fetched files go into the cache the service worker fills from, so that its first
  // install takes them from there instead of downloading them again.
  function keepForOffline(loaded) {
    if (!('serviceWorker' in navigator) || !window.caches) return Promise.resolve();
    return caches.has('zigroll-' + build.version).then(function (cached) {
      if (cached) return;
      return caches.open('zigroll-incoming').then(function (cache) {
        return Promise.all(names.map(function (n, i) {
          return cache.put(new URL(build.files[n].name, location.href).href,
                           new Response(loaded[i], { headers: { 'Content-Length': String(build.files[n].size) } }));
        }));
      });
    }).catch(function (e) { console.warn('zigroll: the files could not be kept for offline play: ' + e); });
  }
  function registerWorker() {
    if (!('serviceWorker' in navigator)) return;
    navigator.serviceWorker.register('sw.js').then(function (r) { Module.zigrollWorker = r; })
      .catch(function (e) { console.warn('zigroll: no offline play: ' + e); });
  }

  progress(true);
  var loads = names.map(load);
  var all = Promise.all(loads);
  // The canvas's WebGL2 context is made now, while the files download, with the attributes
  // the game asks for (SDL's: no alpha, no antialiasing, a depth buffer, no stencil); the
  // game's own request then gets this context.
  try {
    Module.canvas.getContext('webgl2', { alpha: false, antialias: false, depth: true, stencil: false,
      premultipliedAlpha: true, preserveDrawingBuffer: false, powerPreference: 'default',
      failIfMajorPerformanceCaveat: false });
  } catch (e) { /* none: the game says it has no WebGL2 */ }
  // The script runs once it and the data file are here (its start then waits in
  // instantiateWasm until every file arrived whole); from the offline copy, where all arrive
  // at once, only after the wasm, whose compiling (fed from this page's thread) would
  // otherwise wait behind the script.
  var offlineCopy = !!window.zigrollStored;  // told at the top of the page
  (offlineCopy ? all.then(function (l) { return [l[0], l[2]]; }) : Promise.all([loads[0], loads[2]])).then(function (got) {
    var data = got[1];
    Module.getPreloadedPackage = function () { var d = data; data = null; return d; };
    Module.locateFile = function (path) {
      return build.files[path] ? build.files[path].name : path;
    };
    Module.instantiateWasm = function (imports, done) {
      all.then(function (loaded) {
        return compiled ? compiled.then(function (module) {
          return WebAssembly.instantiate(module, imports).then(function (instance) { return { instance: instance, module: module }; });
        }) : WebAssembly.instantiate(loaded[1], imports);
      }).then(function (r) {
        done(r.instance, r.module);
      }, function (e) {
        // A file that did not arrive whole has said so already (below).
        if (Module.zigrollFailed) return;
        console.warn('zigroll: ' + e);
        fail(zigrollText('The game did not download completely: reload the page'));
      });
      return {};
    };
    // On a download the script runs from its own (hashed) name, not from the bytes fetched
    // above: the browser reads it again from its cache and parses it off the page's thread
    // while the wasm still downloads. From the offline copy, where it runs only after the
    // wasm, the bytes at hand run at once (asking the worker again came later).
    var script = document.createElement('script');
    var url = offlineCopy ? URL.createObjectURL(new Blob([got[0]], { type: 'text/javascript' })) : null;
    script.src = url || build.files['zigroll.js'].name;
    script.onload = function () { if (url) URL.revokeObjectURL(url); };
    script.onerror = function () {
      if (!Module.zigrollFailed) fail(zigrollText('The game did not download completely: reload the page'));
    };
    document.body.appendChild(script);
  }).catch(function () {});  // told below
  all.then(function (loaded) {
    var ready = keepForOffline(loaded);
    noteVersion();
    // The worker installs once the game has drawn its first frame, so it never competes
    // with the start.
    var wait = setInterval(function () {
      if (!Module.zigrollFirstFrame && !Module.zigrollFailed) return;
      clearInterval(wait);
      ready.then(registerWorker);
    }, 200);
  }).catch(function (e) {
    console.warn('zigroll: ' + e);
    // A kept file that does not match is dropped with its build, so the next load
    // downloads them all again.
    if (window.caches) caches.delete('zigroll-' + build.version);
    fail(navigator.onLine === false ? zigrollText('Offline, and the game is not stored yet: connect and reload the page')
                                    : zigrollText('The game did not download completely: reload the page'));
  });
})();
