// The automation driver, end to end through the built binary and the demo scene.
#include "zigroll_process.h"

#include <gtest/gtest.h>

#include <sstream>

namespace apptest {
namespace {

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

// Parses "x y z" as printed by `print pos`.
std::vector<float> position(const std::string& line) {
    std::istringstream in(line);
    std::vector<float> v(3);
    in >> v[0] >> v[1] >> v[2];
    return v;
}

TEST(DriverScript, DemoTourRunsTapsJoystickPhysicsTriggerAndStore) {
    TempDir data;
    const RunResult r =
        runDemoScript(data, readFile(std::string(ZIGROLL_TEST_DATA) + "/demo_tour.txt"));
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const auto out = lines(r.out);
    // quit stops the script: the last `print scene` never runs.
    ASSERT_EQ(out.size(), 7u) << r.out;
    EXPECT_EQ(out[0], "Demo");
    EXPECT_EQ(out[1], "Tap the button");
    EXPECT_EQ(out[2], "Tapped 2 times");
    EXPECT_EQ(out[3], "(none)");
    const auto resting = position(out[4]);
    EXPECT_NEAR(resting[0], 0.0f, 0.01f);
    EXPECT_NEAR(resting[1], 0.5f, 0.05f) << "the ball rests on the floor top (y = 0)";
    EXPECT_NEAR(resting[2], -5.0f, 0.01f);
    EXPECT_EQ(out[5], "1");
    // Back at the start; the release frame of the tap has already let it drop a little.
    const auto reset = position(out[6]);
    EXPECT_NEAR(reset[1], 3.0f, 0.01f);
    EXPECT_NEAR(reset[2], -5.0f, 0.001f);
}

TEST(DriverScript, MoveOntoAnotherObjectFiresItsTrigger) {
    TempDir data;
    const RunResult r = runDemoScript(data,
                                      "frames 1\n"
                                      "move Ball @Goal 0 0.1 0\n"
                                      "frames 2\n"
                                      "print text StatusText\n"
                                      "move Ball 1 2 3\n"
                                      "print pos Ball\n"
                                      "frames 1\n"
                                      "print pos /Ball\n");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const auto out = lines(r.out);
    ASSERT_EQ(out.size(), 3u) << r.out;
    EXPECT_EQ(out[0], "Goal!");
    EXPECT_EQ(out[1], "1.000 2.000 3.000");
    // Its velocity was zeroed by the move: one frame of gravity moves it by millimetres.
    const auto after = position(out[2]);
    EXPECT_NEAR(after[1], 2.0f, 0.02f);
    EXPECT_NEAR(after[2], 3.0f, 0.001f);
}

TEST(DriverScript, ClickGoesThroughTheRuntimeHitTest) {
    TempDir data;
    // ChangeLabelBtn is centred at (540, 390); (540, 1000) is empty sky.
    const RunResult r = runDemoScript(data,
                                      "click 540 1000\n"
                                      "print text Label\n"
                                      "click 540 390\n"
                                      "print text Label\n");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "Tap the button\nTapped 1 time\n");
}

TEST(DriverScript, TapObjectClicksWhereTheCameraSeesIt) {
    TempDir data;
    const RunResult ok = runDemoScript(data, "tap-object Goal\nprint scene\n");
    EXPECT_EQ(ok.exitCode, 0) << ok.err;
    EXPECT_EQ(ok.out, "Demo\n");

    const RunResult behind = runDemoScript(data, "move Ball 0 1 -30\ntap-object Ball\n");
    EXPECT_EQ(behind.exitCode, 2);
    EXPECT_NE(behind.err.find("line 2: cannot tap Ball: it is behind the main camera"),
              std::string::npos)
        << behind.err;
}

TEST(DriverScript, SimulatedClockMovesWithFramesAndCommands) {
    TempDir data;
    const RunResult r = runDemoScript(data,
                                      "print clock\n"
                                      "frames 59\n"
                                      "print clock\n"
                                      "frames 1\n"
                                      "print clock\n"
                                      "clock +90s\n"
                                      "clock +2h\n"
                                      "clock +1d\n"
                                      "print clock\n"
                                      "clock set 2026-02-28 23:59:59\n"
                                      "clock +1s\n"
                                      "print clock\n"
                                      "seconds 0.5\n"
                                      "seconds 0.5\n"
                                      "print clock\n");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out,
              "2026-01-01 09:00:00\n"
              "2026-01-01 09:00:00\n"
              "2026-01-01 09:00:01\n"
              "2026-01-02 11:01:31\n"
              "2026-03-01 00:00:00\n"
              "2026-03-01 00:00:01\n");
}

