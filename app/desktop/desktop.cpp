// Section index: session (engine, store, window, sound); frames and pacing; keys;
// screenshots; runDesktop; command line.
#include "app/desktop/desktop.h"

#include "app/desktop/audio_mixer.h"
#include "app/desktop/desktop_input.h"
#include "app/desktop/desktop_window.h"
#include "app/desktop/game_view.h"
#include "app/desktop/ui_painter.h"
#include "app/driver/command_modules.h"
#include "app/driver/driver.h"
#include "app/headless/command_line.h"
#include "app/headless/stream_log.h"
#include "content/content.h"
#include "runtime/data_dir.h"
#include "runtime/engine.h"
#include "runtime/seeded_random.h"
#include "runtime/sqlite_store.h"
#include "runtime/system_clock.h"
#include "runtime/testing/manual_clock.h"

#include <SDL.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

namespace app {
namespace {

using SteadyClock = std::chrono::steady_clock;

// A slow frame is caught up with at most this many fixed steps; the rest of the time is
// dropped, so a long stall never snowballs into a longer one.
constexpr int kMaxCatchUpSteps = 5;
constexpr float kMaxFrameSeconds = kMaxCatchUpSteps * host::Time::kFixedDeltaTime;
constexpr double kTargetFrameSeconds = 1.0 / 60.0;

double secondsSince(SteadyClock::time_point t) {
    return std::chrono::duration<double>(SteadyClock::now() - t).count();
}

// ---- session -------------------------------------------------------------------------------

class DesktopSession final : public DriverHost {
public:
    DesktopSession(desktop::DesktopWindow& window, SteadyClock::time_point started)
        : window_(window), started_(started) {}
    ~DesktopSession() override { engine_.reset(); }

    bool open(const DesktopOptions& options, std::string& error) {
        const runtime::DataDirResult dir = runtime::prepareDataDir(options.dataDir);
        if (dir.path.empty()) {
            error = "no data folder: " + dir.error;
            return false;
        }
        dataDir_ = dir.path;
        exact_ = options.frames.has_value() || options.screenshotFile.has_value();
        scripted_ = options.script.has_value();

        runtime::EngineServices services;
        try {
            services.store = runtime::SqliteStore::open(dir.path, log_);
        } catch (const std::exception& e) {
            error = std::string("cannot open the store: ") + e.what();
            return false;
        }
        // A script's clock commands need a clock that moves only with the frames; so does an
        // exact run that must give the same picture each time.
        if (options.clock || scripted_ || exact_) {
            auto clock = std::make_unique<runtime::ManualClock>(
                options.clock.value_or(runtime::SystemClock().now()));
            manualClock_ = clock.get();
            services.clock = std::move(clock);
        } else {
            services.clock = std::make_unique<runtime::SystemClock>();
        }
        services.random = std::make_unique<runtime::SeededRandom>(options.seed);
        services.log = std::make_unique<ForwardingLog>(log_);
        // An exact run stays silent: it is for pictures and measurements.
        auto audio = std::make_unique<desktop::AudioMixer>(log_, !exact_);
        audio_ = audio.get();
        services.audio = std::move(audio);
        engine_ = std::make_unique<runtime::Engine>(std::move(services));
        engine_->setMaxFixedStepsPerFrame(kMaxCatchUpSteps);
        audio_->setMuted(engine_->store().getInt(kMutedKey, 0) != 0);

        content::registerAll(engine_->resources(), engine_->scenes());
        startScene_ = options.scene.value_or(content::startScene());
        view_ = std::make_unique<desktop::GameView>(window_);
        engine_->setRenderCallback([this] { draw(); });
        return true;
    }

    bool start(std::string& error) {
        if (engine_->loadSceneNow(startScene_)) return true;
        std::string known;
        for (const std::string& name : engine_->scenes().names())
            known += (known.empty() ? "" : ", ") + name;
        error = "unknown scene \"" + startScene_ + "\" (scenes: " + known + ")";
        return false;
    }

    // DriverHost: a script's frames are exact 1/60 s frames, drawn as they run.
    runtime::Engine& engine() override { return *engine_; }
    void runFrame() override { frame(host::Time::kFixedDeltaTime, false); }
    runtime::ManualClock* manualClock() override { return manualClock_; }
    void keepAlive(std::shared_ptr<void> helper) override { kept_.push_back(std::move(helper)); }

    // ---- frames and pacing -----------------------------------------------------------------

