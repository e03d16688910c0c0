// GameEngine: the menu panels that the level run needs today (the daily quests panel and
// the ball shop's views), and the place where the ad offers are bound.
#include "game/flow/game_engine.h"
#include "game/flow/visibility.h"
#include "game/state/ads_info.h"
#include "game/state/constants.h"

using flow::setShown;

void GameEngine::checkAdsAddEvent() {
    // Each watch button asks the ad service held at the time of the click; the handle makes
    // a click after the scene is gone do nothing.
    const host::Ref<GameEngine> self(this);
    auto bind = [&](const host::Ref<host::Button>& btn, void (GameEngine::*reward)(),
                    void (GameEngine::*close)()) {
        host::Button* b = btn.get();
        if (!b) return;
        b->removeAllListeners();
        b->addListener("ShowRewardedAd", [self, reward, close] {
            GameEngine* e = self.get();
            if (!e) return;
            if (!e->adManager) e->adManager = AdManager::find(e->world());
            AdManager* ads = e->adManager.get();
            if (!ads) return;
            ads->ShowRewardedAd(
                [self, reward] {
                    if (GameEngine* g = self.get()) (g->*reward)();
                },
                [self, close] {
                    if (GameEngine* g = self.get()) (g->*close)();
                });
        });
    };
    bind(GemAddBtn, &GameEngine::addGemReward, &GameEngine::closeGemAdsPanel);
    bind(CoinAddBtn, &GameEngine::addCoinReward, &GameEngine::closeCoinAdsPanel);
}

void GameEngine::closeGemAdsPanel() {
    setShown(GemAdsPanel, false);
    if (world().time().timeScale() < 1.0f) world().time().setTimeScale(1.0f);
}

void GameEngine::closeCoinAdsPanel() {
    setShown(CoinAdsPanel, false);
    if (world().time().timeScale() < 1.0f) world().time().setTimeScale(1.0f);
}

// The rewards leave the time scale to the close action that follows the ad.
void GameEngine::addGemReward() {
    playerInfo.gem += 2;
    Player::updatePlayer(world(), playerInfo);
    refreshCoinText();
    setShown(GemAdsPanel, false);
    updateAdCountInfo(Constants::ADS_CODE::GEM_AD);
}

void GameEngine::addCoinReward() {
    playerInfo.coin += 3 * playerInfo.level + 50;
    Player::updatePlayer(world(), playerInfo);
    refreshCoinText();
    setShown(CoinAdsPanel, false);
    updateAdCountInfo(Constants::ADS_CODE::COIN_AD);
}

void GameEngine::updateAdCountInfo(const char* _name) { AdsUtil::updateAdInfo(world(), _name); }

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
