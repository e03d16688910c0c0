// Course building: generating, placing and storing the largest course (119 pieces: hard
// mode, 58 body pieces, every one a turn), and rebuilding it from its stored record, as
// every run start after a death does. Target: well under a millisecond each.
#include "content/floors.h"
#include "game/course/level_generator.h"
#include "game/course/level_info.h"
#include "game/state/constants.h"
#include "host/random.h"
#include "runtime/engine.h"
#include "runtime/memory_store.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int kHard = Constants::HARD_LEVEL;
constexpr int kLargestLevel = 408;  // 31 to 58 body pieces, 19 types

// Draws the longest chain that turns at every body piece, cycling through the pool.
class ZigzagRandom final : public host::Random {
public:
    int range(int minInclusive, int maxExclusive) override {
        if (minInclusive == 1 && maxExclusive == 3) return (turn_++ % 2 == 0) ? 2 : 1;
        if (minInclusive == 0) return maxExclusive > 0 ? type_++ % maxExclusive : 0;
        turn_ = 0;
        return maxExclusive - 1;  // the body length: the longest allowed
    }
    float range(float minInclusive, float /*maxInclusive*/) override { return minInclusive; }

private:
    int turn_ = 0;
    int type_ = 0;
};

struct Scene {
    Scene() {
        runtime::EngineServices s;
        s.store = std::make_unique<runtime::MemoryStore>();
        s.random = std::make_unique<ZigzagRandom>();
        engine = std::make_unique<runtime::Engine>(std::move(s));
        host::GameObject& manager = engine->createObject("GameManager");
        generator = &manager.addComponent<LevelGenerator>();
        content::setUpLevelGenerator(*generator, engine->resources());
    }
    // Runs the end of a frame, where the pieces of the previous course go.
    void flush() { engine->runFrame(1.0f / 60.0f); }

    std::unique_ptr<runtime::Engine> engine;
    LevelGenerator* generator = nullptr;
};

void BM_GenerateLargestCourse(benchmark::State& state) {
    Scene scene;
    for (auto _ : state) {
        scene.generator->generateRandomLevel(kHard, kLargestLevel);
        state.PauseTiming();
        scene.flush();
        state.ResumeTiming();
    }
    const auto stored = LevelInfo::getLevelPatterns(*scene.engine, kHard, kLargestLevel);
    if (!stored || stored->size() != 119) state.SkipWithError("not the largest course");
    state.SetItemsProcessed(state.iterations() * 119);
}
BENCHMARK(BM_GenerateLargestCourse)->Unit(benchmark::kMicrosecond);

void BM_RebuildLargestCourseFromStoredPattern(benchmark::State& state) {
    Scene scene;
    scene.generator->generateRandomLevel(kHard, kLargestLevel);
    scene.flush();
    for (auto _ : state) {
        // Reads the record, decodes it, checks every type and places every piece.
        scene.generator->getLevel(kHard, kLargestLevel);
        state.PauseTiming();
        scene.flush();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * 119);
}
BENCHMARK(BM_RebuildLargestCourseFromStoredPattern)->Unit(benchmark::kMicrosecond);

}  // namespace
