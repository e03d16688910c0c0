// One picture of the game: the 3-D view, then the UI over it (with the camera views that UI
// rects show), into the window's back buffer.
#pragma once

#include "app/desktop/desktop_window.h"
#include "app/desktop/frame_signature.h"
#include "app/desktop/scene_renderer.h"
#include "app/desktop/ui_painter.h"
#include "host/world.h"

#include <cstdint>
#include <functional>

struct ImDrawData;

namespace desktop {

class GameView {
public:
    explicit GameView(DesktopWindow& window);

    // Painted over the UI, in the same frame (the front-end's own cards).
    using Overlay = std::function<void(ImDrawList&, const Letterbox&, UiFonts)>;

    // Draws the frame into the back buffer, unless it would be the same picture as the last
    // one drawn (and `always` is false): then nothing is drawn and false comes back, and the
    // picture last presented still stands.
    bool draw(host::World& world, const Overlay& overlay = {}, bool always = true);
    // Whether the scene's own UI (its canvases) is drawn; a replay's viewer shows the world
    // under controls of its own.
    void setSceneUi(bool shown) { sceneUi_ = shown; }

private:
    static void signUi(const ImDrawData& ui, FrameSignature& s);

    DesktopWindow& window_;
    SceneRenderer scene_;
    UiPainter ui_;
    // The frame being drawn, for the camera views the UI draws.
    int drawableHeight_ = 0;
    bool haveDrawn_ = false;
    bool sceneUi_ = true;
    std::uint64_t drawnSignature_ = 0;
};

}  // namespace desktop
