// One frame of a busy scene: 2,000 objects, each with a component that works every frame,
// and no physics simulation, so the figure is the object system's own cost.
#include "host/world.h"
#include "runtime/engine.h"
#include "runtime/testing/null_physics.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// A spinning pickup: the typical small per-frame component.
class Spinner : public host::Component {
public:
    void update() override {
        angle += 90.0f * world().time().deltaTime();
        gameObject().setLocalEulerAngles({0.0f, angle, 0.0f});
    }
    float angle = 0.0f;
};

runtime::EngineServices quietServices() {
    runtime::EngineServices s;
    s.physics = std::make_unique<runtime::NullPhysics>();
    return s;
}

void BM_FrameWithObjects(benchmark::State& state) {
    runtime::Engine engine(quietServices());
    const auto count = static_cast<int>(state.range(0));
    auto& course = engine.createObject("Course");
    for (int i = 0; i < count; ++i) {
        auto& o = engine.createObject("Coin", &course);
        o.setLocalPosition({0.0f, 1.0f, static_cast<float>(i)});
        o.addComponent<Spinner>();
    }
    engine.runFrame(1.0f / 60.0f);  // starts
    for (auto _ : state) engine.runFrame(1.0f / 60.0f);
    state.SetItemsProcessed(state.iterations() * count);
    state.counters["objects"] = static_cast<double>(engine.stats().objects);
}
BENCHMARK(BM_FrameWithObjects)->Arg(2000)->Unit(benchmark::kMicrosecond);

// Building and tearing down the same scene through a scene load.
void BM_SceneLoad(benchmark::State& state) {
    runtime::Engine engine(quietServices());
    const auto count = static_cast<int>(state.range(0));
    engine.scenes().add("Level", [count](host::World& w) {
        auto& course = w.createObject("Course");
        for (int i = 0; i < count; ++i) w.createObject("Coin", &course).addComponent<Spinner>();
    });
    for (auto _ : state) engine.loadSceneNow("Level");
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_SceneLoad)->Arg(2000)->Unit(benchmark::kMicrosecond);

}  // namespace
