// The desktop front-end's cost on this machine's renderer (offscreen, 540 x 960): a whole
// frame of the main scene (game, physics, 3-D view with shadows, UI, present) on the first
// normal level and on the longest normal and hard courses, and start-up to the first picture. Peak
// resident memory is reported as a counter (MB).
#include "app/desktop/desktop_window.h"
#include "app/desktop/game_view.h"
#include "app/replay/ghost.h"
#include "app/replay/recorder.h"
#include "app/replay/shelf.h"
#include "content/content.h"
#include "content/tap_to_start_gate.h"
#include "game/farm/farm_records.h"
#include "game/state/constants.h"
#include "game/state/data_controller.h"
#include "game/state/game_context.h"
#include "game/state/player.h"
#include "runtime/engine.h"

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

namespace {

double peakResidentMb() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_maxrss) / 1024.0;
}

struct Session {
    std::unique_ptr<desktop::DesktopWindow> window;
    std::unique_ptr<runtime::Engine> engine;
    std::unique_ptr<desktop::GameView> view;

    // The main scene at `level` of `mode`, started, the ball pushed forward; or another
    // scene, over a store that `prepare` fills.
    bool open(int mode, int level, std::string& error, const char* scene = nullptr,
              const std::function<void(runtime::Engine&)>& prepare = {}) {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        desktop::WindowOptions options;
        options.vsync = false;
        window = desktop::DesktopWindow::open(options, error);
        if (!window) return false;
        engine = std::make_unique<runtime::Engine>();
        content::registerAll(engine->resources(), engine->scenes());
        Player p;
        p.level = mode == Constants::NORMAL_LEVEL ? level : 21;
        p.hardLevel = mode == Constants::HARD_LEVEL ? level : 1;
        DataController<Player>::SaveData(engine->store(), Constants::PLAYER_INFO, p);
        if (prepare) prepare(*engine);
        GameContext::reset();
        TapToStartGate::resetStatics();
        GameContext::levelMode = mode;
        view = std::make_unique<desktop::GameView>(*window);
        engine->setRenderCallback([this] { view->draw(*engine); });
        if (!engine->loadSceneNow(scene ? scene : content::startScene())) {
            error = "no start scene";
            return false;
        }
        return true;
    }
    void frame() {
        engine->runFrame(1.0f / 60.0f);
        window->present();
    }
    void start() {
        for (host::GameObject* o : engine->findAll("TapToStartBtn"))
            if (auto* b = o->getComponent<host::Button>()) b->click();
        engine->input().setJoystick({0.3f, 1.0f});
    }
    ~Session() {
        view.reset();
        engine.reset();
        window.reset();
        GameContext::reset();
        TapToStartGate::resetStatics();
    }
};

// Opens the session as Session::open does, or marks the benchmark skipped with the reason.
bool openOrSkip(benchmark::State& state, Session& s, int mode, int level,
                const char* scene = nullptr,
                const std::function<void(runtime::Engine&)>& prepare = {}) {
    std::string error;
    if (s.open(mode, level, error, scene, prepare)) return true;
    state.SkipWithError(error.c_str());
    return false;
}

void BM_DesktopFrame(benchmark::State& state) {
    const int mode = static_cast<int>(state.range(0));
    const int level = static_cast<int>(state.range(1));
    Session s;
    if (!openOrSkip(state, s, mode, level)) return;
    s.start();
    for (int i = 0; i < 30; ++i) s.frame();  // shaders compiled, caches warm
    for (auto _ : state) s.frame();
    state.counters["objects"] = static_cast<double>(s.engine->stats().objects);
    state.counters["peak_rss_mb"] = peakResidentMb();
}
BENCHMARK(BM_DesktopFrame)
    ->ArgNames({"hard", "level"})
    ->Args({Constants::NORMAL_LEVEL, 1})
    ->Args({Constants::NORMAL_LEVEL, 360})
    ->Args({Constants::HARD_LEVEL, 400})
    ->Unit(benchmark::kMillisecond)
    ->MinTime(3.0);

// The main menu on the first level, without and with the ball shop open: the shop's frame
// adds its panel and the second camera drawing the turning ball into the panel's view
// (shop=2: the shop open with that camera off, for the camera's own share).
void BM_DesktopFrameShop(benchmark::State& state) {
    const int shop = static_cast<int>(state.range(0));
    Session s;
    if (!openOrSkip(state, s, Constants::NORMAL_LEVEL, 1)) return;
    s.frame();
    if (shop > 0)
        for (host::GameObject* o : s.engine->findAll("OpenNewShopPanelBtn"))
            if (auto* b = o->getComponent<host::Button>()) b->click();
    if (shop == 2)
        for (host::GameObject* o : s.engine->findAll("NewShopCanvasCamera")) o->setActive(false);
    for (int i = 0; i < 30; ++i) s.frame();
    for (auto _ : state) s.frame();
}
BENCHMARK(BM_DesktopFrameShop)
    ->ArgNames({"shop"})
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(3.0);

