// Section index: no display; runDesktop; command line.
#include "app/desktop/desktop.h"

#include "app/bot/attract_demo.h"
#include "app/desktop/desktop_session.h"
#include "app/desktop/desktop_window.h"
#include "app/driver/command_modules.h"
#include "app/driver/driver.h"
#include "app/driver/script_file.h"
#include "app/headless/command_line.h"
#include "app/headless/game_setup.h"
#include "app/headless/stream_log.h"
#include "runtime/data_dir.h"

#include <SDL.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>
#ifdef __GLIBC__
#include <malloc.h>
#endif
#include <memory>
#include <string>
#include <vector>

namespace app {
namespace {

// Level runs the attract demo plays when there is no display.
constexpr int kAttractDemoRuns = 5;

// The C library's allocator serves a block of 128 KB or more with a mapping of its own, handed
// back when freed, but each time one is freed it raises that threshold to the block's size
// (up to 32 MB): once the driver's shader compiler has freed its multi-megabyte temporaries,
// later large blocks come from the heap and stay there when freed. Fixed thresholds, set
// before the window opens, keep large blocks mapped on their own and the heap's free top
// handed back: about 3 MB less resident in play.
void fixHeapThresholds() {
#ifdef __GLIBC__
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
    mallopt(M_TRIM_THRESHOLD, 128 * 1024);
#endif
}

}  // namespace

bool noDisplay() {
    if (!desktop::DesktopWindow::initVideo()) return true;
    const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    return (driver == "offscreen" || driver == "dummy") && !(asked && *asked);
}

// ---- runDesktop ----------------------------------------------------------------------------

int runDesktop(const DesktopOptions& options) {
    const DesktopSession::SteadyClock::time_point started = DesktopSession::SteadyClock::now();
    const bool exact = options.frames.has_value() || options.screenshotFile.has_value();
    if (!exact && noDisplay()) {
        // Nothing to show a window on: the autopilot plays a few runs headless instead (in a
        // temporary folder, never the player's save), saying so in one line.
        SDL_Quit();
        HeadlessOptions demo;
        demo.seed = options.seed;
        demo.clock = options.clock;
        return runAttractDemo(demo, kAttractDemoRuns, std::cout, std::cerr);
    }

    fixHeapThresholds();
    desktop::WindowOptions wo;
    wo.width = options.width;
    wo.height = options.height;
    wo.vsync = !exact;
    // The data folder is made (private) before the window, which keeps its GL programs'
    // binaries there; the store opens the same folder after. Without one nothing is kept.
    // Its lock comes first of all: a second copy on the same save says so and ends before
    // it writes anything (a shader binary included).
    LockedSave locked;
    if (const runtime::DataDirResult dir = runtime::prepareDataDir(options.dataDir);
        !dir.path.empty()) {
        StreamLog lockLog(std::cerr);
        locked = lockSaveFolder(dir.path, options.waitForSave ? SaveLocking::Wait : SaveLocking::Take,
                                lockLog);
        if (!locked.refusal.empty()) {
            std::cerr << "zigroll: " << locked.refusal << '\n';
            // A box too, for a player who started the game from a menu and sees no terminal.
            // Without a display it fails quietly; the line above has been said.
            std::string box = locked.refusal + ".";
            box[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(box[0])));
            SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "Zigroll", box.c_str(), nullptr);
            SDL_Quit();
            return 2;
        }
        wo.programCacheFolder = dir.path / "shaders";
    }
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
                if (!openScriptFile(*options.script, scriptFile, std::cerr)) {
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
                    session.logTimings();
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
    if (!readDesktopOptions(line, o)) return 2;
    return runDesktop(o);
}

bool readDesktopOptions(const CommandLine& line, DesktopOptions& o) {
    o.dataDir = line.options.dataDir;
    o.seed = line.options.seed;
    o.clock = line.options.clock;
    o.scene = line.options.scene;
    o.waitForSave = line.options.waitForSave;
    o.language = line.options.language;
    if (line.script) {
        if (*line.script == "-") {
            std::cerr << "zigroll: the window reads its script from a file (--script FILE)\n";
            return false;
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
            if (!v) return false;
            o.screenshotFile = *v;
        } else if (a[i] == "--frames") {
            const std::string* v = value("a number of frames");
            if (!v) return false;
            int n = 0;
            const auto [end, ec] = std::from_chars(v->data(), v->data() + v->size(), n);
            if (ec != std::errc{} || end != v->data() + v->size() || n < 0) {
                std::cerr << "zigroll: --frames needs a whole number of frames, not \"" << *v
                          << "\"\n";
                return false;
            }
            o.frames = n;
        } else {
            std::cerr << "zigroll: unknown option \"" << a[i]
                      << "\" (the window takes --screenshot FILE and --frames N; zigroll --help)\n";
            return false;
        }
    }
    return true;
}

}  // namespace app
