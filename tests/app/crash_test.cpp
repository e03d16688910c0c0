// SIGKILL at random moments while the bot plays: the save stays whole and never loses
// progress (the long sweep runs in `make bench`).
#include "crash_sweep.h"

#include <gtest/gtest.h>

namespace {

TEST(CrashInjection, TwentyKillsWhilePlayingNeverCorruptOrLoseProgress) {
    apptest::TempDir data;
    const apptest::CrashSweepResult r = apptest::crashSweep(data.path(), 20, 7, 30, 300);
    EXPECT_EQ(r.problem, "");
    EXPECT_EQ(r.kills, 20);
    // Kills that only ever found a fresh profile would prove nothing about lost progress.
    EXPECT_GT(r.levelRaises, 0) << "no kill found a passed level stored";
    EXPECT_GE(r.lastLevel, 2) << "the runs got far enough to pass a level";

    // The game starts again on the folder and finds the progress the last kill left.
    const auto after =
        apptest::runZigroll({"--headless", "--data-dir", data.str(), "--script", "-"},
                            "frames 2\nprint store PlayerInfo\n");
    EXPECT_EQ(after.exitCode, 0) << after.err;
    EXPECT_NE(after.out.find("\"level\":" + std::to_string(r.lastLevel)), std::string::npos)
        << after.out;
}

}  // namespace
