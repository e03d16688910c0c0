// NewShopPanelController: the ball shop's panel. Each showing starts at the ball in play;
// the arrows browse the display balls one at a time, the labels show the shown ball's name,
// speed, price and coin bonus, and the purchase and select buttons end the visit by
// restarting the run with the new ball (GameEngine::restartGameWithPlayer).
//
// Ownership: the integer entry "PlayerInfoShopItemInfo<N>" of the store, 1 once ball N is
// bought; ball 0 is always owned. A damaged entry never makes the player pay for a ball
// twice (game/state/ball_ownership.h).
//
// Guards beyond the plain rules: a ball in play without a display ball (a type this build
// does not know) starts browsing at ball 0; a ball priced in an unknown currency cannot be
// bought (its button is unpressable and a purchase does nothing but log); the select
// operation plays only owned balls.
#pragma once

#include "game/play/player_joystick_main.h"
#include "game/shop/player_prefab_info.h"
#include "host/audio.h"
#include "host/component.h"
#include "host/game_object.h"
#include "host/slot.h"
#include "host/world.h"

#include <string>
#include <vector>

class NewShopPanelController : public host::Component {
public:
    // --- fields, in the shop's order ---
    std::vector<host::Ref<host::GameObject>> ShopPlayerPrefabs;  // display balls; index = type
    host::Ref<host::GameObject> LeftArrow;
    host::Ref<host::GameObject> RightArrow;
    host::Ref<host::GameObject> purchaseBtn;
    host::Ref<host::GameObject> selectBtn;
    host::Ref<host::AudioSource> buyClickSound;
    host::Ref<host::GameObject> ItemName;
    host::Ref<host::GameObject> ItemPriceCoinIcon;
    host::Ref<host::GameObject> ItemPriceGemIcon;
    host::Ref<host::GameObject> ItemPrice;
    host::Ref<host::GameObject> ItemSpeed;
    host::Ref<host::GameObject> ItemExtraAttribute;
    int selectedBallType = 0;
    host::Ref<host::GameObject> selectedBallPrefab;
    std::string ballTypeKey;
    bool isPurchased = false;
    host::Ref<host::GameObject> GameEngineObject;
    std::vector<int> nonAttributeTypeList{0, 1, 2};
    host::Ref<PlayerJoystickMain> selectedBallPlayerJoystick;
    host::Ref<PlayerPrefabInfo> selectedBallPlayerInfo;
    host::Ref<host::GameObject> directionalLight;

    // --- lifecycle: the panel shown and hidden ---
    void onEnable() override;
    void onDisable() override;
    // A balance that changes while the shop is up (an offer watched over it) updates
    // whether the shown ball can be bought.
    void lateUpdate() override;

    // --- operations ---
    void changeSelectedBallType(int arrow);
    void purchaseShopItem();
    void selectShopItem();
    void checkGameEngineObject();
    void initShopItems();
    void initSelectedPlayerType();
    void openSelectedPlayerTypePrefab();
    void setSelectedPlayerTypeInfos();
    void checkItemHasExtraAttribute();
    void checkArrowButtonsActive();

    // The ownership key of a ball type: "PlayerInfoShopItemInfo4".
    static std::string ownershipKey(int itemId);
    // Whether the store records the ball as bought (see the file comment for text entries).
    static bool isOwned(host::World& world, int itemId);
    // The coin bonus label of a ball type; empty for a type without a bonus.
    static std::string coinBonusLabel(int ballType);

private:
    void restartWithShownBall();
    int seenCoin_ = 0;
    int seenGem_ = 0;
};
