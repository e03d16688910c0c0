#include "content/shop_panel.h"

#include "content/balls.h"
#include "content/ui_kit.h"
#include "game/shop/new_shop_panel_controller.h"
#include "game/state/constants.h"
#include "host/audio.h"
#include "host/render.h"
#include "host/ui.h"

#include <string>
#include <utility>

namespace content {
namespace {

using namespace kit;
using namespace kit::palette;

const host::Color kSoft = rgba(0.80f, 0.84f, 0.95f);

constexpr float kTopBarHeight = 150.0f;

// The ball view, in the panel: the frame in the panel and the camera's view share it.
const Anchors kBallView{{0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0, 180}, {620, 620}};

host::GameObject& arrow(host::GameObject& panel, const char* name, float x, const char* glyphText) {
    host::GameObject& o = ui(panel, name, {{0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {x, 410}, {150, 160}});
    fill(o, kAccent, 40.0f);
    o.addComponent<host::Button>();
    label(o, std::string(name) + "Text", kFill, glyphText, 96.0f, kWhite, true);
    return o;
}

}  // namespace

ShopPanel buildShopPanel(host::GameObject& panel, host::GameObject& shopCamera,
                         host::GameObject& gameManager, std::function<void()> close) {
    host::World& world = panel.world();
    // It starts under the top bar, so the balances stay in sight while shopping.
    if (auto* r = panel.getComponent<host::UiRect>()) {
        r->anchorMin = {0, 0};
        r->anchorMax = {1, 1};
        r->pivot = {0.5f, 1};
        r->offset = {0, 0};
        r->size = {0, -kTopBarHeight};
    }

    // --- the stage and its camera ---
    host::GameObject& stage = world.createObject("ShopStage");
    stage.setPosition(kShopStage);
    std::vector<host::GameObject*> balls = buildDisplayBalls(stage);
    host::GameObject& light = world.createObject("ShopDirectionalLight", &stage);
    light.setEulerAngles({35.0f, -40.0f, 0.0f});
    auto& sun = light.addComponent<host::Light>();
    sun.color = rgba(1.0f, 0.96f, 0.9f);
    sun.intensity = 1.1f;
    light.setActive(false);  // the main scene's own light serves in normal mode

    shopCamera.setPosition(kShopStage + host::Vec3{0.0f, 0.6f, -2.9f});
    shopCamera.setEulerAngles({12.0f, 0.0f, 0.0f});
    host::Camera* cam = shopCamera.getComponent<host::Camera>();
    if (!cam) cam = &shopCamera.addComponent<host::Camera>();
    cam->fieldOfView = 30.0f;
    cam->nearClip = 0.3f;
    cam->farClip = 12.0f;
    cam->viewOnly = true;

    // --- the panel ---
    label(panel, "NewShopTitle", {{0, 0}, {1, 0}, {0.5f, 0}, {0, 40}, {0, 120}}, "BALL SHOP", 80.0f,
          kWhite, true);
    closeControl(panel, "CloseNewShopPanel", std::move(close), 40.0f);

    fill(ui(panel, "ShopBallViewFrame", kBallView), rgba(0.86f, 0.90f, 0.98f), 60.0f)
        .raycastTarget = false;
    host::GameObject& surface = ui(panel, "NewShopCanvas", kBallView);
    surface.addComponent<host::CameraView>().camera = *cam;
    surface.setActive(false);
    host::GameObject& left = arrow(panel, "LeftArrow", -430, "<");
    host::GameObject& right = arrow(panel, "RightArrow", 430, ">");

    host::GameObject& name = ui(panel, "ItemName", {{0, 0}, {1, 0}, {0.5f, 0}, {0, 830}, {0, 110}});
    textOn(name, "", 84.0f, kWhite, host::TextAlign::Center, true);
    host::GameObject& speed =
        ui(panel, "ItemSpeed", {{0, 0}, {1, 0}, {0.5f, 0}, {0, 945}, {0, 70}});
    textOn(speed, "", 54.0f, kSoft);
    host::GameObject& bonus =
        ui(panel, "ItemExtraAttribute", {{0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0, 1040}, {440, 90}});
    fill(bonus, rgba(1.0f, 0.78f, 0.25f, 0.22f), 45.0f).raycastTarget = false;
    textOn(bonus, "", 54.0f, kGold, host::TextAlign::Center, true);

    host::GameObject& price =
        ui(panel, "ItemPrice", {{0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0, 1160}, {300, 110}});
    host::GameObject& coinIcon =
        ui(price, "ItemPriceCoinIcon", {{0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {40, 0}, {90, 90}});
    glyph(coinIcon, kWhite, 0.0f, "coin");
    host::GameObject& gemIcon =
        ui(price, "ItemPriceGemIcon", {{0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {40, 0}, {90, 90}});
    glyph(gemIcon, kWhite, 0.0f, "gem");
    gemIcon.setActive(false);
    label(price, "ItemPriceText", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {60, 0}, {-120, 0}}, "", 76.0f,
          kWhite, true);

    const Anchors actionAt{{0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0, 1320}, {600, 170}};
    host::GameObject& buy = ui(panel, "purchaseBtn", actionAt);
    fill(buy, kGreen, 40.0f);
    buy.addComponent<host::Button>();
    label(buy, "purchaseBtnText", kFill, "BUY", 72.0f, kWhite, true);
    host::GameObject& select = ui(panel, "selectBtn", actionAt);
    fill(select, kAccent, 40.0f);
    select.addComponent<host::Button>();
    label(select, "selectBtnText", kFill, "SELECT", 72.0f, kWhite, true);

    host::GameObject& buySoundObject = world.createObject("buyClickSound", &panel);
    auto& buySound = buySoundObject.addComponent<host::AudioSource>();
    buySound.clip = "buy";
    buySound.volume = 0.9f;

    // --- the controller and the wiring ---
    auto& c = panel.addComponent<NewShopPanelController>();
    for (host::GameObject* b : balls) c.ShopPlayerPrefabs.emplace_back(b);
    c.LeftArrow = left;
    c.RightArrow = right;
    c.purchaseBtn = buy;
    c.selectBtn = select;
    c.buyClickSound = buySound;
    c.ItemName = name;
    c.ItemPriceCoinIcon = coinIcon;
    c.ItemPriceGemIcon = gemIcon;
    c.ItemPrice = price;
    c.ItemSpeed = speed;
    c.ItemExtraAttribute = bonus;
    c.GameEngineObject = gameManager;
    c.directionalLight = light;

    const host::Ref<NewShopPanelController> ref(c);
    left.getComponent<host::Button>()->addListener("changeSelectedBallType", [ref] {
        if (auto* s = ref.get()) s->changeSelectedBallType(Constants::SHOP::LEFT_ARROW);
    });
    right.getComponent<host::Button>()->addListener("changeSelectedBallType", [ref] {
        if (auto* s = ref.get()) s->changeSelectedBallType(Constants::SHOP::RIGHT_ARROW);
    });
    buy.getComponent<host::Button>()->addListener("purchaseShopItem", [ref] {
        if (auto* s = ref.get()) s->purchaseShopItem();
    });
    select.getComponent<host::Button>()->addListener("selectShopItem", [ref] {
        if (auto* s = ref.get()) s->selectShopItem();
    });
    return {&c, &surface};
}

}  // namespace content
