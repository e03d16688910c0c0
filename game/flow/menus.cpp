// GameEngine: the menu panels that the level run needs today (the daily quests panel and
// the ball shop's views), and the place where the ad offers are bound.
#include "game/flow/game_engine.h"
#include "game/flow/visibility.h"

using flow::setShown;

void GameEngine::checkAdsAddEvent() {
    // The gem and coin offers' watch buttons are bound to the ad service here once it joins
    // the main scene; without it there is nothing to bind.
}

void GameEngine::openDailyRewardPanel() {
    setShown(DailyReward, true);
    playClick();
}

void GameEngine::closeDailyRewardPanel() { setShown(DailyReward, false); }

void GameEngine::CloseNewShopPanel() {
    setShown(NewShopPanel, false);
    setShown(NewShopCanvas, false);
    setShown(NewShopCanvasCamera, false);
    setShown(TapToClickPanel, true);
    if (host::Text* label = LevelTxt.get()) setShown(&label->gameObject(), true);
}
