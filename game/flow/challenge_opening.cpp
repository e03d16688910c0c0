// GameEngine: opening a challenge level from its card. The level must be unlocked; the first
// opening buys it in coins or gems; each opening spends one unit of energy (a full bar starts
// the refill clock) and loads the challenge scene.
//
// Sound behaviour where the rules as first written went wrong: the payment is stored in the
// same commit as the purchase record (a payment kept only in memory could vanish with a
// restart and leave the level bought for free); a level without a template is refused before
// anything is charged; an unreadable record counts as bought, so it is never sold twice.
#include "game/challenge/challenge_level_controller.h"
#include "game/challenge/challenge_level_info.h"
#include "game/challenge/energy_clock.h"
#include "game/challenge/level.h"
#include "game/challenge/level_controller.h"
#include "game/flow/game_engine.h"
#include "game/flow/visibility.h"
#include "game/state/constants.h"
#include "game/state/game_context.h"
#include "host/json_record.h"
#include "host/world.h"

#include <algorithm>
#include <string>

using flow::setShown;

host::Phrase GameEngine::challengeLockedText(int levelID) {
    // Challenge N opens with the pass of normal level 10 x N.
    return host::Phrase(kChallengeLocked, {static_cast<long long>(levelID) * kChallengeUnlockEvery});
}

void GameEngine::OpenChallengeLevel(int levelID) {
    // The price, the purchase record and the energy spent on the opening: one commit.
    host::SaveScope oneCommit(world().store());
    Player& p = playerInfo;
    const auto& unlocked = p.unlockedChallengeLevels;
    if (std::find(unlocked.begin(), unlocked.end(), levelID) == unlocked.end()) {
        // Refused, but not in silence: the player learns what opens it.
        OpenPlayerInfoPanel(challengeLockedText(levelID));
        return;
    }
    const std::optional<ChallengeLevelInfo::Settings> settings =
        ChallengeLevelInfo::ofTemplate(world(), ChallengeLevelInfo::templatePath(levelID));
    if (!settings) {
        world().log().error("challenge level " + std::to_string(levelID) +
                            " has no template; it cannot be opened");
        return;
    }
    if (const std::optional<Level> record = Level::loadInUse(world(), levelID, p.totalStar)) {
        if (record->isLocked) return;
        if (!record->isPurchased) {
            int* wallet = LevelController::walletFor(p, settings->PriceType);
            if (!wallet)
                world().log().warning("challenge level " + std::to_string(levelID) +
                                      " has price type " + std::to_string(settings->PriceType) +
                                      "; it opens without a payment");
            if (wallet) {
                if (*wallet < settings->Price) return;
                *wallet -= settings->Price;
                // The payment is written first and made durable by the purchase record's save:
                // one commit holds both, so neither survives a crash without the other.
                world().store().setString(Constants::PLAYER_INFO, host::toJson(p));
                // Under the level's own key: a record that names another level must not buy that
                // one.
                Level::updateLevelPurchase(world(), levelID);
                refreshCoinText();
            }
        }
    }
    if (p.energy <= 0) {
        host::GameObject* menu = ChallengeMenuPanel.get();
        if (auto* controller = menu ? menu->getComponent<ChallengeLevelController>() : nullptr;
            controller && controller->EnergyAdsPanel == energyAdPanel)
            controller->openEnergyAdsPanel();  // the offer with its question and its button
        else
            setShown(energyAdPanel, true);
        return;
    }
    GameContext::selectedChallengeLevel = levelID;
    energy_clock::spend(world(), p);
    world().loadScene(Constants::SCENES::GAMEPLAY);
}
