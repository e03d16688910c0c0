// SIGKILL at random moments while the bot plays: the save stays whole and never loses
// progress (the long sweep runs in `make bench`).
#include "crash_sweep.h"

#include <gtest/gtest.h>

namespace {

TEST(CrashInjection, TwentyKillsWhilePlayingNeverCorruptOrLoseProgress) {
    apptest::TempDir data;
    // A passed level is stored before the kills begin, so that every kill is checked against
    // real progress (a fresh profile alone could not go backwards).
    const auto played =
        apptest::runZigroll({"--headless", "--data-dir", data.str(), "--seed", "7", "--clock",
                             "2026-01-01 09:00:00", "--script", "-"},
                            "bot levels 1\n");
    ASSERT_EQ(played.exitCode, 0) << played.err;
    std::string check;
    const auto stored =
        nlohmann::json::parse(apptest::readAfterCrash(data.path(), "PlayerInfo", check));
    apptest::CrashSweepResult from;
    from.lastLevel = stored.at("level").get<int>();
    from.lastCoin = stored.at("coin").get<int>();
    ASSERT_GE(from.lastLevel, 2) << "the first level was passed and stored";

    const apptest::CrashSweepResult r = apptest::crashSweep(data.path(), 20, 7, 30, 300, from);
    EXPECT_EQ(r.problem, "");
    EXPECT_EQ(r.kills, 20);
    EXPECT_GE(r.lastLevel, from.lastLevel);

    // The game starts again on the folder and finds the progress the last kill left.
    const auto after =
        apptest::runZigroll({"--headless", "--data-dir", data.str(), "--script", "-"},
                            "frames 2\nprint store PlayerInfo\n");
    EXPECT_EQ(after.exitCode, 0) << after.err;
    EXPECT_NE(after.out.find("\"level\":" + std::to_string(r.lastLevel)), std::string::npos)
        << after.out;
}

}  // namespace
