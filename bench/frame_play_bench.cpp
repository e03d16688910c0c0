// One headless frame during play on the largest course the generator can lay out (hard mode,
// 58 body pieces and a corner before each: 119 pieces, every body type in turn), with the
// autopilot rolling the ball through it. The autopilot's own share is measured apart.
#include "app/bot/course_sweep.h"
#include "game/course/level_info.h"
#include "game/flow/game_engine.h"
#include "game/state/constants.h"
#include "runtime/engine.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

namespace G = Constants::GROUND_TYPE;

constexpr int kLevel = 500;

// The pattern: start, first corner, then 58 times a corner and a body piece, turning each time.
std::vector<FloorInfo> largestCourse() {
    static const char* const kBodies[] = {G::SIMPLE_1_GROUND,       G::SIMPLE_2_GROUND,
                                          G::SIMPLE_3_GROUND,       G::SIMPLE_4_GROUND,
                                          G::TIGHT_GROUND,          G::SIMPLE_OBSTACLE_GROUND,
                                          G::WALL_GROUND,           G::ROTATING_WALL_GROUND,
                                          G::SCALABLE_GROUND,       G::PUSHER_GROUND,
                                          G::BROKEN_GROUND,         G::ROTATOR_GROUND,
                                          G::PENDULUM_GROUND,       G::DOUBLE_PENDULUM_GROUND,
                                          G::SIMPLE_RAMP_GROUND,    G::VERTICAL_PUSHER_GROUND,
                                          G::LINE_DESTROYER_GROUND, G::PLUS_ROTATOR_GROUND,
                                          G::LINE_ROTATOR_GROUND};
    std::vector<FloorInfo> out;
    auto add = [&](const char* type, float x, float z, float yaw) {
        out.push_back({type, {x, -24.5f, z}, {0.0f, yaw, 0.0f}});
    };
    add(G::START_GROUND, 0, 0, 0);
    add(G::CORNER_GROUND, 8, 0, 0);
    float x = 8, z = 0;
    int previous = 1;
    for (int i = 0; i < 58; ++i) {
        const int d = previous == 1 ? 2 : 1;
        (previous == 1 ? x : z) += 6.0f;
        add(G::CORNER_GROUND, x, z, 0);
        (d == 1 ? x : z) += 6.0f;
        add(kBodies[i % 19], x, z, d == 2 ? 90.0f : 0.0f);
        previous = d;
    }
    (previous == 1 ? x : z) += 6.0f;
    add(G::FINISH_GROUND, x, z, 0);
    return out;
}

struct LargestCourse {
    bot::SweepScene scene{5};
    LargestCourse() {
        LevelInfo::updateLevelPatterns(scene.engine(), Constants::HARD_LEVEL, kLevel,
                                       largestCourse());
        scene.goTo(Constants::HARD_LEVEL, kLevel);
    }
};

void BM_PlayFrameLargestCourse(benchmark::State& state) {
    LargestCourse course;
    runtime::Engine& engine = course.scene.engine();
    bot::Autopilot pilot(engine);
    for (auto _ : state) {
        engine.input().setJoystick(pilot.steer());
        engine.runFrame(1.0f / 60.0f);
    }
    state.counters["pieces"] = static_cast<double>(course.scene.courseTypes().size());
    state.counters["objects"] = static_cast<double>(engine.stats().objects);
}
BENCHMARK(BM_PlayFrameLargestCourse)->Iterations(3000)->Unit(benchmark::kMicrosecond);

void BM_AutopilotSteerLargestCourse(benchmark::State& state) {
    LargestCourse course;
    runtime::Engine& engine = course.scene.engine();
    bot::Autopilot pilot(engine);
    for (auto _ : state) benchmark::DoNotOptimize(pilot.steer());
}
BENCHMARK(BM_AutopilotSteerLargestCourse)->Unit(benchmark::kMicrosecond);

}  // namespace
