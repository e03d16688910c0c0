// GameEngine: what a passed level earns and unlocks, and the end-of-level panel.
#include "game/state/saturating.h"
#include "game/challenge/level.h"
#include "game/flow/game_engine.h"
#include "game/flow/visibility.h"
#include "game/quests/daily_reward_info.h"
#include "game/state/constants.h"
#include "game/state/game_clock.h"
#include "game/state/game_context.h"
#include "host/world.h"

#include <array>
#include <limits>
#include <string>

using flow::setShown;

namespace {

// Passing this normal level unlocks hard mode.
constexpr int kHardUnlockLevel = 20;
// Hard levels pay this much more than the normal level's draw.
constexpr float kHardModeFactor = 1.4f;

// One row of the coin table. A band runs from its own lower bound up to the bound of the row above
// it, so the rows must stay in falling order.
struct Band {
    int from;  // lowest level of the band
    GameEngine::CoinBand coins;
};
// Tested from the top down: the first band whose lower bound the level reaches.
constexpr std::array<Band, 17> kCoinBands{{
    {661, {226, 296, true}},
    {561, {204, 260, false}},
    {501, {188, 240, false}},
    {451, {168, 210, false}},
    {401, {148, 182, false}},
    {321, {126, 158, false}},
    {281, {104, 136, false}},
    {241, {86, 112, false}},
    {201, {68, 94, false}},
    {151, {56, 84, false}},
    {111, {48, 66, false}},
    {91, {40, 56, false}},
    {66, {32, 44, false}},
    {41, {24, 36, false}},
    {26, {14, 28, false}},
    {11, {8, 16, false}},
    {std::numeric_limits<int>::min(), {2, 8, false}},
}};

}  // namespace

// Level 70 fails every bound down to 91 and takes the row of 66, with 32 and 44 as its limits. The
// last row starts at the smallest int, so zero and negative levels find a band too.
GameEngine::CoinBand GameEngine::coinBandOf(int level) {
    for (const Band& b : kCoinBands)
        if (level >= b.from) return b.coins;
    return kCoinBands.back().coins;
}

// The factors do not rise with the type: 7 pays less than 5 or 6. A type not listed here leaves
// the reward unchanged.
float GameEngine::ballCoinFactor(int ballType) {
    switch (ballType) {
        case 3: return 1.3f;
        case 4: return 1.2f;
        case 5: return 1.7f;
        case 6: return 2.0f;
        case 7: return 1.5f;
        default: return 1.0f;
    }
}

// The fraction is dropped once, at the end. A base of 10 on a hard level with ball type 5 becomes
// 14, then 23.8, and pays 23.
int GameEngine::levelReward(int base, int levelMode, int ballType) {
    // Each step is a 32-bit float product, as the reward has always been paid.
    float x = static_cast<float>(base);
    if (levelMode == Constants::HARD_LEVEL) x = x * kHardModeFactor;
    x = x * ballCoinFactor(ballType);
    return static_cast<int>(x);
}

// The band follows the normal level in both modes, since hardLevel is not read here. Only the top
// band adds the fortieth, in whole numbers: level 700 adds 17 to the draw.
int GameEngine::getRandomLevelCoin() {
    const int level = playerInfo.level;
    const CoinBand band = coinBandOf(level);
    const int r = world().random().range(band.min, band.max);
    return band.addsLevelFortieth ? r + level / 40 : r;
}

