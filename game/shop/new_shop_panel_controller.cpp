#include "game/shop/new_shop_panel_controller.h"

#include "game/flow/game_engine.h"
#include "game/state/ball_ownership.h"
#include "game/state/constants.h"
#include "game/state/game_context.h"
#include "host/ui.h"

#include <algorithm>
#include <charconv>
#include <string>

namespace {

void setShown(const host::Ref<host::GameObject>& object, bool shown) {
    if (host::GameObject* o = object.get())
        if (o->activeSelf() != shown) o->setActive(shown);
}

// The first label in the object or below it.
host::Text* labelIn(const host::Ref<host::GameObject>& object) {
    host::GameObject* o = object.get();
    if (!o) return nullptr;
    if (auto* t = o->getComponent<host::Text>()) return t;
    return o->getComponentInChildren<host::Text>(true);
}

void setLabel(const host::Ref<host::GameObject>& object, std::string text) {
    if (host::Text* t = labelIn(object)) t->setText(std::move(text));
}

void setLabel(const host::Ref<host::GameObject>& object, host::Phrase text) {
    if (host::Text* t = labelIn(object)) t->show(std::move(text));
}

void setPressable(const host::Ref<host::GameObject>& object, bool pressable) {
    if (host::GameObject* o = object.get())
        if (auto* b = o->getComponent<host::Button>()) b->interactable = pressable;
}

// A float as its shortest text that reads back the same: 10 -> "10", 12.5 -> "12.5".
std::string shortText(float v) {
    char buf[32];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

}  // namespace

std::string NewShopPanelController::ownershipKey(int itemId) {
    return ball_ownership::keyOf(itemId);
}

bool NewShopPanelController::isOwned(host::World& world, int itemId) {
    // Ball 0 is owned by the rule of the shop, not by an entry: asked here, it is the entry.
    const std::string key = ownershipKey(itemId);
    return world.store().hasKey(key) && ball_ownership::isOwned(world, itemId);
}

std::string NewShopPanelController::coinBonusLabel(int ballType) {
    switch (ballType) {
        case 3: return host::markText("Coin x1.3");
        case 4: return host::markText("Coin x1.2");
        case 5: return host::markText("Coin x1.7");
        case 6: return host::markText("Coin x2");
        case 7: return host::markText("Coin x1.5");
        default: return "";
    }
}

// --- showing and hiding ---------------------------------------------------------------------

void NewShopPanelController::onEnable() {
    checkGameEngineObject();
    initShopItems();
    if (GameContext::levelMode == Constants::HARD_LEVEL) setShown(directionalLight, true);
}

void NewShopPanelController::onDisable() {
    if (GameContext::levelMode == Constants::HARD_LEVEL) setShown(directionalLight, false);
}

void NewShopPanelController::lateUpdate() {
    const Player& p = GameEngine::playerInfo;
    if (p.coin != seenCoin_ || p.gem != seenGem_) setSelectedPlayerTypeInfos();
}

void NewShopPanelController::checkGameEngineObject() {
    if (!GameEngineObject) GameEngineObject = world().findWithTag(Constants::TAGS::GAME_MANAGER);
}

void NewShopPanelController::initShopItems() { initSelectedPlayerType(); }

void NewShopPanelController::initSelectedPlayerType() {
    selectedBallType = GameContext::playerType;
    changeSelectedBallType(2);
}

// --- browsing ---------------------------------------------------------------------------------

void NewShopPanelController::changeSelectedBallType(int arrow) {
    if (ShopPlayerPrefabs.empty()) return;
    int type = arrow == Constants::SHOP::LEFT_ARROW    ? selectedBallType - 1
               : arrow == Constants::SHOP::RIGHT_ARROW ? selectedBallType + 1
                                                       : GameContext::playerType;
    const int last = static_cast<int>(ShopPlayerPrefabs.size()) - 1;
    if (type < 0 || type > last) {
        // The arrows keep browsing inside the list; only a ball in play that this build has
        // no display ball for lands here.
        world().log().warning("the shop has no ball of type " + std::to_string(type) +
                              "; it shows ball 0");
        type = 0;
    }
    selectedBallType = type;
    selectedBallPrefab = ShopPlayerPrefabs[static_cast<std::size_t>(type)];
    openSelectedPlayerTypePrefab();
    setSelectedPlayerTypeInfos();
    checkItemHasExtraAttribute();
    checkArrowButtonsActive();
}

void NewShopPanelController::openSelectedPlayerTypePrefab() {
    for (const auto& ball : ShopPlayerPrefabs) setShown(ball, false);
    setShown(selectedBallPrefab, true);
}

void NewShopPanelController::setSelectedPlayerTypeInfos() {
    host::GameObject* ball = selectedBallPrefab.get();
    selectedBallPlayerJoystick = ball ? ball->getComponent<PlayerJoystickMain>() : nullptr;
    selectedBallPlayerInfo = ball ? ball->getComponent<PlayerPrefabInfo>() : nullptr;
    const PlayerPrefabInfo* info = selectedBallPlayerInfo.get();
    seenCoin_ = GameEngine::playerInfo.coin;
    seenGem_ = GameEngine::playerInfo.gem;
    if (!info) return;
    setLabel(ItemName, host::Phrase(info->ItemName));
    if (const PlayerJoystickMain* c = selectedBallPlayerJoystick.get())
        setLabel(ItemSpeed, host::Phrase("Speed : %s", {host::Phrase::Arg::decimal(shortText(c->maxSpeed))}));

    ballTypeKey = ownershipKey(info->ItemID);
    isPurchased = isOwned(world(), info->ItemID);
    if (selectedBallType == 0 || isPurchased) {
        setShown(ItemPrice, false);
        setShown(purchaseBtn, false);
        setShown(selectBtn, true);
        setPressable(selectBtn, selectedBallType != GameContext::playerType);
        return;
    }
    setLabel(ItemPrice, std::to_string(info->Price));
    const Player& p = GameEngine::playerInfo;
    if (info->purchaseType == Constants::SHOP::PURCHASE_TYPE_GOLD) {
        setShown(ItemPriceCoinIcon, true);
        setShown(ItemPriceGemIcon, false);
        setPressable(purchaseBtn, p.coin >= info->Price);
    } else if (info->purchaseType == Constants::SHOP::PURCHASE_TYPE_GEM) {
        setShown(ItemPriceCoinIcon, false);
        setShown(ItemPriceGemIcon, true);
        setPressable(purchaseBtn, p.gem >= info->Price);
    } else {
        // A currency the shop does not know: no icon, and nothing to pay it with.
        setShown(ItemPriceCoinIcon, false);
        setShown(ItemPriceGemIcon, false);
        setPressable(purchaseBtn, false);
    }
    setShown(ItemPrice, true);
    setShown(purchaseBtn, true);
    setShown(selectBtn, false);
}

void NewShopPanelController::checkItemHasExtraAttribute() {
    if (std::find(nonAttributeTypeList.begin(), nonAttributeTypeList.end(), selectedBallType) !=
        nonAttributeTypeList.end()) {
        setShown(ItemExtraAttribute, false);
        return;
    }
    setShown(ItemExtraAttribute, true);
    const std::string label = coinBonusLabel(selectedBallType);
    if (label.empty()) {
        setShown(ItemExtraAttribute, false);
        setLabel(ItemExtraAttribute, std::string());
        return;
    }
    setLabel(ItemExtraAttribute, host::Phrase(label));
}

void NewShopPanelController::checkArrowButtonsActive() {
    setPressable(LeftArrow, selectedBallType != 0);
    setPressable(RightArrow, selectedBallType != static_cast<int>(ShopPlayerPrefabs.size()) - 1);
}

// --- buying and choosing ----------------------------------------------------------------------

void NewShopPanelController::purchaseShopItem() {
    const PlayerPrefabInfo* info = selectedBallPlayerInfo.get();
    if (!info || isPurchased || selectedBallType == 0) return;  // nothing to buy: already owned
    // The price, the ownership entry and the ball chosen: one commit.
    host::SaveScope oneCommit(world().store());
    Player& p = GameEngine::playerInfo;
    if (info->purchaseType == Constants::SHOP::PURCHASE_TYPE_GOLD) {
        if (p.coin < info->Price) return;
        p.coin -= info->Price;
    } else if (info->purchaseType == Constants::SHOP::PURCHASE_TYPE_GEM) {
        if (p.gem < info->Price) return;
        p.gem -= info->Price;
    } else {
        world().log().warning("ball " + std::to_string(info->ItemID) +
                              " is priced in an unknown currency (" +
                              std::to_string(info->purchaseType) + "); it cannot be bought");
        return;
    }
    if (host::AudioSource* s = buyClickSound.get()) s->play();
    GameEngine* engine =
        GameEngineObject ? GameEngineObject.get()->getComponent<GameEngine>() : nullptr;
    if (engine) engine->refreshCoinText();
    world().store().setInt(ballTypeKey, 1);
    isPurchased = true;
    restartWithShownBall();
}

void NewShopPanelController::selectShopItem() {
    if (!selectedBallPlayerInfo) return;
    if (selectedBallType != 0 && !isPurchased) return;  // only an owned ball can be played
    restartWithShownBall();
}

void NewShopPanelController::restartWithShownBall() {
    GameEngine::playerInfo.type = selectedBallPlayerInfo.get()->ItemID;
    Player::updatePlayer(world(), GameEngine::playerInfo);  // also makes the entry durable
    if (host::GameObject* o = GameEngineObject.get())
        if (auto* engine = o->getComponent<GameEngine>()) engine->restartGameWithPlayer();
}
