// Fitting the 1080 x 1920 portrait reference space into a window of any shape: the largest
// rect of the reference aspect, centred, with bars on the two other sides. The 3-D view and
// the UI are drawn inside it, so a pointer at a window pixel maps to exactly the reference
// point the runtime hit-tests.
#pragma once

#include "host/math.h"

namespace desktop {

struct Letterbox {
    float x = 0, y = 0;           // top-left of the fitted rect, window pixels from top-left
    float width = 0, height = 0;  // size of the fitted rect in window pixels
    float scale = 1;              // window pixels per reference pixel

    static Letterbox fit(int windowWidth, int windowHeight);

    host::Vec2 toReference(host::Vec2 windowPoint) const;
    host::Vec2 toWindow(host::Vec2 referencePoint) const;
    // The fitted rect as a GL viewport (origin bottom-left) in a drawable `windowHeight` tall.
    void viewportRect(int windowHeight, int out[4]) const;
};

}  // namespace desktop