// The farm scene with every farm at level 10 and all its training balls rolling.
void BM_DesktopFarmFrame(benchmark::State& state) {
    Session s;
    const auto allTopLevel = [](runtime::Engine& e) {
        for (int farm = 1; farm <= 4; ++farm)
            TrainingFarmInfo::updateTrainingFarmLevel(e, farm, 10);
    };
    if (!openOrSkip(state, s, Constants::NORMAL_LEVEL, 1, Constants::SCENES::TYCOON_PLAY,
                    allTopLevel))
        return;
    for (int i = 0; i < 5 * 60; ++i) s.frame();  // every building has its three balls
    for (auto _ : state) s.frame();
    state.counters["objects"] = static_cast<double>(s.engine->stats().objects);
    state.counters["peak_rss_mb"] = peakResidentMb();
}
BENCHMARK(BM_DesktopFarmFrame)->Unit(benchmark::kMillisecond)->MinTime(3.0);

// A frame of the first level with a ghost racing beside the ball: the previous attempt,
// recorded in this session and kept as the game keeps it, raced after a fall as the window
// races it. What the ghost adds to a frame is a small part of it, below what two runs of the
// bench resolve on a busy host, so it is measured inside one: the frames take turns with the
// ghost shown and hidden (its object inactive, so nothing of it is drawn), and draw_us is the
// difference of their means (its draw and its share of the picture's presentation);
// update_us is the ghost's own update, timed each frame; path_ms the once-a-run work of
// playing its replay headless for its path, in the frame the retry begins. ghost_frames is
// the share of timed frames in which the ghost raced (1: all of them).
void BM_DesktopFrameGhost(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    const auto since = [](Clock::time_point t) {
        return std::chrono::duration<double>(Clock::now() - t).count();
    };
    Session s;
    if (!openOrSkip(state, s, Constants::NORMAL_LEVEL, 1)) return;
    runtime::Engine& e = *s.engine;
    replay::Recorder recorder(e);
    recorder.onFinished = [&e](const replay::Replay& r, const replay::Score& score) {
        replay::Shelf(e.store(), e.log()).keep(r, score);
    };
    replay::Ghosts ghosts(e, recorder);
    double path = 0.0;
    const auto frame = [&] {
        recorder.frame([&] { e.runFrame(1.0f / 60.0f); });
        const Clock::time_point t = Clock::now();
        ghosts.afterFrame();
        path = std::max(path, since(t));
        s.window->present();
    };
    frame();
    s.start();
    for (int i = 0; i < 150; ++i) frame();  // the first attempt rolls for a while...
    path = 0.0;
    if (host::GameObject* ball = e.find(Constants::PLAYER))
        if (host::GameObject* die = e.findWithTag(Constants::TAGS::DIE_AREA))
            ball->setPosition(die->position());
    for (int i = 0; i < 3; ++i) frame();  // ...and falls: the retry begins, its ghost with it
    s.start();
    for (int i = 0; i < 30; ++i) frame();
    const host::Ref<host::GameObject> ghost = e.find(replay::kGhostName);
    if (!ghosts.showing() || !ghost) {
        state.SkipWithError("the ghost is not where it should be");
        return;
    }
    double shown = 0.0, hidden = 0.0, update = 0.0;
    std::size_t frames = 0, racing = 0;
    for (auto _ : state) {
        for (const bool visible : {true, false}) {
            if (host::GameObject* g = ghost.get()) g->setActive(visible);
            const Clock::time_point t0 = Clock::now();
            recorder.frame([&] { e.runFrame(1.0f / 60.0f); });
            const Clock::time_point t1 = Clock::now();
            ghosts.afterFrame();
            const double own = since(t1);
            s.window->present();
            (visible ? shown : hidden) += since(t0) - own;
            update += own;
            ++frames;
            if (ghost.get() && ghosts.showing()) ++racing;
        }
    }
    const double half = static_cast<double>(frames) / 2.0;
    state.counters["shown_ms"] = shown / half * 1e3;
    state.counters["hidden_ms"] = hidden / half * 1e3;
    state.counters["draw_us"] = (shown - hidden) / half * 1e6;
    state.counters["update_us"] = update / static_cast<double>(frames) * 1e6;
    state.counters["path_ms"] = path * 1e3;
    state.counters["ghost_frames"] = static_cast<double>(racing) / static_cast<double>(frames);
}
BENCHMARK(BM_DesktopFrameGhost)->Unit(benchmark::kMillisecond)->MinTime(3.0);

// Window, GL context, engine, scene and the first frame drawn and shown.
void BM_DesktopFirstFrame(benchmark::State& state) {
    for (auto _ : state) {
        Session s;
        if (!openOrSkip(state, s, Constants::NORMAL_LEVEL, 1)) return;
        s.frame();
    }
    state.counters["peak_rss_mb"] = peakResidentMb();
}
BENCHMARK(BM_DesktopFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
