#include "app/headless/command_line.h"

#include <charconv>

namespace app {

const char* usageText() {
    return R"(usage:
  zigroll [options]                       play in a window
  zigroll --headless [options] --script FILE|-
                                          run a script without a window ("-": standard input)
  zigroll store dump [--data-dir DIR]     print every saved key<TAB>value, sorted by key
  zigroll store get KEY [--data-dir DIR]  print one saved value
  zigroll replay FILE [--lang LANG] [--frames N --screenshot FILE]
                                          watch a replay in a window: Space pauses, 1-4 set
                                          x0.5 / x1 / x2 / x4, R plays it again, Esc closes
                                          (without a display it plays headless)
  zigroll replay FILE --headless          play a replay headless: a world fingerprint each
                                          second and the end state (exit 1 if it diverges)
  zigroll replay export KEY FILE [--data-dir DIR]
                                          write a kept replay ("Replay.challenge.2") to FILE
  zigroll replay import FILE [--data-dir DIR]
                                          check a replay by playing it, then keep it as the
                                          ghost of its level
  zigroll --help                          this text

options:
  --data-dir DIR    where save.db lives (default: $XDG_DATA_HOME/zigroll,
                    else ~/.local/share/zigroll)
  --seed N          seed of the game's random numbers (default 0)
  --clock "YYYY-MM-DD HH:MM:SS"
                    start of the simulated wall clock (default: the time now); it then
                    moves with the simulated frames
  --scene NAME      start in this scene instead of the game's first one
  --lang LANG       show the game in this language: en, de, es or pt_BR (default: the
                    player's choice in the settings, else in a window the system's
                    locale, LANG / LC_MESSAGES, else English)
  --script FILE|-   the script to run
  --wait            when another copy of the game has the save open, wait until it
                    closes (without it the second copy says so and ends at once)

window options (builds with a window):
  --screenshot FILE  write a PNG of the last frame and end
  --frames N         run exactly N frames of 1/60 s, then end

A script has one command a line; blank lines and lines starting with # are skipped.
The whole script is read and checked before its first command runs. Commands:
  frames N | seconds S | tap NAME | click X Y | tap-object NAME | joystick H V
  pointer down X Y | pointer move X Y | pointer up
  move NAME X Y Z | move NAME @OTHER [DX DY DZ]
  clock +N(s|m|h|d) | clock set YYYY-MM-DD HH:MM:SS
  print text NAME | print active NAME | print pos NAME | print pressable NAME
  print scene | print clock | print timescale | print joystick | print store KEY
  print ads
  expect text NAME "TEXT" | expect active NAME | expect inactive NAME
  expect pressable NAME | expect unpressable NAME | expect scene NAME
  expect store KEY "TEXT" | dump store | dump scene | dump texts | quit
  ads fill F | ads watch | ads skip | ads fail-show   (the simulated ad network)
  bot play N | bot levels N | bot challenge N        (the autopilot)
  bot play N --skill S | bot levels N --skill S     (S: novice, casual or expert)
  bot challenge N [--skill S] [--safe]             (--safe: keeps its line, skips stars)
  crash after-saves N | print saves   (kill the program right after the N-th save from
                                       now, 0: at once; the saves written so far)
  replay export KEY FILE | replay import FILE | print replays   (the replays kept)
  replay link FILE | replay check FILE   (take it as a ghost link; how it plays here)
A button is pressable when a tap would press it now: shown, interactable, not covered.
NAME is an object's name or a slash path of names ("/Canvas/Label" from a root);
NAME#K picks the K-th match in tree order ("Star#1", "tap OpenChallengeLevel#3").
Exit codes of a headless run: 0 all done, 1 an expect failed (the script stops there),
2 a bad script or a command that could not be carried out. The store commands exit with 1
when the store or the key is missing; a bad command line exits with 2.
)";
}

