// TycoonSceneController: start-up, tap selection, the building panel and its four actions,
// camera panning and the way back.
#include "game/farm/tycoon_scene_controller.h"

#include "game/farm/farm_records.h"
#include "game/farm/training_farm_controller.h"
#include "game/farm/tycoon_controller.h"
#include "game/flow/visibility.h"
#include "game/state/ads_info.h"
#include "game/state/constants.h"
#include "game/state/game_clock.h"
#include "game/state/game_context.h"
#include "game/state/saturating.h"
#include "host/physics.h"
#include "host/render.h"
#include "host/world.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>

using flow::setShown;

namespace {

void setPressable(const host::Ref<host::Button>& b, bool on) {
    if (host::Button* btn = b.get()) btn->interactable = on;
}
void setShownButton(const host::Ref<host::Button>& b, bool on) {
    if (host::Button* btn = b.get()) setShown(&btn->gameObject(), on);
}
bool shownButton(const host::Ref<host::Button>& b) {
    host::Button* btn = b.get();
    return btn && btn->gameObject().activeSelf();
}

// Coins never leave the range of the balance: a sum past the top stops there, and a
// balance never goes below zero.
int addCoins(int balance, std::int64_t delta) { return std::max(0, satAdd(balance, delta)); }

}  // namespace

void TycoonSceneController::awake() {
    if (!adManager) adManager = AdManager::find(world());
}

void TycoonSceneController::start() {
    GameClock::now(world());  // the farm's start is a time the game has seen
    getPlayerInfo();
    if (leaving_) return;
    checkLeftRightButtons();
    checkCollect2xBtn();
}

void TycoonSceneController::getPlayerInfo() {
    const std::optional<Player> stored = Player::loadPlayer(world());
    if (!stored) {
        // The main scene makes the profile (an unreadable one was logged by the load).
        leaving_ = true;
        world().loadScene(Constants::SCENES::ART_T);
        return;
    }
    playerInfo = *stored;
    refreshCoinTxt();
}

void TycoonSceneController::refreshCoinTxt() {
    if (host::Text* t = CoinTxt.get()) t->setText(std::to_string(playerInfo.coin));
}

void TycoonSceneController::update() {
    if (leaving_) return;
    host::Input& input = world().input();
    // A press on the UI belongs to the UI, never to the building that lies under it.
    if (!input.pointerPressedThisFrame() || input.pointerPressedOnUi()) return;
    host::Camera* cam = world().mainCamera();
    if (!cam) return;
    // Trigger volumes count: each building is a volume that the ray meets from above.
    const std::optional<host::RaycastHit> hit =
        world().physics().raycast(cam->screenPointToRay(input.pointerPosition()),
                                  std::numeric_limits<float>::infinity(), true);
    if (!hit) return;
    host::GameObject* o = hit->gameObject.get();
    if (!o || o->name().find("Tycoon") == std::string::npos) return;
    currentSelectedTycoon = o;
    openBuildingInfoPanel(*o);
}

void TycoonSceneController::checkLeftRightButtons() {
    const int last = static_cast<int>(cameraPositions.size()) - 1;
    setPressable(LeftBtn, currentCameraPos != 0);
    setPressable(RightBtn, currentCameraPos != last);
}

void TycoonSceneController::checkCollect2xBtn() {
    host::Button* b = Collect2xBtn.get();
    if (!b) return;
    b->removeAllListeners();
    const host::Ref<TycoonSceneController> self(this);
    b->addListener("ShowRewardedAd", [self] {
        TycoonSceneController* c = self.get();
        if (!c) return;
        if (!c->adManager) c->adManager = AdManager::find(c->world());
        AdManager* ads = c->adManager.get();
        if (!ads) return;
        ads->ShowRewardedAd(
            [self] {
                if (TycoonSceneController* s = self.get()) s->collect2xCoin();
            },
            [self] {
                if (TycoonSceneController* s = self.get()) s->closeBuildingInfoPanel();
            });
    });
}

void TycoonSceneController::openBuildingInfoPanel(host::GameObject& Tycoon) {
    TycoonController* building = Tycoon.getComponent<TycoonController>();
    if (!building) {
        world().log().warning(Tycoon.path() + " was tapped but is no building");
        return;
    }
    currentSelectedTrainingCamp = Tycoon.parent();
    const std::string farmName = Tycoon.parent() ? Tycoon.parent()->name() : std::string();
    if (host::Text* t = TrainingCampInfoTxt.get())
        t->show(host::Phrase("%s  Lv.%d",
                             {host::Phrase::Arg::english(farmName), building->TycoonLevel}));

    host::Phrase body;
    if (Tycoon.name() == "Tycoon0") {
        setShownButton(CollectBtn, false);
        setShownButton(UpgradeBtn, false);
        setShownButton(Collect2xBtn, false);
        setShownButton(PurchaseTycoonBtn, true);
        setPressable(PurchaseTycoonBtn, playerInfo.coin >= building->upgradePrice);
        body += host::Phrase("Purchase Price: <b>%d</b> coin.\n", {building->upgradePrice});
    } else {
        body += host::Phrase("While you were away\nYou earned <b>%d/%d</b> coin.\n",
                             {building->earningCoin, building->maxCoin});
        body += host::Phrase("Earning Coin Per Minute: <b>%d</b>\n", {building->coinPerMinutes});
        if (building->TycoonLevel < kMaxTycoonLevel) {
            setShownButton(UpgradeBtn, true);
            body += host::Phrase("Upgrade Price: <b>%d</b> coin.\n", {building->upgradePrice});
            setPressable(UpgradeBtn, playerInfo.coin >= building->upgradePrice);
        } else {
            setShownButton(UpgradeBtn, false);
            body += host::Phrase("Tycoon Level: Max\n");
        }
        setShownButton(CollectBtn, true);
        // The daily counter is asked first, as the offer has always been checked.
        const bool offer =
            AdsUtil::checkAdAvailable(world(), Constants::ADS_CODE::TYCOON_COLLECT_AD) &&
            adManager && adManager.get()->checkRewardedAd();
        setShownButton(Collect2xBtn, offer);
        setShownButton(PurchaseTycoonBtn, false);
        setPressable(CollectBtn, building->earningCoin >= 1);
        if (shownButton(Collect2xBtn)) setPressable(Collect2xBtn, building->earningCoin >= 1);
    }
    if (host::Text* t = BuildingInfoTxt.get()) t->show(std::move(body));
    setShown(BuildingInfoPanel, true);
}

