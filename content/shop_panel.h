// The ball shop's contents: inside "NewShopPanel" the title, the frame of the ball view, the
// two arrows, the shown ball's name ("ItemName"), speed ("ItemSpeed"), coin bonus
// ("ItemExtraAttribute") and price row ("ItemPrice" with "ItemPriceCoinIcon" and
// "ItemPriceGemIcon"), the purchase and select buttons and the close control; in
// "NewShopCanvas" the view ("ShopBallView") that shows what "NewShopCanvasCamera" sees; and
// far below the course the stage with the display balls and the shop's own light, lit only
// in hard mode.
#pragma once

#include "host/game_object.h"

#include <functional>

class NewShopPanelController;

namespace content {

struct ShopPanel {
    NewShopPanelController* controller = nullptr;
    host::GameObject* NewShopCanvas = nullptr;  // hidden when built
};

// Fills the panel (hidden, an overlay of the main canvas) and sets up the camera (a camera
// on `shopCamera`), and puts the NewShopPanelController on the panel. `close` is the main
// controller's CloseNewShopPanel.
ShopPanel buildShopPanel(host::GameObject& panel, host::GameObject& shopCamera,
                         host::GameObject& gameManager, std::function<void()> close);

// Where the display balls stand: far below the course and beyond the main camera's reach.
inline constexpr host::Vec3 kShopStage{0.0f, -3000.0f, 0.0f};

}  // namespace content
