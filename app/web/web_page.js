// The page around the game (runs before main, beside web_storage.js):
//   sound      browsers start a page's audio only from a real gesture (a tap's end, a click,
//              a key), so every such gesture resumes the audio until it runs;
//   hidden     a hidden page pauses the game (the pause card is up on return), saves, and
//              suspends the audio, which resumes when the page is shown again;
//   leaving    pagehide and freeze save what the player did since the last save;
//   touch      a touch screen (a coarse pointer at load) is told to the game, which then names
//              taps, not keys; one that can vibrate gets the vibration setting;
//   upright    a phone held sideways shows "Turn your phone upright" over the paused game (a
//              desktop browser's wide window keeps the letterboxed picture).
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

  page.vibrate = function (ms) {
    if (!page.canVibrate) return;
    try { navigator.vibrate(ms); } catch (e) { /* a browser that refuses it: no pulse */ }
  };
  return page;
})();
