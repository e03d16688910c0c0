// One picture of the game: the 3-D view, then the UI over it, into the window's back buffer.
#pragma once

#include "app/desktop/desktop_window.h"
#include "app/desktop/scene_renderer.h"
#include "app/desktop/ui_painter.h"
#include "host/world.h"

namespace desktop {

class GameView {
public:
    explicit GameView(DesktopWindow& window) : window_(window) {}

    void draw(host::World& world);

private:
    DesktopWindow& window_;
    SceneRenderer scene_;
    UiPainter ui_;
};

}  // namespace desktop