void TycoonSceneController::closeBuildingInfoPanel() { setShown(BuildingInfoPanel, false); }

void TycoonSceneController::collectCoin(int ads) {
    host::GameObject* tycoon = currentSelectedTycoon.get();
    TycoonController* building = tycoon ? tycoon->getComponent<TycoonController>() : nullptr;
    if (!building) return;
    // The coins and the new collection date go to the disk together: a crash between them
    // would pay the same coins again at the next collection.
    host::SaveScope oneCommit(world().store());
    playerInfo.coin = addCoins(playerInfo.coin, std::int64_t{ads} * building->earningCoin);
    refreshCoinTxt();
    Player::updatePlayer(world(), playerInfo);
    building->earningCoin = 0;
    const host::DateTime now = GameClock::now(world());
    TycoonInfo::updateLastCollectDate(world(), building->TycoonID, now);
    building->lastCollectDate = now;
    closeBuildingInfoPanel();
}

void TycoonSceneController::collect2xCoin() {
    // The watch is counted in the same commit as the coins it doubles.
    host::SaveScope oneCommit(world().store());
    AdsUtil::updateAdInfo(world(), Constants::ADS_CODE::TYCOON_COLLECT_AD);
    collectCoin(2);
}

void TycoonSceneController::upgradeTycoon() {
    host::GameObject* tycoon = currentSelectedTycoon.get();
    host::GameObject* farmObject = currentSelectedTrainingCamp.get();
    TycoonController* building = tycoon ? tycoon->getComponent<TycoonController>() : nullptr;
    TrainingFarmController* farm =
        farmObject ? farmObject->getComponent<TrainingFarmController>() : nullptr;
    if (!building || !farm) return;
    // Checked now, not when the panel opened: the balance or the farm may have changed since.
    const bool shownBuilding = tycoon->activeInHierarchy();
    const bool nextExists = farm->tycoonLevel + 1 < static_cast<int>(farm->tycoonList.size());
    if (!shownBuilding || building->TycoonLevel >= kMaxTycoonLevel || !nextExists ||
        playerInfo.coin < building->upgradePrice)
        return;
    // The price and the farm's new level go to the disk together: a crash between them
    // would take the coins and buy nothing.
    host::SaveScope oneCommit(world().store());
    playerInfo.coin =
        addCoins(playerInfo.coin, std::int64_t{building->earningCoin} - building->upgradePrice);
    refreshCoinTxt();
    Player::updatePlayer(world(), playerInfo);
    TrainingFarmInfo::updateTrainingFarmLevel(world(), farm->trainingFarmID, farm->tycoonLevel + 1);
    // The new building's clock starts with the purchase, in the same commit (its start
    // would store the same moment a frame later, in a commit of its own).
    if (host::GameObject* next =
            farm->tycoonList[static_cast<std::size_t>(farm->tycoonLevel + 1)].get())
        if (const TycoonController* c = next->getComponent<TycoonController>())
            TycoonInfo::getTycoonLastCollectDate(world(), c->TycoonID);
    farm->getTrainingFarmInfo();
    closeBuildingInfoPanel();
}

void TycoonSceneController::leftButtonClick() {
    if (currentCameraPos <= 0) return;
    // The building panel belongs to the farm in view: a pan takes the player to another
    // farm, so the panel goes with the view it described.
    closeBuildingInfoPanel();
    disableLeftRightButtons();
    currentCameraPos -= 1;
    startRoutine(CameraMove());
}

void TycoonSceneController::rightButtonClick() {
    if (currentCameraPos + 1 >= static_cast<int>(cameraPositions.size())) return;
    closeBuildingInfoPanel();
    disableLeftRightButtons();
    currentCameraPos += 1;
    startRoutine(CameraMove());
}

void TycoonSceneController::disableLeftRightButtons() {
    setPressable(LeftBtn, false);
    setPressable(RightBtn, false);
}

host::Routine TycoonSceneController::CameraMove() {
    while (true) {
        host::GameObject* cam = camera.get();
        if (!cam || currentCameraPos < 0 ||
            currentCameraPos >= static_cast<int>(cameraPositions.size()))
            break;
        const host::Vec3 target = cameraPositions[static_cast<std::size_t>(currentCameraPos)];
        const host::Vec3 at = cam->localPosition();
        const float distance = glm::length(target - at);
        if (distance <= 0.01f) break;
        cam->setLocalPosition(
            distance <= kCameraStep ? target : at + (target - at) / distance * kCameraStep);
        co_await host::nextFrame();
    }
    checkLeftRightButtons();
}

void TycoonSceneController::openMainPlayScene() {
    if (GameContext::isChallengePanelOpened) GameContext::isChallengePanelOpened = false;
    world().loadScene(Constants::SCENES::ART_T);
}
