// One headless frame of the farm scene with every farm at level 10 and all its training
// balls rolling (game, physics, earnings, tap selection idle): the cost the farm adds to a
// frame without drawing.
#include "content/content.h"
#include "content/tap_to_start_gate.h"
#include "game/farm/farm_records.h"
#include "game/farm/tycoon_scene_controller.h"
#include "game/state/constants.h"
#include "game/state/data_controller.h"
#include "game/state/game_context.h"
#include "game/state/player.h"
#include "runtime/engine.h"
#include "runtime/testing/manual_clock.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

int liveBalls(runtime::Engine& engine) {
    int n = 0;
    for (host::GameObject* o : engine.findAll("TrainingBall"))
        if (o->activeInHierarchy() && !o->destroyPending()) ++n;
    return n;
}

void BM_FarmFrame(benchmark::State& state) {
    runtime::EngineServices s;
    s.clock = std::make_unique<runtime::ManualClock>(
        host::DateTime::fromFields(2026, 1, 1, 9, 0, 0).value());
    runtime::Engine engine(std::move(s));
    content::registerAll(engine.resources(), engine.scenes());
    Player p;
    p.coin = 1000;
    DataController<Player>::SaveData(engine.store(), Constants::PLAYER_INFO, p);
    for (int farm = 1; farm <= 4; ++farm)
        TrainingFarmInfo::updateTrainingFarmLevel(engine, farm, 10);
    GameContext::reset();
    TapToStartGate::resetStatics();
    engine.loadSceneNow(Constants::SCENES::TYCOON_PLAY);
    // Every building has made its three balls and they roll about.
    for (int i = 0; i < 5 * 60; ++i) engine.runFrame(1.0f / 60.0f);
    for (auto _ : state) engine.runFrame(1.0f / 60.0f);
    state.counters["balls"] = liveBalls(engine);
    state.counters["objects"] = static_cast<double>(engine.stats().objects);
    TycoonSceneController::resetStatics();
}
BENCHMARK(BM_FarmFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
