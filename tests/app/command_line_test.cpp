// The zigroll command line: help, and a clear message with exit code 2 for bad options.
#include "zigroll_process.h"

#include <gtest/gtest.h>

namespace apptest {
namespace {

TEST(CommandLine, HelpListsTheModesAndExitsZero) {
    const RunResult r = runZigroll({"--help"});
    EXPECT_EQ(r.exitCode, 0);
    for (const char* part : {"--headless", "store dump", "store get KEY", "--data-dir DIR",
                             "--seed N", "--clock", "--script FILE|-", "--wait",
                             "zigroll replay FILE --headless", "x0.5 / x1 / x2 / x4"})
        EXPECT_NE(r.out.find(part), std::string::npos) << part;
    for (const char* command : {"frames N",
                                "seconds S",
                                "tap NAME",
                                "click X Y",
                                "tap-object NAME",
                                "joystick H V",
                                "move NAME X Y Z",
                                "move NAME @OTHER",
                                "clock +N",
                                "clock set",
                                "print text NAME",
                                "print active NAME",
                                "print pos NAME",
                                "print pressable NAME",
                                "print scene",
                                "print clock",
                                "print timescale",
                                "print joystick",
                                "print store KEY",
                                "print ads",
                                "expect text NAME",
                                "expect active NAME",
                                "expect inactive NAME",
                                "expect pressable NAME",
                                "expect unpressable NAME",
                                "expect scene NAME",
                                "expect store KEY",
                                "dump store",
                                "dump scene",
                                "quit",
                                "ads fill F",
                                "ads watch",
                                "ads skip",
                                "ads fail-show",
                                "bot play N",
                                "bot levels N",
                                "bot challenge N"})
        EXPECT_NE(r.out.find(command), std::string::npos) << command;
}

TEST(CommandLine, HeadlessRunStartsInTheMainScene) {
    TempDir data;
    const RunResult r =
        runZigroll({"--headless", "--data-dir", data.str(), "--clock", kDemoClock, "--script", "-"},
                   "print scene\n");
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "ART_T\n");
}

TEST(CommandLine, BadOptionsExitTwoWithAMessage) {
    TempDir data;
    const std::string dir = data.str();
    const struct {
        std::vector<std::string> args;
        std::string message;
    } cases[] = {
        {{"--headless", "--data-dir", dir}, "--headless needs --script"},
        {{"--headless", "--seed", "-1", "--script", "-"}, "--seed needs a whole number"},
        {{"--headless", "--seed"}, "--seed needs a number"},
        {{"--headless", "--clock", "2026-01-01", "--script", "-"}, "--clock needs a date"},
        {{"--headless", "--frob", "--script", "-"}, "unknown option \"--frob\""},
        {{"--headless", "--data-dir", dir, "--script", dir + "/none.txt"},
         "cannot read the script " + dir + "/none.txt: No such file or directory"},
        {{"--headless", "--data-dir", dir, "--scene", "Nowhere", "--script", "-"},
         "unknown scene \"Nowhere\""},
        {{"store"}, "store needs \"dump\" or \"get KEY\""},
        {{"store", "list"}, "unknown store command \"list\""},
        {{"store", "get"}, "store get needs a KEY"},
        {{"store", "dump", "--data-dir", dir, "extra"}, "unexpected \"extra\""},
        {{"replay", "run.replay", "--headless", "--frames", "5"}, "are for a replay watched"},
        {{"replay", "export", "K", "f", "--lang", "de"}, "are for a replay watched"},
        {{"replay", "a.replay", "b.replay"}, "replay needs a FILE"},
    };
    for (const auto& c : cases) {
        const RunResult r = runZigroll(c.args, "print scene\n");
        EXPECT_EQ(r.exitCode, 2) << c.message;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        EXPECT_EQ(r.out, "") << c.message;
    }
}

}  // namespace
}  // namespace apptest