    // One frame: events, input, the engine's frame (which draws), the picture shown, and
    // (unless exact) a wait that holds the rate at 60 frames a second.
    void frame(float seconds, bool playerInput) {
        const SteadyClock::time_point begin = SteadyClock::now();
        pumpEvents(playerInput);
        if (playerInput) input_.applyTo(engine_->input());
        engine_->runFrame(seconds);
        if (manualClock_) manualClock_->advance(seconds);
        if (!quit_ || exact_) window_.present();
        const double spent = secondsSince(begin);
        if (frames_ == 0) firstFrameSeconds_ = secondsSince(started_);
        ++frames_;
        frameSecondsTotal_ += spent;
        frameSecondsMax_ = std::max(frameSecondsMax_, spent);
        if (!exact_ && !quit_) {
            const double rest = kTargetFrameSeconds - secondsSince(begin);
            if (rest > 0.0005) SDL_Delay(static_cast<Uint32>(rest * 1000.0));
        }
    }

    // Plays until the window closes: real frame times, capped for catch-up.
    void play() {
        SteadyClock::time_point last = SteadyClock::now();
        while (!quit_) {
            const SteadyClock::time_point now = SteadyClock::now();
            const float dt =
                std::min(static_cast<float>(std::chrono::duration<double>(now - last).count()),
                         kMaxFrameSeconds);
            last = now;
            frame(dt, true);
        }
    }

    // Exact frames, the last one kept as a picture when asked.
    void runExactFrames(int count, bool capture) {
        for (int i = 0; i < count; ++i) {
            capture_ = capture && i == count - 1;
            frame(host::Time::kFixedDeltaTime, false);
        }
        capture_ = false;
    }

    const desktop::Image8& captured() const { return picture_; }
    bool quitRequested() const { return quit_; }
    host::Log& log() { return log_; }

    void logTimings() {
        if (frames_ == 0) return;
        log_.info("desktop: " + std::to_string(frames_) + " frames at " +
                  std::to_string(windowWidth()) + " x " + std::to_string(windowHeight()) +
                  "; first frame after " +
                  std::to_string(static_cast<int>(firstFrameSeconds_ * 1000.0)) +
                  " ms; frame time mean " + std::to_string(frameSecondsTotal_ / frames_ * 1000.0) +
                  " ms, max " + std::to_string(frameSecondsMax_ * 1000.0) + " ms");
    }

private:
    int windowWidth() const {
        int w, h;
        window_.drawableSize(w, h);
        return w;
    }
    int windowHeight() const {
        int w, h;
        window_.drawableSize(w, h);
        return h;
    }

    void draw() {
        view_->draw(*engine_);
        if (capture_ || screenshotRequested_) picture_ = window_.readPixels();
        if (screenshotRequested_) {
            screenshotRequested_ = false;
            saveScreenshot();
        }
    }

    // ---- keys --------------------------------------------------------------------------

    void pumpEvents(bool playerInput) {
        SDL_Event e;
        int ww, wh;
        window_.windowSize(ww, wh);
        const desktop::Letterbox box = desktop::Letterbox::fit(ww, wh);
        while (SDL_PollEvent(&e)) {
            if (e.type == SDL_QUIT) quit_ = true;
            if (e.type == SDL_KEYDOWN && !e.key.repeat) key(e.key.keysym.sym, playerInput);
            if (playerInput) input_.handle(e, box, ww, wh);
        }
    }

    void key(SDL_Keycode k, bool playerInput) {
        switch (k) {
            case SDLK_F11: window_.toggleFullscreen(); break;
            case SDLK_F12: screenshotRequested_ = true; break;
            case SDLK_m: {
                const bool muted = !audio_->muted();
                audio_->setMuted(muted);
                engine_->store().setInt(kMutedKey, muted ? 1 : 0);
                engine_->store().save();
                break;
            }
            case SDLK_SPACE:
            case SDLK_ESCAPE: {
                if (!playerInput) break;
                desktop::UiPainter::buttonsInDrawOrder(*engine_, buttons_);
                host::Button* b = k == SDLK_SPACE ? desktop::startOrContinueButton(buttons_)
                                                  : desktop::closeButton(buttons_);
                if (b) b->click();
                break;
            }
            default: break;
        }
    }

    // ---- screenshots -------------------------------------------------------------------

    void saveScreenshot() {
        const std::time_t t = std::time(nullptr);
        std::tm local{};
        localtime_r(&t, &local);
        char name[64];
        std::strftime(name, sizeof name, "screenshot-%Y%m%d-%H%M%S.png", &local);
        const std::string path = (dataDir_ / name).string();
        std::string error;
        if (desktop::writePng(path, picture_, error)) {
            log_.info("screenshot saved: " + path);
        } else {
            log_.warning(error);
        }
    }

