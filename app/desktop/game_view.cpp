#include "app/desktop/game_view.h"

#include <cmath>

namespace desktop {

GameView::GameView(DesktopWindow& window) : window_(window) {
    // A view's rect is in drawable pixels from the top-left; GL counts from the bottom.
    ui_.setCameraViewDrawer([this](const host::Camera& camera, const float r[4]) {
        const int vp[4] = {static_cast<int>(std::lround(r[0])),
                           drawableHeight_ - static_cast<int>(std::lround(r[1] + r[3])),
                           static_cast<int>(std::lround(r[2])),
                           static_cast<int>(std::lround(r[3]))};
        if (world_) scene_.renderView(*world_, camera, vp);
    });
}

void GameView::draw(host::World& world, const Overlay& overlay) {
    int w, h;
    window_.drawableSize(w, h);
    const Letterbox box = Letterbox::fit(w, h);
    scene_.render(world, box, w, h);
    world_ = &world;
    drawableHeight_ = h;
    ImDrawList& list = window_.beginUi();
    ui_.paint(world, list, box, window_.fonts());
    if (overlay) overlay(list, box, window_.fonts());
    window_.endUi();
}

}  // namespace desktop
