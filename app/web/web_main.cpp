// The game in a browser page: the desktop front-end's window (a WebGL2 canvas), session,
// input and sound, run one frame per browser frame by emscripten_set_main_loop.
//
// The page (index.html) turns its URL's query into the command line: ?seed=N, ?clock=DATE,
// ?scene=NAME, and ?script=TEXT, a driver script (its lines separated by line breaks, %0A)
// that runs before play starts, printing to the console as the headless driver prints to
// standard output. The save lives in /data, a folder that web_storage.js fills from IndexedDB
// before main starts and writes back after every save. web_page.js looks after the page
// around the game: sound, a hidden page, touch screens, vibration, ghost links.
#include "app/desktop/desktop.h"
#include "app/desktop/desktop_session.h"
#include "app/desktop/desktop_window.h"
#include "app/desktop/start_marks.h"
#include "app/driver/command_modules.h"
#include "app/driver/driver.h"
#include "app/driver/script_file.h"
#include "app/headless/command_line.h"

#include <SDL.h>
#include <emscripten.h>

#include <cstdlib>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// The save's folder, in memory; web_storage.js keeps it in IndexedDB.
constexpr const char* kDataDir = "/data";

struct WebGame {
    std::unique_ptr<desktop::DesktopWindow> window;
    std::unique_ptr<app::DesktopSession> session;
    bool firstFrameShown = false;
};

WebGame* game = nullptr;  // lives as long as the page

// Tells the page how a script ended (the test waits for it) and logs the exit code.
void reportScriptExit(int code) {
    std::cout.flush();
    EM_ASM({ Module.zigrollScriptExit = $0; }, code);
}

// How long the device vibrates (ms) for a sound the game plays: a fall, a star, a purchase.
int vibrationFor(const std::string& clip) {
    if (clip == "fall") return 70;
    if (clip == "star") return 25;
    if (clip == "buy") return 40;
    return 0;
}

void frame() {
    // A page never quits (the session refuses to), so the loop never stops either.
    app::DesktopSession& session = *game->session;
    const double began = emscripten_get_now();
    session.playFrame();
    // The game's own work this frame, for a page (or a bench) that asks for it by setting
    // Module.zigrollWork to an array.
    EM_ASM({ if (Module.zigrollWork) Module.zigrollWork.push($0); }, emscripten_get_now() - began);
    // And the ghost's share of it (Module.zigrollGhostWork), in ms.
    EM_ASM({ if (Module.zigrollGhostWork) Module.zigrollGhostWork.push($0); },
           session.ghostSeconds() * 1000.0);
    if (!game->firstFrameShown) {
        desktop::startMark("zigroll:first-frame");
        game->firstFrameShown = true;
        EM_ASM({ Module.zigrollFirstFrame = performance.now(); });
    }
}

