// A fresh process running the main scene: an engine over an in-memory store, a manual wall
// clock and a seeded random source, with the game's content registered. Tests may fill the
// store before `boot` loads "ART_T" and runs its first frame.
#pragma once

#include "content/content.h"
#include "content/tap_to_start_gate.h"
#include "game/challenge/challenge_level_controller.h"
#include "game/challenge/level_service.h"
#include "game/farm/tycoon_scene_controller.h"
#include "game/flow/game_engine.h"
#include "game/state/game_context.h"
#include "host/log.h"
#include "host/ui.h"
#include "runtime/testing/capturing_log.h"
#include "runtime/engine.h"
#include "runtime/memory_store.h"
#include "runtime/seeded_random.h"
#include "runtime/testing/manual_clock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace testing_support {

using CapturingLog = runtime::CapturingLog;

inline constexpr float kFrame = 1.0f / 60.0f;

class MainSceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        resetClassState();
        runtime::EngineServices s;
        std::unique_ptr<host::Store> store = makeStore();
        store_ = dynamic_cast<runtime::MemoryStore*>(store.get());
        s.store = std::move(store);
        auto clock = std::make_unique<runtime::ManualClock>(
            host::DateTime::fromFields(2025, 3, 1, 10, 0, 0).value());
        clock_ = clock.get();
        s.clock = std::move(clock);
        s.random = std::make_unique<runtime::SeededRandom>(seed_);
        auto log = std::make_unique<CapturingLog>();
        log_ = log.get();
        s.log = std::move(log);
        engine_ = std::make_unique<runtime::Engine>(std::move(s));
        content::registerAll(engine_->resources(), engine_->scenes());
    }
    // The store the engine runs on; a test may put a store of its own in its place (store_
    // is then null).
    virtual std::unique_ptr<host::Store> makeStore() {
        return std::make_unique<runtime::MemoryStore>();
    }
    void TearDown() override {
        engine_.reset();
        resetClassState();
    }
    static void resetClassState() {
        GameContext::reset();
        TapToStartGate::resetStatics();
        GameEngine::resetStatics();
        LevelService::resetStatics();
        TycoonSceneController::resetStatics();
        ChallengeLevelController::resetStatics();
    }

    // Loads the main scene and runs its first frame (start-up happens there).
    void boot() {
        ASSERT_TRUE(engine_->loadSceneNow("ART_T"));
        frames(1);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) engine_->runFrame(kFrame);
    }

    GameEngine& game() {
        host::GameObject* manager = engine_->findWithTag("GameManager");
        EXPECT_NE(manager, nullptr);
        return *manager->getComponent<GameEngine>();
    }
    // The one object of that name, shown or not.
    host::GameObject& object(const std::string& name) {
        auto all = engine_->findAll(name);
        EXPECT_EQ(all.size(), 1u) << name;
        return *all.front();
    }
    bool shown(const std::string& name) { return object(name).activeInHierarchy(); }
    std::string text(const std::string& name) {
        return object(name).getComponent<host::Text>()->text;
    }
    host::GameObject& ball() { return *game().PlayerObject.get(); }

    // The course as it stands: each piece's template name and world placement, in build
    // order (the pieces still waiting for their end-of-frame removal left out).
    struct Piece {
        std::string type;
        host::Vec3 position;
        host::Vec3 forward;
    };
    std::vector<Piece> course() {
        std::vector<Piece> out;
        host::GameObject& parent = object("dynamicLevel");
        for (std::size_t i = 0; i < parent.childCount(); ++i) {
            host::GameObject* piece = parent.child(i);
            if (!piece->destroyPending())
                out.push_back({piece->name(), piece->position(), piece->forward()});
        }
        return out;
    }
    // Same pieces in the same places, up to the rounding of the course parent's turns.
    static void expectSameCourse(const std::vector<Piece>& a, const std::vector<Piece>& b) {
        ASSERT_EQ(a.size(), b.size());
        for (std::size_t i = 0; i < a.size(); ++i) {
            SCOPED_TRACE(testing::Message() << "piece " << i << " " << a[i].type);
            EXPECT_EQ(a[i].type, b[i].type);
            for (int k = 0; k < 3; ++k) {
                EXPECT_NEAR(a[i].position[k], b[i].position[k], 1e-4f);
                EXPECT_NEAR(a[i].forward[k], b[i].forward[k], 1e-5f);
            }
        }
    }

    // Ends the current run as the ball would.
    void die() {
        GameEngine::isDied = true;
        game().FinishGame();
    }
    void pass() {
        GameEngine::isDied = false;
        game().FinishGame();
    }

    std::uint64_t seed_ = 7;
    runtime::MemoryStore* store_ = nullptr;
    runtime::ManualClock* clock_ = nullptr;
    CapturingLog* log_ = nullptr;
    std::unique_ptr<runtime::Engine> engine_;
};

}  // namespace testing_support
