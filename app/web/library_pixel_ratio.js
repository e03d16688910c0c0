// The drawing buffer's pixel ratio. A phone's screen at pixel ratio 3 would have the game
// draw nine pixels for each of the page's: at most twice the page's size, and at most about
// two million pixels, look as sharp at arm's length for a fraction of the drawing. The
// player may ask for the screen's full sharpness: Module.zigrollSetSharper(true), kept in
// localStorage under "zigrollSharper".
mergeInto(LibraryManager.library, {
  emscripten_get_device_pixel_ratio__deps: ['$zigrollPixelRatio'],
  emscripten_get_device_pixel_ratio: function () { return zigrollPixelRatio(); },
  $zigrollPixelRatio__postset: 'Module["zigrollSetSharper"] = function (on) {' +
    ' try { localStorage.setItem("zigrollSharper", on ? "1" : "0"); } catch (e) {}' +
    ' window.dispatchEvent(new Event("resize")); };' +
    ' Module["zigrollPixelRatio"] = zigrollPixelRatio;',
  $zigrollPixelRatio: function () {
    var screenRatio = (typeof devicePixelRatio == 'number' && devicePixelRatio) || 1.0;
    var sharper = false;
    try { sharper = localStorage.getItem('zigrollSharper') === '1'; } catch (e) {}
    if (sharper) return screenRatio;
    var maxPixels = 2.1e6, cssPixels = Math.max(1, window.innerWidth * window.innerHeight);
    return Math.max(1, Math.min(screenRatio, 2, Math.sqrt(maxPixels / cssPixels)));
  },
});