int start(int argc, char** argv) {
    desktop::startMark("zigroll:main");
    const app::DesktopSession::SteadyClock::time_point started =
        app::DesktopSession::SteadyClock::now();
    const std::vector<std::string> args(argv + 1, argv + argc);
    const app::CommandLineResult parsed = app::parseCommandLine(args);
    if (!parsed.line || parsed.line->mode != app::CommandLine::Mode::Desktop) {
        std::cerr << "zigroll: " << (parsed.line ? "the page runs the game only" : parsed.error)
                  << '\n';
        return 2;
    }
    // The browser's preferred languages in order, as gettext's LANGUAGE list: the page's
    // LANG names only the first of them.
    char languages[256] = {};
    EM_ASM(
        {
            var l = (typeof navigator == 'object' && navigator.languages) || [];
            stringToUTF8(l.join(':').split('-').join('_'), $0, $1);
        },
        languages, sizeof languages);
    if (languages[0]) setenv("LANGUAGE", languages, 1);
    app::DesktopOptions options;
    if (!app::readDesktopOptions(*parsed.line, options)) return 2;
    options.dataDir = kDataDir;
    options.afterSave = [] {
        EM_ASM({ Module.zigrollSyncStorage(); });
        // The page's own texts (the loading line, another tab's cards) follow the game's
        // language, the player's pick included, from the next load on.
        if (game && game->session) {
            const std::string language(game->session->engine().texts().language());
            EM_ASM({ zigrollKeepLanguage(UTF8ToString($0)); }, language.c_str());
        }
    };
    options.canQuit = false;
    // The first frame comes before the save's database opens (the game reads its entries
    // from the file kept beside it); should the database disagree, the page loads again.
    options.openSaveAfterFirstFrame = true;
    options.startAgain = [] { EM_ASM({ Module.zigrollStorage.startAgain(); }); };
    // SHARE GHOST: the page packs the replay into a link, copies it and offers the share sheet.
    options.shareGhost = [](const std::string& bytes, int level) {
        EM_ASM({ Module.zigrollPage.shareGhost(HEAPU8.slice($0, $0 + $1), $2); }, bytes.data(),
               bytes.size(), level);
    };

    game = new WebGame();
    desktop::WindowOptions wo;
    wo.width = options.width;
    wo.height = options.height;
    // The UI's font atlas, baked at build time from the fonts beside it (app/web/CMakeLists.txt).
    wo.bakedFontAtlas = "/zigroll/ui-font.atlas";
    std::string error;
    game->window = desktop::DesktopWindow::open(wo, error);
    if (!game->window) {
        std::cerr << "zigroll: no WebGL2 canvas: " << error << '\n';
        return 2;
    }
    desktop::startMark("zigroll:window");
    game->session = std::make_unique<app::DesktopSession>(*game->window, started);
    app::DesktopSession& session = *game->session;
    if (!session.open(options, error)) {
        std::cerr << "zigroll: " << error << '\n';
        return 2;
    }
    // A phone or a tablet: taps are named from the start; one that vibrates offers it.
    if (EM_ASM_INT({ return Module.zigrollPage.touchDevice ? 1 : 0; })) {
        session.assumeTouch();
        if (EM_ASM_INT({ return Module.zigrollPage.canVibrate ? 1 : 0; })) session.offerVibration();
    }
    // A screen with more pixels than the game draws by default (library_pixel_ratio.js):
    // the pause card offers them, and the page follows the choice.
    if (EM_ASM_INT({ return Module.zigrollScreenHasSparePixels() ? 1 : 0; }))
        session.offerSharper([](bool on) { EM_ASM({ Module.zigrollSetSharper($0 !== 0); }, on ? 1 : 0); });
    // No lasting storage here (private browsing, storage blocked): said at once.
    if (EM_ASM_INT({ return Module.zigrollStorage.unavailable ? 1 : 0; }))
        session.announce(app::DesktopSession::kNoStorage, app::DesktopSession::kNoStorageDetail,
                         true, app::DesktopSession::kLongNoticeFrames);
    session.audio().setOneShotListener([](const std::string& clip) {
        const int ms = vibrationFor(clip);
        if (ms > 0 && game->session->vibrationOn()) EM_ASM({ Module.zigrollPage.vibrate($0); }, ms);
    });
    std::unique_ptr<app::Driver> driver;
    if (options.script) {
        std::ifstream file;
        const bool opened = app::openScriptFile(*options.script, file, std::cerr);
        driver = std::make_unique<app::Driver>(session, std::cout, std::cerr);
        app::registerCommandModules(*driver);
        if (!opened || !driver->load(file)) {
            reportScriptExit(2);
            return 2;
        }
    }
    if (!session.start(error)) {
        std::cerr << "zigroll: " << error << '\n';
        return 2;
    }
    if (driver) reportScriptExit(driver->execute());
    return 0;
}

}  // namespace