TEST(DriverScript, ClockStepPastTheCalendarsEndIsRefused) {
    TempDir data;
    const RunResult r = runDemoScript(data,
                                      "clock set 9999-12-31 23:59:00\n"
                                      "clock +59s\n"  // to the calendar's last second
                                      "print clock\n"
                                      "clock +1s\n"
                                      "print clock\n");
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(r.out, "9999-12-31 23:59:59\n");
    EXPECT_NE(r.err.find("line 4: the clock would run past 9999-12-31"), std::string::npos)
        << r.err;
}

TEST(DriverScript, FailedExpectStopsTheScriptWithExitOne) {
    TempDir data;
    const RunResult r = runDemoScript(data,
                                      "print scene\n"
                                      "expect active GoalPanel\n"
                                      "print scene\n");
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.out, "Demo\n");
    EXPECT_NE(r.err.find("line 2: expect active GoalPanel: expected active, got inactive"),
              std::string::npos)
        << r.err;

    const RunResult text = runDemoScript(data, "expect text Label \"Say \\\"hi\\\"\"\n");
    EXPECT_EQ(text.exitCode, 1);
    EXPECT_NE(text.err.find("line 1: expect text Label: expected \"Say \\\"hi\\\"\", got \"Tap "
                            "the button\""),
              std::string::npos)
        << text.err;

    const RunResult store = runDemoScript(data, "expect store demoTaps \"3\"\n");
    EXPECT_EQ(store.exitCode, 1);
    EXPECT_NE(store.err.find("expected \"3\", got \"(none)\""), std::string::npos) << store.err;
}

TEST(DriverScript, PressableIsWhetherATapWouldPressTheButtonNow) {
    TempDir data;
    const RunResult r = runDemoScript(data,
                                      "print pressable ChangeLabelBtn\n"
                                      "print pressable resetBall\n"  // not interactable
                                      "print pressable CloseBtn\n"   // hidden
                                      "expect pressable changeLabel\n"
                                      "expect unpressable ResetBtn\n"
                                      "expect unpressable CloseBtn\n"
                                      "print timescale\n"
                                      "expect pressable ResetBtn\n"
                                      "print scene\n");
    EXPECT_EQ(r.exitCode, 1) << r.err;
    EXPECT_EQ(r.out, "true\nfalse\nfalse\n1\n");
    EXPECT_NE(r.err.find("line 8: expect pressable ResetBtn: expected pressable, got unpressable "
                         "(Canvas/ResetBtn: the button is not pressable"),
              std::string::npos)
        << r.err;
    // A name that is no button at all is a mistake in the script, not a "false".
    const RunResult notButton = runDemoScript(data, "print pressable Label\n");
    EXPECT_EQ(notButton.exitCode, 2);
    EXPECT_NE(notButton.err.find("Canvas/Label is not a button"), std::string::npos)
        << notButton.err;
}

struct BadLine {
    const char* what;
    const char* line;     // written as line 4, after a comment, a blank line and a print
    const char* message;  // part of the error
    bool ranBefore;       // the error shows while running (earlier lines ran) or at the check
};

class DriverBadLine : public ::testing::TestWithParam<BadLine> {};

