// A fresh process running the farm scene: an engine over an in-memory store, a manual wall
// clock, a seeded random source and a scripted ad network, with the game's content
// registered. Tests fill the store (a profile, farm levels, collection times) before `boot`
// loads "TycoonPlay" and runs its first frames.
#pragma once

#include "content/content.h"
#include "content/tap_to_start_gate.h"
#include "content/tycoon_play_scene.h"
#include "game/ads/ad_manager.h"
#include "game/farm/farm_records.h"
#include "game/farm/training_farm_controller.h"
#include "game/farm/tycoon_controller.h"
#include "game/farm/tycoon_scene_controller.h"
#include "game/flow/game_engine.h"
#include "game/state/constants.h"
#include "game/state/data_controller.h"
#include "game/state/game_context.h"
#include "game/state/player.h"
#include "host/render.h"
#include "host/ui.h"
#include "runtime/engine.h"
#include "runtime/memory_store.h"
#include "runtime/seeded_random.h"
#include "runtime/testing/capturing_log.h"
#include "runtime/testing/manual_clock.h"
#include "runtime/testing/scripted_ad_network.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace farmtest {

inline constexpr float kFrame = 1.0f / 60.0f;

inline host::DateTime at(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) {
    return host::DateTime::fromFields(y, mo, d, h, mi, s).value();
}

class FarmSceneTest : public ::testing::Test {
protected:
    const host::DateTime kStart = at(2026, 1, 1, 9, 0, 0);

    void SetUp() override {
        reset();
        runtime::EngineServices s;
        auto store = std::make_unique<runtime::MemoryStore>();
        store_ = store.get();
        s.store = std::move(store);
        auto clock = std::make_unique<runtime::ManualClock>(kStart);
        clock_ = clock.get();
        s.clock = std::move(clock);
        s.random = std::make_unique<runtime::SeededRandom>(5);
        auto log = std::make_unique<runtime::CapturingLog>();
        log_ = log.get();
        s.log = std::move(log);
        s.ads = &net_;
        engine_ = std::make_unique<runtime::Engine>(std::move(s));
        content::registerAll(engine_->resources(), engine_->scenes());
    }
    void TearDown() override {
        engine_.reset();
        reset();
    }
    static void reset() {
        GameContext::reset();
        TapToStartGate::resetStatics();
        GameEngine::resetStatics();
        TycoonSceneController::resetStatics();
        AdManager::resetStatics();
    }

    // A stored profile with this balance.
    void profile(int coin) {
        Player p;
        p.coin = coin;
        p.lastEnergySpendDate = kStart.toText();
        DataController<Player>::SaveData(*store_, Constants::PLAYER_INFO, p);
    }
    void farmLevel(int farmId, int level) {
        store_->setString(TrainingFarmInfo::keyOf(farmId),
                          "{\"TrainingFarmID\":" + std::to_string(farmId) +
                              ",\"TycoonLevel\":" + std::to_string(level) + "}");
    }
    void collectedAt(int tycoonId, host::DateTime when) {
        store_->setString(TycoonInfo::keyOf(tycoonId), "{\"TycoonID\":" + std::to_string(tycoonId) +
                                                           ",\"LastCollectDate\":\"" +
                                                           when.toText() + "\"}");
    }

    // Loads the scene; its farms show their buildings in the first frame, and those start
    // and earn in the second.
    void boot() {
        ASSERT_TRUE(engine_->loadSceneNow(Constants::SCENES::TYCOON_PLAY));
        frames(2);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            engine_->runFrame(kFrame);
            clock_->advance(kFrame);
        }
    }

    host::GameObject& object(const std::string& path) {
        auto all = engine_->findAll(path);
        EXPECT_EQ(all.size(), 1u) << path;
        return *all.front();
    }
    bool shown(const std::string& path) { return object(path).activeInHierarchy(); }
    std::string text(const std::string& path) {
        return object(path).getComponent<host::Text>()->text;
    }
    host::Button& button(const std::string& path) {
        return *object(path).getComponent<host::Button>();
    }
    TycoonSceneController& scene() {
        return *object("TycoonSceneController").getComponent<TycoonSceneController>();
    }
    TycoonController& building(const std::string& path) {
        return *object(path).getComponent<TycoonController>();
    }
    TrainingFarmController& farm(const std::string& name) {
        return *object(name).getComponent<TrainingFarmController>();
    }

    // A finger's press and release at a reference-space point.
    void pressAt(host::Vec2 p) {
        engine_->input().setPointer(true, p);
        frames(1);
        engine_->input().setPointer(false, p);
        frames(1);
    }
    host::Vec2 screenOf(host::Vec3 world) {
        const host::Vec3 s = engine_->mainCamera()->worldToScreenPoint(world);
        return {s.x, s.y};
    }
    // Taps a building where it shows in the main camera.
    void tapBuilding(const std::string& path) { pressAt(screenOf(object(path).position())); }
    void tapButton(const std::string& path) {
        pressAt(object(path).getComponent<host::UiRect>()->worldRect().center());
    }
    // A loaded rewarded ad, ready to be shown.
    void loadRewardedAd() {
        ASSERT_FALSE(net_.rewarded.empty());
        net_.rewarded.back()->finishLoad();
        frames(1);
    }

    runtime::ScriptedAdNetwork net_;
    runtime::MemoryStore* store_ = nullptr;
    runtime::ManualClock* clock_ = nullptr;
    runtime::CapturingLog* log_ = nullptr;
    std::unique_ptr<runtime::Engine> engine_;
};

}  // namespace farmtest
