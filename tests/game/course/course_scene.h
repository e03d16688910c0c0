// A main scene reduced to the course generator, for the course tests: a "GameManager" object
// with a LevelGenerator set up with the game's floor templates, over an in-memory store, a
// log that keeps its lines, and a chosen random source. Every case starts with the launch
// state of the class-level fields.
#pragma once

#include "content/floors.h"
#include "content/tap_to_start_gate.h"
#include "game/course/level_generator.h"
#include "game/course/level_info.h"
#include "game/flow/game_engine.h"
#include "game/state/constants.h"
#include "game/state/game_context.h"
#include "host/log.h"
#include "runtime/testing/capturing_log.h"
#include "runtime/engine.h"
#include "runtime/memory_store.h"
#include "runtime/seeded_random.h"
#include "runtime/testing/null_physics.h"
#include "runtime/testing/scripted_random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace coursetest {

using CapturingLog = runtime::CapturingLog;

class CourseScene : public ::testing::Test {
protected:
    void SetUp() override {
        GameContext::reset();
        TapToStartGate::resetStatics();
        GameEngine::resetStatics();
    }
    void TearDown() override {
        GameContext::reset();
        TapToStartGate::resetStatics();
        GameEngine::resetStatics();
    }

    // Without physics the scene runs on a backend that simulates nothing (fast); with it,
    // on the game's own.
    void makeScene(std::unique_ptr<host::Random> random, bool withPhysics = false) {
        runtime::EngineServices s;
        auto store = std::make_unique<runtime::MemoryStore>();
        store_ = store.get();
        s.store = std::move(store);
        auto log = std::make_unique<CapturingLog>();
        log_ = log.get();
        s.log = std::move(log);
        s.random = std::move(random);
        if (!withPhysics) s.physics = std::make_unique<runtime::NullPhysics>();
        engine_ = std::make_unique<runtime::Engine>(std::move(s));
        host::GameObject& manager = engine_->createObject("GameManager");
        manager.setTag(Constants::TAGS::GAME_MANAGER);
        generator_ = &manager.addComponent<LevelGenerator>();
        content::setUpLevelGenerator(*generator_, engine_->resources());
    }
    runtime::ScriptedRandom& scripted(bool withPhysics = false) {
        auto r = std::make_unique<runtime::ScriptedRandom>();
        runtime::ScriptedRandom& ref = *r;
        makeScene(std::move(r), withPhysics);
        return ref;
    }
    void seeded(std::uint64_t seed) { makeScene(std::make_unique<runtime::SeededRandom>(seed)); }

    // The mode and the profile's counter that the next build reads.
    static void setLevel(int mode, int level) {
        GameContext::levelMode = mode;
        if (mode == Constants::HARD_LEVEL)
            GameEngine::playerInfo.hardLevel = level;
        else
            GameEngine::playerInfo.level = level;
    }

    // The pieces of the current course (those not already on their way out).
    std::vector<host::GameObject*> pieces() const {
        std::vector<host::GameObject*> out;
        host::GameObject* parent = generator_->dynamicLevel.get();
        for (std::size_t i = 0; parent && i < parent->childCount(); ++i)
            if (!parent->child(i)->destroyPending()) out.push_back(parent->child(i));
        return out;
    }
    std::vector<FloorInfo> stored(int mode, int level) const {
        auto p = LevelInfo::getLevelPatterns(*engine_, mode, level);
        return p ? *p : std::vector<FloorInfo>{};
    }
    // One frame: the end of it removes the pieces of replaced courses.
    void flushFrame() { engine_->runFrame(1.0f / 60.0f); }

    runtime::MemoryStore* store_ = nullptr;
    CapturingLog* log_ = nullptr;
    std::unique_ptr<runtime::Engine> engine_;
    LevelGenerator* generator_ = nullptr;
};

}  // namespace coursetest
