// End to end through the automation driver, on the simulated ad network: the sixth
// finished run of the installation shows an interstitial, also across a restart; the
// `ads ...` commands steer the network, and bad uses of them stop the script.
#include "app/zigroll_process.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using apptest::RunResult;
using apptest::TempDir;

RunResult play(const TempDir& data, const std::string& script) {
    return apptest::runGameScriptAt(data, 3, "2025-01-01 10:00:00", script);
}

const std::string kDie = "move Player @DieArea\nframes 3\n";
const std::string kPass = "move Player @Finish\nframes 3\ntap TapToContinueClick\nframes 2\n";

std::string line(const char* rewarded, const char* interstitial, int rReq, int iReq, int rShows,
                 int iShows) {
    return std::string("rewarded=") + rewarded + " interstitial=" + interstitial +
           " rewarded_requests=" + std::to_string(rReq) +
           " interstitial_requests=" + std::to_string(iReq) +
           " rewarded_shows=" + std::to_string(rShows) +
           " interstitial_shows=" + std::to_string(iShows) + "\n";
}

TEST(AdsScript, TheSixthFinishedRunShowsAnInterstitialAlsoAcrossARestart) {
    TempDir data;
    // Five runs, the last a pass so the count is saved with the profile.
    RunResult first = play(data, "print ads\nframes 40\nprint ads\n" + kDie + kPass + kDie + kPass +
                                     kPass + "expect store playTime \"5\"\nprint ads\n");
    ASSERT_EQ(first.exitCode, 0) << first.err;
    EXPECT_EQ(first.out, line("loading", "loading", 1, 1, 0, 0) +
                             line("loaded", "loaded", 1, 1, 0, 0) +
                             line("loaded", "loaded", 1, 1, 0, 0));
    EXPECT_NE(first.err.find("debug: Requesting Rewarded ad.\ndebug: AdRequest ok\ndebug: "
                             "AdRequest ok\n"),
              std::string::npos)
        << first.err;

    // The restarted program counts on: its first finished run, a death, is the sixth.
    RunResult second =
        play(data, "frames 40\n" + kDie +
                       "expect store playTime \"6\"\nprint ads\nads watch\nframes 40\nprint ads\n");
    ASSERT_EQ(second.exitCode, 0) << second.err;
    EXPECT_EQ(second.out,
              line("loaded", "loading", 1, 2, 0, 1) + line("loaded", "loaded", 1, 2, 0, 1));
}

TEST(AdsScript, CommandsSteerTheNetwork) {
    TempDir data;
    // No fill: both loads fail; a failed show leaves nothing on the screen to close.
    RunResult r = play(data,
                       "ads fill 0\nframes 40\nprint ads\nads fill 1\nframes 200\nprint ads\n"
                       "ads fail-show\n" +
                           kDie + kDie + kDie + kDie + kDie + kDie + "print ads\nads skip\n");
    EXPECT_EQ(r.exitCode, 2) << r.err;
    EXPECT_EQ(r.out, line("failed", "failed", 1, 1, 0, 0) + line("loaded", "loaded", 2, 2, 0, 0) +
                         line("loaded", "loading", 2, 3, 0, 0));
    EXPECT_NE(r.err.find("debug: Reward ad failed to load."), std::string::npos);
    EXPECT_NE(r.err.find("info: retrying the rewarded ad load (retry 1, after 2 s)"),
              std::string::npos);
    EXPECT_NE(r.err.find("info: retrying the interstitial ad load (retry 1, after 2 s)"),
              std::string::npos);
    EXPECT_NE(r.err.find("no ad is on the screen"), std::string::npos) << r.err;
}

TEST(AdsScript, BadAdsLinesStopTheScriptBeforeItRuns) {
    struct Case {
        const char* line;
        const char* says;
    };
    const Case cases[] = {
        {"ads fill 1.5", "F must be between 0 and 1"},
        {"ads fill", "ads fill F"},
        {"ads watch now", "ads watch"},
        {"print ads all", "print ads"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        TempDir data;
        RunResult r = play(data, std::string("print ads\n") + c.line + "\n");
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_EQ(r.out, "");  // checked before anything ran
        EXPECT_NE(r.err.find("line 2"), std::string::npos) << r.err;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    }
}

}  // namespace
