// The page around the game (runs before main, beside web_storage.js):
//   sound      browsers start a page's audio only from a real gesture (a tap's end, a click,
//              a key), so every such gesture resumes the audio until it runs;
//   hidden     a hidden page pauses the game (the pause card is up on return), saves, and
//              suspends the audio, which resumes when the page is shown again;
//   leaving    pagehide and freeze save what the player did since the last save;
//   touch      a touch screen (a coarse pointer at load) is told to the game, which then names
//              taps, not keys; one that can vibrate gets the vibration setting;
//   upright    a phone held sideways shows "Turn your phone upright" over the paused game (a
//              desktop browser's wide window keeps the letterboxed picture);
//   ghosts     a link "#ghost=..." carries a challenge run: its replay's bytes, packed with
//              the browser's own deflate (deflate-raw) and written in base64url. It is
//              taken at the start and whenever the fragment changes (a link pasted into an
//              open tab), and the fragment is cleared at once, so a reload does not take it
//              again; the game checks the replay and says what became of it. SHARE GHOST
//              makes such a link, copies it and offers the share sheet where there is one.
Module.zigrollPage = (function () {
  var page = {
    touchDevice: typeof matchMedia === 'function' && matchMedia('(pointer: coarse)').matches,
    canVibrate: typeof navigator.vibrate === 'function',
    soundSuspendedWhileHidden: false,
  };

  function audioContext() {
    return Module.SDL2 && Module.SDL2.audioContext;
  }
  function gameRunning() {
    return !!Module.calledRun && !Module.zigrollFailed;
  }

  // A gesture: the audio resumes if it is not running yet (tried again at each gesture,
  // since a browser may refuse one that it does not count as the player's).
  function resumeSound() {
    var ctx = audioContext();
    if (!ctx || ctx.state === 'running' || ctx.state === 'closed') return;
    if (document.visibilityState !== 'visible') return;
    ctx.resume().catch(function () {});
  }
  ['pointerup', 'touchend', 'click', 'keydown'].forEach(function (type) {
    window.addEventListener(type, resumeSound, true);
  });

  page.save = function () {
    if (gameRunning() && Module._zigroll_save) Module._zigroll_save();
  };

  function hidden() {
    if (gameRunning()) Module._zigroll_page_hidden(1);  // pauses and saves
    var ctx = audioContext();
    if (ctx && ctx.state === 'running') {
      page.soundSuspendedWhileHidden = true;
      ctx.suspend().catch(function () {});
    }
  }
  function shown() {
    if (gameRunning()) Module._zigroll_page_hidden(0);
    var ctx = audioContext();
    if (ctx && page.soundSuspendedWhileHidden) {
      page.soundSuspendedWhileHidden = false;
      ctx.resume().catch(function () {});
    }
  }
  document.addEventListener('visibilitychange', function () {
    if (document.visibilityState === 'hidden') hidden(); else shown();
  });
  window.addEventListener('pagehide', page.save);
  document.addEventListener('freeze', page.save);

  // A touch screen held sideways: the card, and the game paused under it.
  function fitOrientation() {
    var sideways = page.touchDevice && window.innerWidth > window.innerHeight;
    var card = document.getElementById('zigroll-upright');
    if (sideways && !card) {
      card = document.createElement('div');
      card.id = 'zigroll-upright';
      card.style.cssText = 'position:fixed;inset:0;z-index:9;display:flex;flex-direction:column;align-items:center;' +
        'justify-content:center;background:#0b1020;color:#fff;font:bold 24px sans-serif;text-align:center;';
      var icon = document.createElement('div');
      icon.style.cssText = 'width:44px;height:76px;border:5px solid #fff;border-radius:10px;margin-bottom:20px;';
      var text = document.createElement('div');
      text.textContent = zigrollText('Turn your phone upright');
      card.appendChild(icon);
      card.appendChild(text);
      document.body.appendChild(card);
      if (gameRunning()) Module._zigroll_page_hidden(1);  // pauses and saves
    } else if (!sideways && card) {
      card.remove();
    }
  }
  window.addEventListener('resize', fitOrientation);
  page.fitOrientation = fitOrientation;
  // Once the game runs, a page that starts sideways pauses too.
  Module.postRun = Module.postRun || [];
  Module.postRun.push(function () {
    var card = document.getElementById('zigroll-upright');
    if (card) card.remove();
    fitOrientation();
  });
  if (document.body) fitOrientation(); else document.addEventListener('DOMContentLoaded', fitOrientation);

  // ---- ghost links ----
  var GHOST = '#ghost=';
  var MAX_LINK = 400000;    // characters: far beyond any run, and short of a hostile one
  var MAX_REPLAY = 262144;  // bytes unpacked: the game's own bound for a replay
  var ALPHABET = 'ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_';
  function fromBase64Url(text) {
    if (!/^[A-Za-z0-9_-]*$/.test(text) || text.length % 4 === 1) return null;
    var out = new Uint8Array(Math.floor(text.length * 3 / 4)), v = 0, bits = 0, n = 0;
    for (var i = 0; i < text.length; i++) {
      v = (v << 6) | ALPHABET.indexOf(text[i]);
      bits += 6;
      if (bits >= 8) { bits -= 8; out[n++] = (v >> bits) & 255; }
    }
    return out.subarray(0, n);
  }
  function toBase64Url(bytes) {
    var out = '', v = 0, bits = 0;
    for (var i = 0; i < bytes.length; i++) {
      v = ((v & 0xffff) << 8) | bytes[i];
      bits += 8;
      while (bits >= 6) { bits -= 6; out += ALPHABET[(v >> bits) & 63]; }
    }
    if (bits > 0) out += ALPHABET[(v << (6 - bits)) & 63];
    return out;
  }
  // `bytes` through a (de)compression stream, refused past `limit` bytes (0: no limit).
  function pipeBytes(bytes, stream, limit) {
    // The bytes are written into the stream here rather than read from a Blob, which would
    // take a round trip through the browser's blob store for a few kilobytes.
    var writer = stream.writable.getWriter();
    writer.write(bytes).catch(function () {});
    writer.close().catch(function () {});
    var reader = stream.readable.getReader(), parts = [], total = 0;
    function next() {
      return reader.read().then(function (r) {
        if (r.done) {
          var out = new Uint8Array(total), at = 0;
          parts.forEach(function (p) { out.set(p, at); at += p.length; });
          return out;
        }
        total += r.value.length;
        if (limit && total > limit) { reader.cancel().catch(function () {}); throw 'too large'; }
        parts.push(r.value);
        return next();
      });
    }
    return next();
  }
  var waitingLinks = [];
  // Hands a link's replay (or its problem: 1 it does not unpack, 2 too large) to the game.
  function handOver(bytes, problem) {
    if (!gameRunning() || !Module._zigroll_ghost_link) { waitingLinks.push([bytes, problem]); return; }
    var n = bytes ? bytes.length : 0, at = n ? Module._malloc(n) : 0;
    if (n) HEAPU8.set(bytes, at);
    Module._zigroll_ghost_link(at, n, problem);
    if (at) Module._free(at);
  }
  function takeGhostLink() {
    if (location.hash.indexOf(GHOST) !== 0) return;
    var text = location.hash.slice(GHOST.length);
    history.replaceState(null, '', location.pathname + location.search);
    if (text.length > MAX_LINK) { handOver(null, 2); return; }
    var packed = fromBase64Url(text);
    if (!packed || !packed.length || typeof DecompressionStream !== 'function') { handOver(null, 1); return; }
    pipeBytes(packed, new DecompressionStream('deflate-raw'), MAX_REPLAY).then(
      function (bytes) { handOver(bytes, 0); },
      function (e) { handOver(null, e === 'too large' ? 2 : 1); });
  }
  page.takeGhostLink = takeGhostLink;
  window.addEventListener('hashchange', takeGhostLink);
  takeGhostLink();
  Module.postRun.push(function () {
    var links = waitingLinks;
    waitingLinks = [];
    links.forEach(function (l) { handOver(l[0], l[1]); });
  });

  // SHARE GHOST: the link to the clipboard, and the share sheet where the page has one.
  page.shareGhost = function (bytes) {
    function told(how) { if (gameRunning()) Module._zigroll_ghost_shared(how); }
    if (typeof CompressionStream !== 'function') { told(0); return; }
    pipeBytes(bytes, new CompressionStream('deflate-raw'), 0).then(function (packed) {
      var url = location.origin + location.pathname + GHOST + toBase64Url(packed);
      page.lastGhostLink = url;
      var sheet = typeof navigator.share === 'function' &&
        (typeof navigator.canShare !== 'function' || navigator.canShare({ url: url }));
      if (sheet) navigator.share({ title: document.title, url: url }).catch(function () {});
      var copying = navigator.clipboard && navigator.clipboard.writeText
        ? navigator.clipboard.writeText(url).then(function () { return true; }, function () { return false; })
        : Promise.resolve(false);
      copying.then(function (copied) { told(copied ? 1 : sheet ? 2 : 0); });
    }, function () { told(0); });
  };

  page.vibrate = function (ms) {
    if (!page.canVibrate) return;
    try { navigator.vibrate(ms); } catch (e) { /* a browser that refuses it: no pulse */ }
  };
  return page;
})();
