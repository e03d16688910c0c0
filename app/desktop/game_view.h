// One picture of the game: the 3-D view, then the UI over it (with the camera views that UI
// rects show), into the window's back buffer.
#pragma once

#include "app/desktop/desktop_window.h"
#include "app/desktop/scene_renderer.h"
#include "app/desktop/ui_painter.h"
#include "host/world.h"

#include <functional>

namespace desktop {

class GameView {
public:
    explicit GameView(DesktopWindow& window);

    // Painted over the UI, in the same frame (the front-end's own cards).
    using Overlay = std::function<void(ImDrawList&, const Letterbox&, UiFonts)>;

    void draw(host::World& world, const Overlay& overlay = {});

private:
    DesktopWindow& window_;
    SceneRenderer scene_;
    UiPainter ui_;
    // The frame being drawn, for the camera views the UI draws.
    host::World* world_ = nullptr;
    int drawableHeight_ = 0;
};

}  // namespace desktop
