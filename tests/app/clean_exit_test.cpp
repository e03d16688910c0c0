// A clean exit saves once: the writes made since the last save (such as "playTime", which a
// death counts without a save of its own) survive the end of a script, quit, SIGINT and
// SIGTERM.
#include "zigroll_process.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <string>
#include <thread>

namespace {

using apptest::TempDir;

// A death on the first course: playTime becomes 1 in memory, with no save of its own.
const std::string kDie =
    "frames 5\n"
    "tap TapToStartClick\n"
    "move Player 0 -10 5\n"
    "seconds 1\n"
    "print store playTime\n";

std::string storedPlayTime(const TempDir& data) {
    return apptest::runZigroll({"store", "get", "playTime", "--data-dir", data.str()}).out;
}

std::vector<std::string> headless(const TempDir& data) {
    return {"--headless", "--data-dir",          data.str(), "--seed", "1",
            "--clock",    "2026-01-01 09:00:00", "--script", "-"};
}

TEST(CleanExit, TheEndOfAScriptAndQuitSaveTheWritesSinceTheLastSave) {
    for (const std::string ending : {"", "quit\nframes 5\n"}) {
        SCOPED_TRACE(ending);
        TempDir data;
        const auto r = apptest::runZigroll(headless(data), kDie + ending);
        ASSERT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(r.out, "1\n");
        EXPECT_EQ(storedPlayTime(data), "1\n");
    }
}

TEST(CleanExit, SigintAndSigtermEndTheRunBetweenFramesAndSave) {
    for (const int signal : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(signal);
        TempDir data, io;
        apptest::writeFile(io.path() / "in", kDie + "frames 100000000\n");
        const std::string out = (io.path() / "out").string(), err = (io.path() / "err").string();
        const pid_t pid =
            apptest::startZigroll(headless(data), (io.path() / "in").string(), out, err);
        // Once the death is printed, the run is in its long last command.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (apptest::readFile(out) != "1\n" && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        ::kill(pid, signal);
        const int code = apptest::waitZigroll(pid);

        EXPECT_EQ(code, 128 + signal) << apptest::readFile(err);
        EXPECT_NE(apptest::readFile(err).find(signal == SIGINT ? "stopped by SIGINT"
                                                               : "stopped by SIGTERM"),
                  std::string::npos);
        EXPECT_EQ(storedPlayTime(data), "1\n");
    }
}

}  // namespace
