// LevelController: one card of the challenge menu. Before its first frame it reads its level's
// settings from the template ("Levels/Level" + LevelID), finds its parts, and shows the level's
// state from the profile and the level's record, read once:
//   locked        (not in unlockedChallengeLevels)  the lock frame
//   for sale      (no record, or not bought)        the price with a coin or gem icon; blue
//                                                   once unlocked with a record, and the
//                                                   price in `Short` while a tap cannot buy
//                                                   it (the balance is below the price)
//   passed                                          the best score, green
//   bought, not passed                              the fail mark, red
// and lights one star mark per star of the record. A tap opens the level through the main
// controller (GameEngine::OpenChallengeLevel).
#pragma once

#include "game/challenge/challenge_level_info.h"
#include "game/challenge/level.h"
#include "game/state/player.h"
#include "host/component.h"
#include "host/game_object.h"
#include "host/math.h"
#include "host/slot.h"
#include "host/ui.h"

#include <optional>
#include <vector>

class LevelController : public host::Component {
public:
    int LevelID = 0;
    std::optional<Level> level;  // the record as loaded for display
    host::Ref<host::GameObject> LockFrame;  // the direct child "LockFrame"
    host::Ref<host::Text> LevelText;        // the direct child "Level_text"
    std::vector<host::Ref<host::GameObject>> Stars;  // the star marks ("Star")
    host::Ref<host::GameObject> PurchasePanel;
    host::Ref<host::Text> PurchasePriceText;
    host::Ref<host::GameObject> ScorePanel;
    host::Ref<host::Text> ScoreText;
    host::Ref<host::GameObject> FailPanel;
    host::Ref<host::Text> LevelEarnCoinText;
    int purchasePrice = 0;
    int earnCoin = 0;
    host::Ref<host::Image> levelBackground;  // the card's own image
    host::Ref<host::GameObject> coinImage;
    host::Ref<host::GameObject> gemImage;
    ChallengeLevelInfo::Settings levelInfo;
    host::Color Gray = rgb255(106, 106, 106);
    host::Color Blue = rgb255(71, 157, 217);   // for sale
    host::Color Green = rgb255(52, 140, 35);   // passed
    host::Color Red = rgb255(210, 79, 55);     // bought, not passed
    host::Color Short = rgb255(255, 150, 135);  // a price the balance does not cover

    void start() override;

    void setLevelInfos();
    void findChildObjects();
    void getAllStarsObjects();
    void setButtonOnClickListener();
    void setLevelInitialProps();

    // The balance a level's price is paid from (coins or gems), or none for a price type that
    // names neither (such a level opens without a payment).
    static int* walletFor(Player& player, int priceType);

private:
    static host::Color rgb255(int r, int g, int b) {
        return {static_cast<float>(r) / 255.0f, static_cast<float>(g) / 255.0f,
                static_cast<float>(b) / 255.0f, 1.0f};
    }
};
