// Cost of one physics step on a course-sized scene: 300 static floor boxes and one ball
// rolling across them, run through the engine's frame loop with nothing else in the scene.
#include "host/physics.h"
#include "runtime/engine.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

constexpr float kFrame = 1.0f / 60.0f;

void BM_PhysicsStep300StaticBoxesOneRollingBall(benchmark::State& state) {
    runtime::Engine engine;
    // A 15 x 20 grid of 2 x 1 x 2 tiles, tops at y = 0, each one its own static object.
    for (int x = 0; x < 15; ++x) {
        for (int z = 0; z < 20; ++z) {
            host::GameObject& tile = engine.createObject("Tile");
            tile.setPosition({x * 2.0f - 14.0f, -0.5f, z * 2.0f});
            tile.addComponent<host::BoxCollider>().size = {2.0f, 1.0f, 2.0f};
        }
    }
    host::GameObject& ball = engine.createObject("Ball");
    ball.addComponent<host::SphereCollider>().radius = 0.5f;
    auto& body = ball.addComponent<host::RigidBody>();
    auto restart = [&] {
        ball.setPosition({0.3f, 0.5f, 0.0f});
        body.setVelocity({0.5f, 0.0f, 5.0f});
    };
    restart();
    engine.runFrame(kFrame);

    int frames = 0;
    for (auto _ : state) {
        // The ball crosses the 40-unit grid in about 8 s; bring it back before the end.
        if (++frames % 420 == 0) restart();
        engine.runFrame(kFrame);
    }
    benchmark::DoNotOptimize(ball.position());
    // One fixed step per 1/60 s frame, so the time per iteration is the time per step.
    state.counters["stepsPerFrame"] =
        static_cast<double>(engine.stats().fixedSteps) / static_cast<double>(frames + 1);
}
BENCHMARK(BM_PhysicsStep300StaticBoxesOneRollingBall)->Unit(benchmark::kMicrosecond);

// A course rebuild: the first step after 300 new static boxes were registered builds their
// Bullet bodies. Only that frame is timed; making and destroying the objects is not.
void BM_FirstStepAfterAdding300Boxes(benchmark::State& state) {
    runtime::Engine engine;
    std::vector<host::GameObject*> tiles;
    for (auto _ : state) {
        state.PauseTiming();
        for (host::GameObject* t : tiles) engine.destroy(*t);
        engine.runFrame(kFrame);  // destruction happens at the end of this frame
        tiles.clear();
        for (int i = 0; i < 300; ++i) {
            host::GameObject& tile = engine.createObject("Tile");
            tile.setPosition({(i % 15) * 2.0f, -0.5f, (i / 15) * 2.0f});
            tile.addComponent<host::BoxCollider>().size = {2.0f, 1.0f, 2.0f};
            tiles.push_back(&tile);
        }
        state.ResumeTiming();
        engine.runFrame(kFrame);
    }
}
BENCHMARK(BM_FirstStepAfterAdding300Boxes)->Unit(benchmark::kMicrosecond);

// A long course's worth of static boxes in a line, as a stored course lays them: the first
// step builds every body. The time per box should stay flat as the line grows.
void BM_FirstStepAfterAddingBoxesInALine(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        auto engine = std::make_unique<runtime::Engine>();
        for (int i = 0; i < n; ++i) {
            host::GameObject& piece = engine->createObject("Piece");
            piece.setPosition({6.0f * static_cast<float>(i), -24.5f, 0.0f});
            piece.addComponent<host::BoxCollider>().size = {6.0f, 49.0f, 6.0f};
        }
        state.ResumeTiming();
        engine->runFrame(kFrame);
        state.PauseTiming();
        engine.reset();
        state.ResumeTiming();
    }
    state.counters["us_per_box"] =
        benchmark::Counter(static_cast<double>(n), benchmark::Counter::kIsIterationInvariantRate |
                                                       benchmark::Counter::kInvert);
}
BENCHMARK(BM_FirstStepAfterAddingBoxesInALine)
    ->Arg(500)
    ->Arg(2000)
    ->Arg(8000)
    ->Unit(benchmark::kMillisecond);

// Clearing such a line again (destroying every piece, as a course rebuild does).
void BM_ClearBoxesInALine(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        auto engine = std::make_unique<runtime::Engine>();
        std::vector<host::GameObject*> pieces;
        for (int i = 0; i < n; ++i) {
            host::GameObject& piece = engine->createObject("Piece");
            piece.setPosition({6.0f * static_cast<float>(i), -24.5f, 0.0f});
            piece.addComponent<host::BoxCollider>().size = {6.0f, 49.0f, 6.0f};
            pieces.push_back(&piece);
        }
        engine->runFrame(kFrame);
        state.ResumeTiming();
        for (host::GameObject* p : pieces) engine->destroy(*p);
        engine->runFrame(kFrame);
        engine->runFrame(kFrame);
        state.PauseTiming();
        engine.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ClearBoxesInALine)->Arg(500)->Arg(2000)->Arg(8000)->Unit(benchmark::kMillisecond);

}  // namespace
