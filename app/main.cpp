// zigroll: the game in a window, or headless under a script, and the store subcommands.
#include "app/bot/attract_demo.h"
#include "app/driver/script_file.h"
#include "app/headless/command_line.h"
#include "app/headless/exit_signals.h"
#include "app/headless/headless_session.h"
#include "app/headless/store_commands.h"
#include "app/replay/replay_commands.h"

#ifdef ZIGROLL_HAS_DESKTOP
#include "app/desktop/desktop.h"
#include "app/desktop/replay_viewer.h"
#endif

#include <fstream>
#include <iostream>
#include <string>
#include <vector>

namespace {

int runScript(const app::CommandLine& line) {
    if (*line.script == "-") return app::runHeadless(line.options, std::cin, std::cout, std::cerr);
    std::ifstream file;
    if (!app::openScriptFile(*line.script, file, std::cerr)) return 2;
    return app::runHeadless(line.options, file, std::cout, std::cerr);
}

int runWindow(const app::CommandLine& line) {
#ifdef ZIGROLL_HAS_DESKTOP
    return app::runDesktopFromCommandLine(line);
#else
    // A build without a window: the autopilot plays a headless attract demo instead.
    if (!line.script && line.otherArgs.empty())
        return app::runAttractDemo(line.options, 5, std::cout, std::cerr);
    std::cerr << "zigroll: this build has no window; only the headless mode is available "
                 "(zigroll --headless --script FILE, or zigroll --help)\n";
    return 2;
#endif
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    const app::CommandLineResult parsed = app::parseCommandLine(args);
    if (!parsed.line) {
        std::cerr << "zigroll: " << parsed.error << "\n(zigroll --help lists the options)\n";
        return 2;
    }
    const app::CommandLine& line = *parsed.line;
    try {
        switch (line.mode) {
            case app::CommandLine::Mode::Help: std::cout << app::usageText(); return 0;
            case app::CommandLine::Mode::Headless:
                // SIGINT and SIGTERM end the run between two frames, and it saves on the way
                // out. (The window gets them from SDL as a request to close.)
                app::installExitSignals();
                return runScript(line);
            case app::CommandLine::Mode::StoreDump:
                return app::runStoreDump(line.options.dataDir, std::cout, std::cerr);
            case app::CommandLine::Mode::StoreGet:
                return app::runStoreGet(line.storeKey, line.options.dataDir, std::cout, std::cerr);
            case app::CommandLine::Mode::Replay:
                return app::runReplayFile(line.replayFile, std::cout, std::cerr);
            case app::CommandLine::Mode::ReplayWindow:
#ifdef ZIGROLL_HAS_DESKTOP
                app::installExitSignals();
                return app::runReplayViewer(line);
#else
                return app::runReplayFile(line.replayFile, std::cout, std::cerr);
#endif
            case app::CommandLine::Mode::ReplayExport:
                return app::runReplayExport(line.storeKey, line.replayFile, line.options.dataDir,
                                            std::cout, std::cerr);
            case app::CommandLine::Mode::ReplayImport:
                return app::runReplayImport(line.replayFile, line.options.dataDir, std::cout,
                                            std::cerr);
            case app::CommandLine::Mode::Desktop: app::installExitSignals(); return runWindow(line);
        }
    } catch (const app::Interrupted& e) {
        // Outside a script (the attract demo): the session has saved while unwinding.
        std::cerr << "zigroll: " << e.what() << '\n';
        return e.exitCode;
    }
    return 2;
}
