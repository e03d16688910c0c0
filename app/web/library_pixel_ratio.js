// The drawing buffer's pixel ratio. A phone's screen at pixel ratio 3 would have the game
// draw nine pixels for each of the page's: at most twice the page's size, and at most about
// two million pixels, look as sharp at arm's length for a fraction of the drawing. The
// player may ask for the screen's full sharpness on the pause card (SHARPER), which calls
// Module.zigrollSetSharper(on).
mergeInto(LibraryManager.library, {
  emscripten_get_device_pixel_ratio__deps: ['$zigrollPixelRatio'],
  emscripten_get_device_pixel_ratio: function () { return zigrollPixelRatio(false); },
  $zigrollPixelRatio__postset: 'Module["zigrollSetSharper"] = function (on) {' +
    ' Module.zigrollSharper = !!on; window.dispatchEvent(new Event("resize")); };' +
    ' Module["zigrollScreenHasSparePixels"] = function () {' +
    ' return zigrollPixelRatio(true) < ((typeof devicePixelRatio == "number" && devicePixelRatio) || 1); };' +
    ' Module["zigrollPixelRatio"] = zigrollPixelRatio;',
  // The ratio the game draws at; `capped`: the capped one whatever the player chose.
  $zigrollPixelRatio: function (capped) {
    var screenRatio = (typeof devicePixelRatio == 'number' && devicePixelRatio) || 1.0;
    if (Module.zigrollSharper && !capped) return screenRatio;
    var maxPixels = 2.1e6, cssPixels = Math.max(1, window.innerWidth * window.innerHeight);
    return Math.max(1, Math.min(screenRatio, 2, Math.sqrt(maxPixels / cssPixels)));
  },
});
