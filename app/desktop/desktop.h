// The desktop front-end: the game in a portrait window, played with the mouse, a finger,
// the keys or a gamepad, with sound.
//
//   zigroll [--data-dir DIR] [--seed N] [--clock "..."] [--scene NAME] [--script FILE]
//           [--screenshot FILE] [--frames N]
//
// With --screenshot or --frames the run is exact: N frames of 1/60 s (default 60 with a
// screenshot), then the picture is written and the program ends; this works in a window or
// with SDL_VIDEODRIVER=offscreen. A --script runs first, drawn as it goes. Keys: WASD or the
// arrows steer, Space starts or continues, Esc closes the top panel, M mutes (remembered),
// F11 toggles full screen, F12 saves a screenshot into the data folder, V between runs watches
// the last attempt (Esc comes back).
#pragma once

#include "host/clock.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace app {

struct CommandLine;

struct DesktopOptions {
    std::optional<std::string> dataDir;
    std::uint64_t seed = 0;
    std::optional<host::DateTime> clock;  // a simulated wall clock from this time
    std::optional<std::string> scene;     // else the game's start scene
    std::optional<std::string> language;  // --lang
    std::optional<std::string> script;
    std::optional<std::string> screenshotFile;
    std::optional<int> frames;
    bool waitForSave = false;  // --wait: wait while another copy holds the save
    int width = 540;
    int height = 960;
    // Called after every save of the store (the browser copies save.db to lasting storage).
    std::function<void()> afterSave;
    // SHARE GHOST in the browser: the page makes a link of the replay's bytes. Unset, the
    // replay is written into the data folder's "ghosts" folder.
    std::function<void(const std::string& bytes, int challengeLevel)> shareGhost;
    // False for a page, which cannot quit: the pause card has no QUIT, and the browser's
    // own close request only saves (the page may come back from the browser's cache).
    bool canQuit = true;
    // The browser: the save's database opens just after the first frame, the game starting
    // from the entries kept beside it (runtime::SqliteStore::openLater). Where the database
    // then does not agree with them, nothing from that start is saved and `startAgain` is
    // called (the page loads again, and opens the database at once).
    bool openSaveAfterFirstFrame = false;
    std::function<void()> startAgain;
};

// The browser draws at the screen's full pixel ratio (1) or at most twice the page's size (0).
inline constexpr const char* kSharperKey = "settingsSharper";

// True when SDL could only give a window nobody sees (no display), and the player did not
// ask for that on purpose (SDL_VIDEODRIVER).
bool noDisplay();

// Runs the window until it is closed (or the frames are done). Exit code: 0, or 2 when no
// window, store or scene could be had; with a script, the script's own exit code. With no
// display at all (and no picture asked for) the autopilot's attract demo plays instead.
int runDesktop(const DesktopOptions& options);

// Reads the desktop options from the command line's leftover words, then runDesktop.
int runDesktopFromCommandLine(const CommandLine& line);
// The desktop options of a command line; false, with the reason on standard error, when a
// word is unknown or a value is missing.
bool readDesktopOptions(const CommandLine& line, DesktopOptions& options);

}  // namespace app