TEST_P(DriverBadLine, StopsWithExitTwoNamingTheLine) {
    const BadLine& c = GetParam();
    TempDir data;
    const RunResult r =
        runDemoScript(data, std::string("# a comment\n\nprint scene\n") + c.line + "\nquit\n");
    EXPECT_EQ(r.exitCode, 2) << r.err;
    EXPECT_NE(r.err.find(std::string("line 4: ") + c.message), std::string::npos) << r.err;
    // A bad script is refused before it runs; a command that fails stops a running one.
    EXPECT_EQ(r.out, c.ranBefore ? "Demo\n" : "") << r.out;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DriverBadLine,
    ::testing::Values(
        BadLine{"UnknownCommand", "jump 3", "unknown command \"jump\"", false},
        BadLine{"UnknownForm", "print colour Label", "unknown form \"print colour\"", false},
        BadLine{"MissingArgument", "frames", "too few arguments; usage: frames N", false},
        BadLine{"ExtraArgument", "tap A B", "too many arguments; usage: tap NAME", false},
        BadLine{"OpenQuote", "expect text Label \"Tap", "a quoted text is not closed", false},
        BadLine{"BadEscape", "expect text Label \"a\\tb\"", "unknown escape \\t", false},
        BadLine{"BadNumber", "frames ten", "bad whole number \"ten\" for N", false},
        BadLine{"BadCoordinate", "click 10 1e", "bad number \"1e\" for Y", false},
        BadLine{"JoystickRange", "joystick 0 1.5", "joystick 0 1.5: H and V must each be in -1..1",
                false},
        BadLine{"ClockStep", "clock +5y", "bad clock step \"+5y\"", false},
        BadLine{"ClockDate", "clock set 2026-13-01 00:00:00", "bad date", false},
        BadLine{"NoSuchObject", "print text Lable",
                "no object \"Lable\" in scene \"Demo\"; candidates: Canvas/Label", true},
        BadLine{"SeveralObjects", "print text Text",
                "\"Text\" matches 4 objects: Canvas/ChangeLabelBtn/Text, Canvas/ResetBtn/Text, "
                "Canvas/GoalPanel/Text, Canvas/GoalPanel/CloseBtn/Text (give a path)",
                true},
        BadLine{"NoButton", "tap openShop", "no button named or calling \"openShop\"", true},
        BadLine{"NotAButton", "tap Label", "Canvas/Label is not a button", true},
        BadLine{"HiddenButton", "tap CloseBtn",
                "cannot tap \"CloseBtn\": the button is hidden: Canvas/GoalPanel/CloseBtn "
                "(Canvas/GoalPanel is inactive)",
                true},
        BadLine{"UnpressableButton", "tap resetBall",
                "cannot tap Canvas/ResetBtn: the button is not pressable", true},
        BadLine{"NoText", "print text Ball", "Ball has no text", true}),
    [](const auto& info) { return std::string(info.param.what); });

TEST(DriverScript, ReportsEveryBadLineAndRunsNothing) {
    TempDir data;
    const RunResult r = runDemoScript(data, "tap ChangeLabelBtn\nframes x\nwobble\nquit\n");
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.err.find("line 2: "), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("line 3: "), std::string::npos) << r.err;
    // The good first line did not run: nothing was stored.
    EXPECT_EQ(runZigroll({"store", "get", "demoTaps", "--data-dir", data.str()}).exitCode, 1);
}

TEST(DriverScript, PathsPickOneOfSeveralNamesakes) {
    TempDir data;
    const RunResult r = runDemoScript(data,
                                      "print text ChangeLabelBtn/Text\n"
                                      "print text /Canvas/GoalPanel/Text\n"
                                      "print text ResetBtn\n"  // a button's only caption
                                      "print active GoalPanel/Text\n"
                                      "print active Label\n");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "Change label\nWell rolled!\nReset\nfalse\ntrue\n");
}

TEST(DriverScript, NumberedNamePicksTheKthMatchInTreeOrder) {
    TempDir data;
    // Four objects are named "Text"; "#K" picks one in tree order, buttons by name or by the
    // operation they call.
    const RunResult r = runDemoScript(data,
                                      "print text Text#1\n"
                                      "print text Text#2\n"
                                      "print text GoalPanel/Text#1\n"
                                      "print active Text#3\n"
                                      "tap ChangeLabelBtn#1\n"
                                      "print text Label\n");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const auto out = lines(r.out);
    ASSERT_EQ(out.size(), 5u) << r.out;
    EXPECT_EQ(out[0], "Change label");
    EXPECT_EQ(out[1], "Reset");
    EXPECT_EQ(out[2], "Well rolled!");
    EXPECT_EQ(out[3], "false") << "inside the hidden panel";
    EXPECT_EQ(out[4], "Tapped 1 time") << "the tap reached the first ChangeLabelBtn";

    struct Case {
        const char* line;
        const char* says;
    };
    for (const Case& c : {Case{"print text Text#5", "only 4 objects match \"Text\""},
                          Case{"print text Text#0", "count from 1"},
                          Case{"tap ResetBtn#2", "only 1 button named or calling \"ResetBtn\""},
                          Case{"print text Nothing#1", "no object \"Nothing#1\""}}) {
        SCOPED_TRACE(c.line);
        const RunResult bad = runDemoScript(data, std::string(c.line) + "\n");
        EXPECT_EQ(bad.exitCode, 2);
        EXPECT_NE(bad.err.find(c.says), std::string::npos) << bad.err;
    }
}