CommandLineResult parseCommandLine(const std::vector<std::string>& args) {
    CommandLine line;
    std::size_t i = 0;
    auto fail = [](std::string message) {
        return CommandLineResult{std::nullopt, std::move(message)};
    };

    if (!args.empty() && args[0] == "store") {
        if (args.size() < 2) return fail("store needs \"dump\" or \"get KEY\"");
        if (args[1] == "dump") {
            line.mode = CommandLine::Mode::StoreDump;
            i = 2;
        } else if (args[1] == "get") {
            if (args.size() < 3 || args[2].starts_with("--")) return fail("store get needs a KEY");
            line.mode = CommandLine::Mode::StoreGet;
            line.storeKey = args[2];
            i = 3;
        } else {
            return fail("unknown store command \"" + args[1] + "\" (dump, get KEY)");
        }
        for (; i < args.size(); ++i) {
            if (args[i] == "--data-dir" && i + 1 < args.size()) {
                line.options.dataDir = args[++i];
            } else if (args[i] == "--data-dir") {
                return fail("--data-dir needs a folder");
            } else {
                return fail("unexpected \"" + args[i] + "\" after store " + args[1]);
            }
        }
        return {line, {}};
    }

    if (!args.empty() && args[0] == "replay") {
        std::vector<std::string> words;
        bool headless = false;
        for (i = 1; i < args.size(); ++i) {
            if (args[i] == "--data-dir" && i + 1 < args.size()) {
                line.options.dataDir = args[++i];
            } else if (args[i] == "--data-dir") {
                return fail("--data-dir needs a folder");
            } else if (args[i] == "--headless") {
                headless = true;
            } else if (args[i] == "--lang" && i + 1 < args.size()) {
                line.options.language = args[++i];
            } else if ((args[i] == "--frames" || args[i] == "--screenshot") && i + 1 < args.size()) {
                line.otherArgs.push_back(args[i]);
                line.otherArgs.push_back(args[++i]);
            } else {
                words.push_back(args[i]);
            }
        }
        const bool windowOptions = !line.otherArgs.empty() || line.options.language;
        if (windowOptions && (headless || (!words.empty() && (words[0] == "export" || words[0] == "import"))))
            return fail("--lang, --frames and --screenshot are for a replay watched in a window");
        if (!words.empty() && words[0] == "export") {
            if (words.size() != 3) return fail("replay export needs a KEY and a FILE");
            line.mode = CommandLine::Mode::ReplayExport;
            line.storeKey = words[1];
            line.replayFile = words[2];
        } else if (!words.empty() && words[0] == "import") {
            if (words.size() != 2) return fail("replay import needs a FILE");
            line.mode = CommandLine::Mode::ReplayImport;
            line.replayFile = words[1];
        } else {
            if (words.size() != 1) return fail("replay needs a FILE (or export KEY FILE, import FILE)");
            line.mode = headless ? CommandLine::Mode::Replay : CommandLine::Mode::ReplayWindow;
            line.replayFile = words[0];
        }
        return {line, {}};
    }

    bool headless = false;
    for (; i < args.size(); ++i) {
        const std::string& a = args[i];
        // The word after an option, or null at the end of the line.
        auto value = [&]() -> const std::string* {
            return i + 1 < args.size() ? &args[++i] : nullptr;
        };
        if (a == "--help" || a == "-h") {
            line.mode = CommandLine::Mode::Help;
            return {line, {}};
        } else if (a == "--headless") {
            headless = true;
        } else if (a == "--data-dir") {
            const std::string* v = value();
            if (!v || v->empty()) return fail("--data-dir needs a folder");
            line.options.dataDir = *v;
        } else if (a == "--seed") {
            const std::string* v = value();
            if (!v) return fail("--seed needs a number");
            std::uint64_t seed = 0;
            const auto [end, ec] = std::from_chars(v->data(), v->data() + v->size(), seed);
            if (v->empty() || ec != std::errc{} || end != v->data() + v->size())
                return fail("--seed needs a whole number from 0 to 18446744073709551615, not \"" +
                            *v + "\"");
            line.options.seed = seed;
        } else if (a == "--clock") {
            const std::string* v = value();
            if (!v) return fail("--clock needs a date \"YYYY-MM-DD HH:MM:SS\"");
            const auto t = host::DateTime::parse(*v);
            if (!t) return fail("--clock needs a date \"YYYY-MM-DD HH:MM:SS\", not \"" + *v + "\"");
            line.options.clock = *t;
        } else if (a == "--scene") {
            const std::string* v = value();
            if (!v || v->empty()) return fail("--scene needs a scene name");
            line.options.scene = *v;
        } else if (a == "--wait") {
            line.options.waitForSave = true;
        } else if (a == "--lang") {
            const std::string* v = value();
            if (!v || v->empty()) return fail("--lang needs a language (en, de, es, pt_BR)");
            line.options.language = *v;
        } else if (a == "--script") {
            const std::string* v = value();
            if (!v || v->empty()) return fail("--script needs a file, or - for standard input");
            line.script = *v;
        } else {
            line.otherArgs.push_back(a);
        }
    }
    if (headless) {
        if (!line.otherArgs.empty()) return fail("unknown option \"" + line.otherArgs[0] + "\"");
        if (!line.script) return fail("--headless needs --script FILE (or - for standard input)");
        line.mode = CommandLine::Mode::Headless;
    }
    return {line, {}};
}

}  // namespace app
