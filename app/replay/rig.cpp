#include "app/replay/rig.h"

#include "app/bot/bot_runner.h"
#include "app/bot/course_sweep.h"
#include "app/bot/challenge_runner.h"
#include "app/replay/recorder.h"
#include "content/content.h"
#include "content/tap_to_start_gate.h"
#include "game/challenge/level_service.h"
#include "game/flow/game_engine.h"
#include "game/state/constants.h"
#include "game/state/game_context.h"
#include "game/state/player.h"
#include "runtime/memory_store.h"
#include "runtime/seeded_random.h"
#include "runtime/testing/manual_clock.h"

#include <memory>

namespace replay {

namespace {

constexpr float kFrame = 1.0f / 60.0f;

struct Quiet final : host::Log {
    void write(host::LogLevel, std::string_view) override {}
};


// A fresh game with a recorder that collects every finished run.
struct Rig {
    std::unique_ptr<runtime::Engine> engine;
    std::unique_ptr<Recorder> recorder;
    std::vector<Replay> finished;
    float frameSeconds = kFrame;

    explicit Rig(std::uint64_t seed, std::uint8_t format = kFormat) {
        bot::resetGameStatics();
        runtime::EngineServices s;
        s.store = std::make_unique<runtime::MemoryStore>();
        s.clock = std::make_unique<runtime::ManualClock>(
            host::DateTime::fromFields(2026, 1, 1, 9, 0, 0).value());
        s.random = std::make_unique<runtime::SeededRandom>(seed);
        s.log = std::make_unique<Quiet>();
        engine = std::make_unique<runtime::Engine>(std::move(s));
        content::registerAll(engine->resources(), engine->scenes());
        recorder = std::make_unique<Recorder>(*engine, format);
        recorder->onFinished = [this](const Replay& r, const Score&) { finished.push_back(r); };
    }
    ~Rig() {
        recorder.reset();
        engine.reset();
        bot::resetGameStatics();
    }
    void frame(host::Vec2 stick) {
        engine->input().setJoystick(stick);
        engine->runFrame(frameSeconds);
        if (auto* clock = dynamic_cast<runtime::ManualClock*>(&engine->clock()))
            clock->advance(frameSeconds);
        recorder->afterFrame();
    }
};

}  // namespace

std::vector<Replay> recordLevel(int levelMode, int level, bot::Skill skill, std::uint64_t seed,
                                int runs, std::uint8_t format, float frameSeconds) {
    Rig rig(seed, format);
    rig.frameSeconds = frameSeconds;
    Player p;
    p.lastEnergySpendDate = "2026-01-01 09:00:00";
    if (levelMode == Constants::HARD_LEVEL) {
        p.level = 21;
        p.hardLevel = level;
    } else {
        p.level = level;
    }
    Player::updatePlayer(*rig.engine, p);
    GameContext::levelMode = levelMode;
    rig.engine->loadSceneNow("ART_T");
    rig.frame({0.0f, 0.0f});
    bot::BotRunner runner(*rig.engine, [&rig](host::Vec2 stick) { rig.frame(stick); }, skill, seed);
    for (int i = 0; i < runs; ++i) runner.playRun(60.0);
    return rig.finished;
}

std::vector<Replay> recordChallenge(int level, bot::Skill skill, std::uint64_t seed) {
    Rig rig(seed);
    Player p;
    p.lastEnergySpendDate = "2026-01-01 09:00:00";
    Player::updatePlayer(*rig.engine, p);
    rig.engine->loadSceneNow("ART_T");
    rig.frame({0.0f, 0.0f});
    bot::ChallengeRunner runner(*rig.engine, [&rig](host::Vec2 stick) { rig.frame(stick); }, skill,
                                seed, true);
    runner.play(level);
    std::vector<Replay> out;
    for (Replay& r : rig.finished)
        if (r.scene == Scene::Challenge) out.push_back(std::move(r));
    return out;
}

}  // namespace replay