TEST(DriverScript, SameScriptSeedAndClockGiveIdenticalOutput) {
    const std::string script =
        "joystick 0.3 1\n"
        "seconds 2.5\n"
        "print pos Ball\n"
        "tap changeLabel\n"
        "joystick -1 0\n"
        "frames 45\n"
        "print pos Ball\n"
        "dump scene\n"
        "dump store\n"
        "print clock\n";
    TempDir first, second;
    const RunResult a = runDemoScript(first, script);
    const RunResult b = runDemoScript(second, script);
    ASSERT_EQ(a.exitCode, 0) << a.err;
    ASSERT_EQ(b.exitCode, 0) << b.err;
    EXPECT_EQ(a.out, b.out);
    EXPECT_NE(a.out.find("- Ball [active] pos "), std::string::npos) << a.out;
    EXPECT_NE(a.out.find("  - GoalPanel [inactive] pos "), std::string::npos) << a.out;
    EXPECT_NE(a.out.find("- Canvas [active] tag DemoMenu pos "), std::string::npos) << a.out;
    EXPECT_NE(a.out.find("demoTaps\t1\n"), std::string::npos) << a.out;
}

TEST(DriverScript, PrintJoystickIsTheStickTheGameReadLastFrame) {
    TempDir data;
    const RunResult r = runDemoScript(data, "print joystick\njoystick 0.25 -1\nframes 1\nprint joystick\n");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "0 0\n0.25 -1\n");
}

TEST(DriverScript, StoreSurvivesBetweenRuns) {
    TempDir data;
    ASSERT_EQ(runDemoScript(data, "tap changeLabel\ntap changeLabel\n").exitCode, 0);
    const RunResult again = runDemoScript(data, "print text Label\nprint store demoTaps\n");
    ASSERT_EQ(again.exitCode, 0) << again.err;
    EXPECT_EQ(again.out, "Tapped 2 times\n2\n");
}

TEST(DriverScript, UnreadableSaveIsSetAsideAndTheRunGoesOn) {
    TempDir data;
    writeFile(data.path() / "save.db", std::string(4096, 'x'));
    const RunResult r = runDemoScript(data, "tap changeLabel\nprint store demoTaps\n");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "1\n");
    EXPECT_NE(r.err.find("warning: "), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("save.db.corrupt-"), std::string::npos) << r.err;
    int setAside = 0;
    for (const auto& e : std::filesystem::directory_iterator(data.path()))
        if (e.path().filename().string().starts_with("save.db.corrupt-")) {
            ++setAside;
            EXPECT_EQ(readFile(e.path()), std::string(4096, 'x')) << "kept as it was";
        }
    EXPECT_EQ(setAside, 1);
}

// A building's panel describes a building in view: panning to another farm puts it away,
// so its BUY can never buy a building the player no longer sees.
TEST(DriverScript, FarmPanPutsAwayTheOpenBuildingPanel) {
    TempDir data;
    const RunResult r = runGameScript(data,
                                      "seconds 3\n"
                                      "tap openTycoonPlay\n"
                                      "frames 10\n"
                                      "tap-object North/Tycoon0\n"
                                      "expect text TrainingCampInfoTxt \"North  Lv.0\"\n"
                                      "tap RightBtn\n"
                                      "expect text FarmNameTxt \"East\"\n"
                                      "expect inactive BuildingInfoPanel\n"
                                      "seconds 1\n"
                                      "tap-object East/Tycoon0\n"
                                      "expect text TrainingCampInfoTxt \"East  Lv.0\"\n"
                                      "tap LeftBtn\n"
                                      "expect inactive BuildingInfoPanel\n"
                                      "expect text FarmNameTxt \"North\"\n");
    EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
}

TEST(DriverScript, ReadsAScriptFile) {
    TempDir data;
    // Windows line ends and a leading byte-order mark, as some editors save a text file.
    writeFile(data.path() / "s.txt",
              "\xEF\xBB\xBFprint scene\r\nprint text TitleText # a note\r\n");
    const RunResult r = runZigroll({"--headless", "--data-dir", data.str(), "--scene", "Demo",
                                    "--script", (data.path() / "s.txt").string()});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "Demo\nZigroll demo\n");

    // A folder opens like a file but cannot be read: refused, not taken as an empty script.
    const RunResult folder = runZigroll(
        {"--headless", "--data-dir", data.str(), "--scene", "Demo", "--script", data.str()});
    EXPECT_EQ(folder.exitCode, 2);
    EXPECT_NE(folder.err.find("line 1: the script could not be read"), std::string::npos)
        << folder.err;
}

}  // namespace
}  // namespace apptest
