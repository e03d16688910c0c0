// The zigroll command line:
//
//   zigroll [--data-dir DIR] [--seed N] [--clock "YYYY-MM-DD HH:MM:SS"] [--scene NAME]
//           [--wait] [--script FILE|-] [desktop options]          the window (when built with one)
//   zigroll --headless [same options] --script FILE|-    a script drives the game, no window
//   zigroll store dump [--data-dir DIR]                  every saved key and value
//   zigroll store get KEY [--data-dir DIR]               one saved value
//   zigroll replay FILE [--headless]                     a replay watched in a window, or
//                                                        played headless
//   zigroll replay export KEY FILE [--data-dir DIR]      a kept replay to a file
//   zigroll replay import FILE [--data-dir DIR]          a replay file into the save
//   zigroll --help
#pragma once

#include "app/headless/headless_session.h"

#include <optional>
#include <string>
#include <vector>

namespace app {

struct CommandLine {
    enum class Mode { Help, Headless, Desktop, StoreDump, StoreGet, Replay, ReplayWindow, ReplayExport, ReplayImport };
    Mode mode = Mode::Desktop;
    HeadlessOptions options;            // --data-dir, --seed, --clock, --scene, --wait
    std::optional<std::string> script;  // --script FILE, or "-" for standard input
    std::string storeKey;               // store get KEY, replay export KEY
    std::string replayFile;             // replay FILE, replay export KEY FILE, replay import FILE
    // Options this parser does not know, in order, for the desktop front-end to read
    // (a headless run or a store command rejects them).
    std::vector<std::string> otherArgs;
};

struct CommandLineResult {
    std::optional<CommandLine> line;
    std::string error;  // set when line is empty
};

// `args` excludes the program name.
CommandLineResult parseCommandLine(const std::vector<std::string>& args);

// The text of --help.
const char* usageText();

}  // namespace app