extern "C" {

// Saves the store now (the page calls it when it is hidden or closed).
EMSCRIPTEN_KEEPALIVE void zigroll_save() {
    if (!game || !game->session) return;
    game->session->openSaveNow();
    game->session->engine().store().save();
}

// Runs driver commands (lines of a script) between two frames of play, printing to the
// console; returns the driver's exit code (0 done, 1 an expect failed, 2 a bad script).
EMSCRIPTEN_KEEPALIVE int zigroll_run(const char* script) {
    if (!game || !game->session) return 2;
    app::Driver driver(*game->session, std::cout, std::cerr);
    app::registerCommandModules(driver);
    std::istringstream text(script ? script : "");
    const int code = driver.load(text) ? driver.execute() : 2;
    std::cout.flush();
    return code;
}

// The page was hidden (1) or shown again (0). Hidden, the game pauses as a window does when
// it loses the focus, and saves; shown again, the pause card is up.
EMSCRIPTEN_KEEPALIVE void zigroll_page_hidden(int hidden) {
    if (!game || !game->session) return;
    if (hidden) {
        game->session->setPaused(true);
        game->session->openSaveNow();
        game->session->engine().store().save();
    }
}

// 1 while the pause card is up.
EMSCRIPTEN_KEEPALIVE int zigroll_paused() {
    return game && game->session && game->session->paused() ? 1 : 0;
}

// Game frames run so far (a paused frame is none).
EMSCRIPTEN_KEEPALIVE int zigroll_game_frames() {
    return game && game->session ? static_cast<int>(game->session->gameFrames()) : 0;
}

// The page's storage (web_storage.js) failing (1) or working again (0).
EMSCRIPTEN_KEEPALIVE void zigroll_storage_failing(int failing) {
    if (game && game->session) game->session->setOuterStoreFailing(failing != 0);
}

// A notice from the page's storage: 2, the save changed in another tab (this one stops saving).
EMSCRIPTEN_KEEPALIVE void zigroll_storage_notice(int kind) {
    if (!game || !game->session) return;
    if (kind == 2)
        game->session->announce(app::DesktopSession::kOtherTabSaved,
                                app::DesktopSession::kOtherTabSavedDetail, true,
                                app::DesktopSession::kLongNoticeFrames);
}

// Another tab takes the game: saves, pauses and stops the loop (the page shows a card).
EMSCRIPTEN_KEEPALIVE void zigroll_hand_over() {
    if (!game || !game->session) return;
    game->session->setPaused(true);
    game->session->openSaveNow();
    game->session->engine().store().save();
    emscripten_pause_main_loop();
}

// The main line of the notice on the screen, or "" when none shows.
EMSCRIPTEN_KEEPALIVE const char* zigroll_notice() {
    const char* text = game && game->session ? game->session->noticeShowing() : nullptr;
    return text ? text : "";
}

// A ghost link's replay, unpacked by the page (`problem` 0), or what was wrong with the link
// (1 it does not unpack, 2 too large): taken once the main scene stands.
EMSCRIPTEN_KEEPALIVE void zigroll_ghost_link(const char* bytes, int size, int problem) {
    if (!game || !game->session) return;
    const auto kind = problem == 2   ? replay::LinkProblem::TooLarge
                      : problem == 1 ? replay::LinkProblem::Damaged
                                     : replay::LinkProblem::None;
    game->session->takeGhostLink(bytes && size > 0 ? std::string(bytes, static_cast<std::size_t>(size))
                                                   : std::string(),
                                 kind);
}

// What became of a shared ghost's link: 1 copied, 2 only handed to the share sheet, 0 neither.
EMSCRIPTEN_KEEPALIVE void zigroll_ghost_shared(int how) {
    if (game && game->session) game->session->ghostLinkShared(how);
}

// Logs the frame count, the first frame's time and the mean and worst frame times.
EMSCRIPTEN_KEEPALIVE void zigroll_log_timings() {
    if (game && game->session) game->session->logTimings();
}
}

int main(int argc, char** argv) {
    const int code = start(argc, argv);
    if (code != 0) {
        EM_ASM({ Module.zigrollFailed = true; });
        return code;
    }
    // The browser calls frame() before each repaint; main returns and the page lives on.
    emscripten_set_main_loop(frame, 0, false);
    return 0;
}
