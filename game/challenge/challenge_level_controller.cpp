#include "game/challenge/challenge_level_controller.h"

#include "game/challenge/energy_clock.h"
#include "game/challenge/level_controller.h"
#include "game/flow/game_engine.h"
#include "game/state/ads_info.h"
#include "game/state/constants.h"
#include "host/world.h"

#include <algorithm>
#include <string>

namespace {

void setShown(const host::Ref<host::GameObject>& object, bool shown) {
    if (host::GameObject* o = object.get(); o && o->activeSelf() != shown) o->setActive(shown);
}

}  // namespace

void ChallengeLevelController::onEnable() {
    initLevels();
    checkRewardedAd();
}

void ChallengeLevelController::initLevels() {
    host::GameObject* group = ChallengeLevelGroup.get();
    if (group) deleteChilds(*group);
    ChallengeLevelPrefabs = world().resources().loadAll(Constants::RESOURCE::LEVELS);
    if (group && ChallengeLevelMenuPrefab) {
        const int n = static_cast<int>(ChallengeLevelPrefabs.size());
        for (int i = 1; i <= n; ++i) {
            host::GameObject& card =
                world().instantiate(*ChallengeLevelMenuPrefab, host::Vec3{0.0f},
                                    host::kIdentityRotation, group);
            card.setLocalScale(host::Vec3{1.0f});
            if (auto* c = card.getComponent<LevelController>()) c->LevelID = i;
        }
    }
    checkAdsAddEvent();
}

void ChallengeLevelController::deleteChilds(host::GameObject& parent) {
    for (std::size_t i = 0; i < parent.childCount(); ++i) {
        host::GameObject& child = *parent.child(i);
        if (child.destroyPending()) continue;
        // Out of sight and out of the layout at once; gone at the end of the frame.
        child.setActive(false);
        parent.world().destroy(child);
    }
}

void ChallengeLevelController::checkAdsAddEvent() {
    host::Button* b = EnergyAddBtn.get();
    if (!b) return;
    b->removeAllListeners();
    const host::Ref<ChallengeLevelController> self(this);
    b->addListener("ShowRewardedAd", [self] {
        ChallengeLevelController* c = self.get();
        if (!c) return;
        c->checkRewardedAd();
        AdManager* ads = c->adManager.get();
        if (!ads) return;
        ads->ShowRewardedAd(
            [self] {
                if (ChallengeLevelController* k = self.get()) k->addEnergyReward();
            },
            [self] {
                if (ChallengeLevelController* k = self.get()) k->closeEnergyAdsPanel();
            });
    });
}

void ChallengeLevelController::checkRewardedAd() {
    if (!adManager) adManager = AdManager::find(world());
}

std::optional<host::DateTime> ChallengeLevelController::getLastEnergySpendDate() const {
    return host::DateTime::parse(GameEngine::playerInfo.lastEnergySpendDate);
}

void ChallengeLevelController::update() {
    const energy_clock::Reading r =
        energy_clock::tick(world(), GameEngine::playerInfo, energyClock_);
    if (r.text)
        if (host::Text* t = energyTxt.get()) t->setText(*r.text);
    setShown(EnergyAdsPanelBtn, r.belowMax);
}

void ChallengeLevelController::openEnergyAdsPanel() {
    checkRewardedAd();
    const AdManager* ads = adManager.get();
    host::Button* watch = EnergyAddBtn.get();
    if (watch)
        setShown(host::Ref<host::GameObject>(watch->gameObject()),
                 AdsUtil::checkAdAvailable(world(), Constants::ADS_CODE::Energy_AD) && ads &&
                     ads->checkRewardedAd());
    setShown(EnergyAdsPanel, true);
    const int max = Constants::ADS_CODE::DAILY_MAX_AD_COUNT;
    const int left =
        std::max(0, max - AdsInfo::getAdsInfo(world(), Constants::ADS_CODE::Energy_AD).Count);
    if (host::Text* t = EnergyAdInfoText.get()) {
        t->show(host::Phrase("Do you want to earn 1 Energy (%d/%d )?", {left, max}));
    }
    world().time().setTimeScale(0.0f);
    // Without its button the offer says why, in the main scene's message panel, as the
    // menu's other offers do.
    const bool watchesLeft = AdsUtil::checkAdAvailable(world(), Constants::ADS_CODE::Energy_AD);
    const bool loaded = ads && ads->checkRewardedAd();
    if (watchesLeft && loaded) return;
    host::GameObject* manager = world().findWithTag(Constants::TAGS::GAME_MANAGER);
    if (GameEngine* engine = manager ? manager->getComponent<GameEngine>() : nullptr)
        engine->OpenPlayerInfoPanel(watchesLeft ? GameEngine::kNoAdReady
                                                : GameEngine::kNoWatchesLeft);
}

void ChallengeLevelController::closeEnergyAdsPanel() {
    setShown(EnergyAdsPanel, false);
    if (world().time().timeScale() < 1.0f) world().time().setTimeScale(1.0f);
}

void ChallengeLevelController::addEnergyReward() {
    // The energy and the watch it used up are one commit.
    host::SaveScope oneCommit(world().store());
    energy_clock::addOne(world(), GameEngine::playerInfo);
    setShown(EnergyAdsPanel, false);
    AdsUtil::updateAdInfo(world(), Constants::ADS_CODE::Energy_AD);
}
