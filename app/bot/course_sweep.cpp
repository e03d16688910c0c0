#include "app/bot/course_sweep.h"

#include "content/content.h"
#include "content/tap_to_start_gate.h"
#include "game/challenge/level_service.h"
#include "game/flow/game_engine.h"
#include "game/play/big_small_wall_obstacle.h"
#include "game/play/bounce.h"
#include "game/play/broken_ground.h"
#include "game/play/ground_movement.h"
#include "game/play/ground_rotational_movement.h"
#include "game/play/line_ramp.h"
#include "game/play/pendulum.h"
#include "game/play/rotator.h"
#include "game/state/constants.h"
#include "game/state/game_context.h"
#include "runtime/engine.h"
#include "runtime/memory_store.h"
#include "runtime/seeded_random.h"
#include "runtime/testing/manual_clock.h"

namespace bot {

namespace {

constexpr float kFrame = 1.0f / 60.0f;

struct Silent final : host::Log {
    void write(host::LogLevel level, std::string_view message) override {
        if (level == host::LogLevel::Error) lastError = std::string(message);
    }
    std::string lastError;
};

GameEngine* gameOf(runtime::Engine& engine) {
    host::GameObject* manager = engine.findWithTag(Constants::TAGS::GAME_MANAGER);
    return manager ? manager->getComponent<GameEngine>() : nullptr;
}

}  // namespace

void switchOffObstacles(host::GameObject& root) {
    auto off = [](host::Component* c) {
        if (c) c->setEnabled(false);
    };
    std::vector<host::GameObject*> stack{&root};
    while (!stack.empty()) {
        host::GameObject* o = stack.back();
        stack.pop_back();
        for (std::size_t i = 0; i < o->childCount(); ++i) stack.push_back(o->child(i));
        off(o->getComponent<Rotator>());
        off(o->getComponent<GroundRotationalMovement>());
        off(o->getComponent<Pendulum>());
        off(o->getComponent<GroundMovement>());
        off(o->getComponent<BigSmallWallObstacle>());
        off(o->getComponent<BrokenGround>());
        // Contact reactions reach a component whether it is enabled or not: these lose
        // their push instead.
        if (auto* b = o->getComponent<Bounce>()) b->force = 0.0f;
        if (auto* r = o->getComponent<LineRamp>()) r->RampPower = 0.0f;
    }
}

void resetGameStatics() {
    GameContext::reset();
    TapToStartGate::resetStatics();
    GameEngine::resetStatics();
    LevelService::resetStatics();
}

SweepScene::SweepScene(std::uint64_t seed, Skill skill, Steering steering) {
    resetGameStatics();
    runtime::EngineServices s;
    s.store = std::make_unique<runtime::MemoryStore>();
    s.clock = std::make_unique<runtime::ManualClock>(
        host::DateTime::fromFields(2025, 3, 1, 10, 0, 0).value());
    s.random = std::make_unique<runtime::SeededRandom>(seed);
    s.log = std::make_unique<Silent>();
    engine_ = std::make_unique<runtime::Engine>(std::move(s));
    content::registerAll(engine_->resources(), engine_->scenes());
    engine_->loadSceneNow(Constants::SCENES::ART_T);
    engine_->runFrame(kFrame);
    runner_ = std::make_unique<BotRunner>(
        *engine_,
        [this](host::Vec2 stick) {
            engine_->input().setJoystick(stick);
            engine_->runFrame(kFrame);
            // A death rebuilds the course at once: its new pieces are switched off too.
            if (obstaclesOff_)
                if (host::GameObject* course = engine_->find("dynamicLevel"))
                    switchOffObstacles(*course);
        },
        skill, seed, steering);
}

SweepScene::~SweepScene() {
    runner_.reset();
    engine_.reset();
    resetGameStatics();
}

void SweepScene::goTo(int levelMode, int level) {
    GameEngine* game = gameOf(*engine_);
    if (!game) return;
    GameContext::levelMode = levelMode;
    if (levelMode == Constants::HARD_LEVEL)
        GameEngine::playerInfo.hardLevel = level;
    else
        GameEngine::playerInfo.level = level;
    game->StartGame();
    engine_->runFrame(kFrame);
}

std::vector<std::string> SweepScene::courseTypes() {
    std::vector<std::string> out;
    if (host::GameObject* course = engine_->find("dynamicLevel"))
        for (std::size_t i = 0; i < course->childCount(); ++i)
            if (!course->child(i)->destroyPending()) out.push_back(course->child(i)->name());
    return out;
}

LevelOutcome SweepScene::play(const SweepCase& c, const SweepOptions& options) {
    LevelOutcome out;
    out.level = c;
    goTo(c.levelMode, c.level);
    out.course = courseTypes();
    obstaclesOff_ = !options.obstacles;
    if (obstaclesOff_)
        if (host::GameObject* course = engine_->find("dynamicLevel")) switchOffObstacles(*course);
    for (int i = 0; i < options.attempts; ++i) {
        out.runs.push_back(runner_->playRun(options.timeLimit));
        if (out.runs.back().result == "passed" || out.runs.back().result == "no run") break;
    }
    return out;
}

RunRecord SweepScene::playNext(double timeLimit) { return runner_->playRun(timeLimit); }

std::vector<LevelOutcome> sweep(const std::vector<SweepCase>& cases, const SweepOptions& options) {
    std::vector<LevelOutcome> out;
    for (const SweepCase& c : cases) {
        SweepScene scene(c.seed, options.skill, options.steering);
        out.push_back(scene.play(c, options));
    }
    return out;
}

std::vector<SweepCase> levelCases(int normalLast, int hardLast,
                                  const std::vector<std::uint64_t>& seeds) {
    std::vector<SweepCase> out;
    for (std::uint64_t seed : seeds) {
        for (int l = 1; l <= normalLast; ++l) out.push_back({Constants::NORMAL_LEVEL, l, seed});
        for (int h = 1; h <= hardLast; ++h) out.push_back({Constants::HARD_LEVEL, h, seed});
    }
    return out;
}

}  // namespace bot