// The title and the unlock tests need the level just passed, so they come before it is raised. The
// record goes to Player::updatePlayer once, after the level, the unlocks and the coins have all
// changed. A mode that is neither normal nor hard raises no level but is still paid.
void GameEngine::updatePlayerLevel() {
    Player& p = playerInfo;
    host::Phrase info;
    if (GameContext::levelMode == Constants::NORMAL_LEVEL) {
        if (host::Text* t = LevelTextTitle.get()) t->show(host::Phrase("LEVEL %d", {p.level}));
        if (p.level % kChallengeUnlockEvery == 0) {
            // Tested before the push below, while the list can still be empty.
            if (p.unlockedChallengeLevels.empty()) challengeUnlockedFirstTime = true;
            // Challenges are numbered from 1 in the order they unlock: with three in the list, the
            // new one is 4.
            const int n = static_cast<int>(p.unlockedChallengeLevels.size()) + 1;
            p.unlockedChallengeLevels.push_back(n);
            info += host::Phrase("** Challenge %d Unlocked! **", {n});
            Level::updateLevelLock(world(), n);
        }
        // An exact match, so the message and the effect's flag belong to the pass of level 20
        // alone and not to later levels.
        if (p.level == kHardUnlockLevel) {
            hardUnlockedFirstTime = true;
            info += host::Phrase::asIs("\n");
            info += host::Phrase("** Hard Mode Unlocked ! **");
            setShown(hardLevelModeImage, true);
        }
        p.level = satAdd(p.level, 1);
        DailyRewardInfo::checkDailyReward(
            world(), Constants::DAILY_REWARD::DAILY_NORMAL_LEVEL_QUEST_TASK_NAME,
            Constants::DAILY_REWARD::DAILY_NORMAL_LEVEL_QUEST_TASK);
    } else if (GameContext::levelMode == Constants::HARD_LEVEL) {
        if (host::Text* t = LevelTextTitle.get())
            t->show(host::Phrase("HARD LEVEL %d", {p.hardLevel}));
        p.hardLevel = satAdd(p.hardLevel, 1);
        DailyRewardInfo::checkDailyReward(world(),
                                          Constants::DAILY_REWARD::DAILY_HARD_LEVEL_QUEST_TASK_NAME,
                                          Constants::DAILY_REWARD::DAILY_HARD_LEVEL_QUEST_TASK);
    }
    // A pass that unlocked nothing shows an empty phrase, which replaces the message of an earlier
    // level.
    if (host::Text* t = GameInfoText.get()) t->show(std::move(info));
    // The draw sees the level already raised above: passing normal level 10 pays from the band
    // that starts at 11.
    const int reward =
        levelReward(getRandomLevelCoin(), GameContext::levelMode, GameContext::playerType);
    if (host::Text* t = EarnedCoinInfoText.get()) t->setText(std::to_string(reward));
    p.coin = satAdd(p.coin, reward);
    refreshCoinText();
    Player::updatePlayer(world(), p);
    setShown(EarnedInfoPanel, true);
}

// The amounts are remembered even when a label is missing, so lateUpdate does not call this again
// every frame for the same numbers.
void GameEngine::refreshCoinText() {
    if (host::Text* t = CoinText.get()) t->setText(std::to_string(playerInfo.coin));
    if (host::Text* t = GemText.get()) t->setText(std::to_string(playerInfo.gem));
    shownCoin_ = playerInfo.coin;
    shownGem_ = playerInfo.gem;
}

// Picks up coins or gems changed without a call to refreshCoinText, and leaves the labels alone
// while the amounts are the same.
void GameEngine::lateUpdate() {
    if (playerInfo.coin != shownCoin_ || playerInfo.gem != shownGem_) refreshCoinText();
    // The game sees the wall clock every frame of the main scene, so that a clock set back
    // during play is measured against the latest time it really showed.
    GameClock::now(world());
}

// Leaves hardUnlockedFirstTime set; the matching close clears it and brings the two hidden panels
// back.
void GameEngine::openHardModeUnlockedEffect() {
    setShown(TapToClickPanel, false);
    setShown(PlayerInventoryPanel, false);
    setShown(HardUnlockedMask, true);
}

void GameEngine::openChallengeUnlockedEffect() {
    setShown(TapToClickPanel, false);
    setShown(PlayerInventoryPanel, false);
    setShown(ChallengeUnlockedMask, true);
}

void GameEngine::closeHardModeUnlockedEffect() {
    hardUnlockedFirstTime = false;
    setShown(TapToClickPanel, true);
    setShown(PlayerInventoryPanel, true);
    setShown(HardUnlockedMask, false);
}

// openChallengeMenu also calls this while the flag is set, so opening the menu ends the effect.
void GameEngine::closeChallengeUnlockedEffect() {
    challengeUnlockedFirstTime = false;
    setShown(TapToClickPanel, true);
    setShown(PlayerInventoryPanel, true);
    setShown(ChallengeUnlockedMask, false);
}
