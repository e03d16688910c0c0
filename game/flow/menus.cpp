// GameEngine: the main menu's panels (the two rewarded offers, the challenge menu, the daily
// quests, the message panel, the ball shop) and the farm control. Menus that stop the world
// set the time scale to 0 and their close operations put it back to 1.
#include "game/flow/game_engine.h"
#include "game/state/saturating.h"
#include "game/flow/player_info_panel_controller.h"
#include "game/flow/visibility.h"
#include "game/state/ads_info.h"
#include "game/state/constants.h"
#include "game/state/game_context.h"

#include <string>

using flow::setShown;

namespace {

// The watches of the offer still open today, as the question ends: "(r/5 )?".
int watchesLeft(host::World& world, const char* adCode) {
    return Constants::ADS_CODE::DAILY_MAX_AD_COUNT - AdsInfo::getAdsInfo(world, adCode).Count;
}

}  // namespace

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
            if (!ads || !ads->checkRewardedAd()) {
                e->OpenPlayerInfoPanel(kNoAdReady);
                return;
            }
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

void GameEngine::openGemAdsPanel() {
    const int left = watchesLeft(world(), Constants::ADS_CODE::GEM_AD);
    openOffer(GemAdsPanel, GemAddBtn, GemAdInfoText, Constants::ADS_CODE::GEM_AD,
              host::Phrase("Do you want to earn 2 Gem (%d/%d )?",
                           {left, Constants::ADS_CODE::DAILY_MAX_AD_COUNT}));
}

void GameEngine::openCoinAdsPanel() {
    const int coins = satAdd(0, scaled(3, playerInfo.level, 50));
    const int left = watchesLeft(world(), Constants::ADS_CODE::COIN_AD);
    // English says "Coin" for any count; the translations have their plural forms.
    openOffer(CoinAdsPanel, CoinAddBtn, CoinAdInfoText, Constants::ADS_CODE::COIN_AD,
              host::Phrase::plural("Do you want to earn %d Coin (%d/%d )?",
                                   "Do you want to earn %d Coin (%d/%d )?", coins,
                                   {coins, left, Constants::ADS_CODE::DAILY_MAX_AD_COUNT}));
}

// The watch button shows only while the offer has watches left today and an ad is loaded;
// the question ends with the watches left, "(r/5 )?".
void GameEngine::openOffer(const host::Ref<host::GameObject>& panel,
                           const host::Ref<host::Button>& watch, const host::Ref<host::Text>& info,
                           const char* adCode, host::Phrase question) {
    if (!adManager) adManager = AdManager::find(world());
    const AdManager* ads = adManager.get();
    const bool watchesLeft = AdsUtil::checkAdAvailable(world(), adCode);
    const bool loaded = ads && ads->checkRewardedAd();
    setShown(watch, watchesLeft && loaded);
    setShown(panel, true);
    if (host::Text* t = info.get()) t->show(std::move(question));
    world().time().setTimeScale(0.0f);
    playClick();
    // Without its button the offer says why; the message waits while time stands still.
    if (!watchesLeft)
        OpenPlayerInfoPanel(kNoWatchesLeft);
    else if (!loaded)
        OpenPlayerInfoPanel(kNoAdReady);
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
    // The reward and the watch it used up are one commit.
    host::SaveScope oneCommit(world().store());
    playerInfo.gem = satAdd(playerInfo.gem, 2);
    Player::updatePlayer(world(), playerInfo);
    refreshCoinText();
    setShown(GemAdsPanel, false);
    updateAdCountInfo(Constants::ADS_CODE::GEM_AD);
}

void GameEngine::addCoinReward() {
    host::SaveScope oneCommit(world().store());
    playerInfo.coin = satAdd(playerInfo.coin, scaled(3, playerInfo.level, 50));
    Player::updatePlayer(world(), playerInfo);
    refreshCoinText();
    setShown(CoinAdsPanel, false);
    updateAdCountInfo(Constants::ADS_CODE::COIN_AD);
}

void GameEngine::updateAdCountInfo(const char* _name) { AdsUtil::updateAdInfo(world(), _name); }

void GameEngine::openChallengeMenu() {
    if (challengeUnlockedFirstTime) closeChallengeUnlockedEffect();
    setShown(ChallengeMenuPanel, true);
    GameContext::isChallengePanelOpened = true;
    world().time().setTimeScale(0.0f);
    playClick();
}

void GameEngine::closeChallengeMenu() {
    setShown(ChallengeMenuPanel, false);
    GameContext::isChallengePanelOpened = false;
    if (world().time().timeScale() < 1.0f) world().time().setTimeScale(1.0f);
}

void GameEngine::openDailyRewardPanel() {
    setShown(DailyReward, true);
    playClick();
}

void GameEngine::closeDailyRewardPanel() { setShown(DailyReward, false); }

void GameEngine::OpenPlayerInfoPanel(host::Phrase infoMessage) {
    PlayerInfoPanelController::show(PlayerInfoPanel, PlayerInfoPanelText, std::move(infoMessage));
}

void GameEngine::closePlayerInfoPanel() { setShown(PlayerInfoPanel, false); }

// The shop leaves the time scale and the challenge menu's remembered state as they are.
void GameEngine::OpenNewShopPanel() {
    setShown(ChallengeMenuPanel, false);
    setShown(EarnedInfoPanel, false);
    setShown(TapToClickPanel, false);
    setShown(LevelTxt, false);
    setShown(NewShopPanel, true);
    setShown(NewShopCanvas, true);
    setShown(NewShopCanvasCamera, true);
    playClick();
}

// The farm scene loads at the end of the frame; the challenge menu's remembered state stays
// as it is (the farm's back control clears it).
void GameEngine::openTycoonPlay() {
    playClick();
    world().loadScene(Constants::SCENES::TYCOON_PLAY);
}

void GameEngine::CloseNewShopPanel() {
    setShown(NewShopPanel, false);
    setShown(NewShopCanvas, false);
    setShown(NewShopCanvasCamera, false);
    setShown(TapToClickPanel, true);
    setShown(LevelTxt, true);
}