    // Declared first so they outlive the engine (the store logs here until it closes, and
    // the engine may point at kept helpers).
    StreamLog log_{std::cerr};
    std::vector<std::shared_ptr<void>> kept_;
    desktop::DesktopWindow& window_;
    SteadyClock::time_point started_;
    std::unique_ptr<runtime::Engine> engine_;
    std::unique_ptr<desktop::GameView> view_;
    desktop::DesktopInput input_;
    runtime::ManualClock* manualClock_ = nullptr;  // owned by the engine
    desktop::AudioMixer* audio_ = nullptr;         // owned by the engine
    std::filesystem::path dataDir_;
    std::string startScene_;
    std::vector<host::Button*> buttons_;
    desktop::Image8 picture_;
    bool exact_ = false, scripted_ = false, quit_ = false;
    bool capture_ = false, screenshotRequested_ = false;
    long frames_ = 0;
    double firstFrameSeconds_ = 0, frameSecondsTotal_ = 0, frameSecondsMax_ = 0;
};

// True when SDL could only give a window nobody sees (no display), and the player did not
// ask for that on purpose.
bool noDisplay(std::string& why) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        why = SDL_GetError();
        return true;
    }
    const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    if ((driver == "offscreen" || driver == "dummy") && !(asked && *asked)) {
        why = "only the \"" + driver + "\" video driver is available";
        return true;
    }
    return false;
}

}  // namespace

// ---- runDesktop ----------------------------------------------------------------------------

int runDesktop(const DesktopOptions& options) {
    const SteadyClock::time_point started = SteadyClock::now();
    const bool exact = options.frames.has_value() || options.screenshotFile.has_value();
    std::string why;
    if (!exact && noDisplay(why)) {
        std::cerr
            << "zigroll: no display to open a window on (" << why
            << "); play headless instead: zigroll --headless --script FILE (see zigroll --help)\n";
        SDL_Quit();
        return 2;
    }

    desktop::WindowOptions wo;
    wo.width = options.width;
    wo.height = options.height;
    wo.vsync = !exact;
    std::string error;
    std::unique_ptr<desktop::DesktopWindow> window = desktop::DesktopWindow::open(wo, error);
    if (!window) {
        std::cerr << "zigroll: no window: " << error
                  << "; play headless instead: zigroll --headless --script FILE\n";
        SDL_Quit();
        return 2;
    }

    int code = 0;
    {
        DesktopSession session(*window, started);
        if (!session.open(options, error)) {
            std::cerr << "zigroll: " << error << '\n';
            code = 2;
        } else {
            std::unique_ptr<Driver> driver;
            std::ifstream scriptFile;
            if (options.script) {
                scriptFile.open(*options.script);
                if (!scriptFile) {
                    std::cerr << "zigroll: cannot read the script " << *options.script << '\n';
                    code = 2;
                } else {
                    driver = std::make_unique<Driver>(session, std::cout, std::cerr);
                    registerCommandModules(*driver);
                    if (!driver->load(scriptFile)) code = 2;
                }
            }
            if (code == 0 && !session.start(error)) {
                std::cerr << "zigroll: " << error << '\n';
                code = 2;
            }
            if (code == 0 && driver) code = driver->execute();
            if (code == 0 || (driver && code == 1)) {
                if (exact) {
                    const int frames = options.frames.value_or(60);
                    session.runExactFrames(frames, options.screenshotFile.has_value());
                    if (options.screenshotFile) {
                        if (frames <= 0) session.runExactFrames(1, true);
                        if (!desktop::writePng(*options.screenshotFile, session.captured(),
                                               error)) {
                            std::cerr << "zigroll: " << error << '\n';
                            code = 2;
                        }
                    }
                    session.logTimings();
                } else if (!session.quitRequested() && code == 0) {
                    session.play();
                }
            }
        }
    }
    window.reset();
    SDL_Quit();
    return code;
}

// ---- command line --------------------------------------------------------------------------

int runDesktopFromCommandLine(const CommandLine& line) {
    DesktopOptions o;
    o.dataDir = line.options.dataDir;
    o.seed = line.options.seed;
    o.clock = line.options.clock;
    o.scene = line.options.scene;
    if (line.script) {
        if (*line.script == "-") {
            std::cerr << "zigroll: the window reads its script from a file (--script FILE)\n";
            return 2;
        }
        o.script = line.script;
    }
    const std::vector<std::string>& a = line.otherArgs;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const auto value = [&](const char* what) -> const std::string* {
            if (i + 1 >= a.size()) {
                std::cerr << "zigroll: " << a[i] << " needs " << what << '\n';
                return nullptr;
            }
            return &a[++i];
        };
        if (a[i] == "--screenshot") {
            const std::string* v = value("a file name");
            if (!v) return 2;
            o.screenshotFile = *v;
        } else if (a[i] == "--frames") {
            const std::string* v = value("a number of frames");
            if (!v) return 2;
            int n = 0;
            const auto [end, ec] = std::from_chars(v->data(), v->data() + v->size(), n);
            if (ec != std::errc{} || end != v->data() + v->size() || n < 0) {
                std::cerr << "zigroll: --frames needs a whole number of frames, not \"" << *v
                          << "\"\n";
                return 2;
            }
            o.frames = n;
        } else {
            std::cerr << "zigroll: unknown option \"" << a[i]
                      << "\" (the window takes --screenshot FILE and --frames N; zigroll --help)\n";
            return 2;
        }
    }
    return runDesktop(o);
}

}  // namespace app
