#include "app/desktop/game_view.h"

namespace desktop {

void GameView::draw(host::World& world, const Overlay& overlay) {
    int w, h;
    window_.drawableSize(w, h);
    const Letterbox box = Letterbox::fit(w, h);
    scene_.render(world, box, w, h);
    ImDrawList& list = window_.beginUi();
    ui_.paint(world, list, box, window_.fonts());
    if (overlay) overlay(list, box, window_.fonts());
    window_.endUi();
}

}  // namespace desktop
