// The main scene played end to end by the automation driver: the built program runs each
// script of tests/game/data on a fresh data folder, with a fixed seed and wall clock. The
// scripts hold the expectations that read as text; this file checks what needs arithmetic
// (coin rewards inside their bands) or a comparison between runs.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct ScriptRun {
    int exitCode = -1;
    std::string err;
    // What the script printed: one entry per `print`, or per `dump scene` (all its lines).
    std::vector<std::string> items;
};

std::string readFile(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// A `dump scene` starts with "scene NAME" and goes on with "- ..." lines, indented by depth.
std::vector<std::string> splitItems(const std::string& out) {
    std::vector<std::string> items;
    std::istringstream in(out);
    std::string line;
    bool inDump = false;
    while (std::getline(in, line)) {
        const bool dumpLine = line.find_first_not_of(' ') != std::string::npos &&
                              line[line.find_first_not_of(' ')] == '-';
        if (inDump && dumpLine) {
            items.back() += "\n" + line;
            continue;
        }
        inDump = line.rfind("scene ", 0) == 0;
        items.push_back(line);
    }
    return items;
}

// The course pieces of a scene dump: the direct children of the course parent, as printed.
std::vector<std::string> coursePieces(const std::string& dump) {
    std::vector<std::string> pieces;
    std::istringstream in(dump);
    std::string line;
    bool inCourse = false;
    while (std::getline(in, line)) {
        if (line.rfind("- ", 0) == 0)
            inCourse = line.rfind("- dynamicLevel ", 0) == 0;
        else if (inCourse && line.rfind("  - ", 0) == 0)
            pieces.push_back(line);
    }
    return pieces;
}

class MainSceneDriver : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::path(testing::TempDir()) / "zigroll-e2e-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dataDir_ = pattern;
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(dataDir_, ec);
    }

    ScriptRun run(const std::string& script) {
        const fs::path errFile = dataDir_ / ("stderr-" + script + ".txt");
        const std::string command = std::string("'") + ZIGROLL_BINARY + "' --headless --seed 3" +
                                    " --clock '2025-03-01 10:00:00' --data-dir '" +
                                    dataDir_.string() + "' --script '" + ZIGROLL_TEST_DATA + "/" +
                                    script + ".zs' 2>'" + errFile.string() + "'";
        ScriptRun r;
        FILE* pipe = popen(command.c_str(), "r");
        if (!pipe) return r;
        std::string out;
        char buf[4096];
        while (std::size_t n = std::fread(buf, 1, sizeof buf, pipe)) out.append(buf, n);
        const int status = pclose(pipe);
        r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        r.err = readFile(errFile);
        r.items = splitItems(out);
        return r;
    }

    fs::path dataDir_;
};

// The reward's base band by the profile's level after the pass, for ball type 0 (factor 1).
void expectNormalReward(const std::string& item, int raisedLevel) {
    const int reward = std::stoi(item);
    const int min = raisedLevel <= 10 ? 2 : 8;
    const int max = raisedLevel <= 10 ? 8 : 16;
    EXPECT_GE(reward, min) << "level " << raisedLevel - 1;
    EXPECT_LT(reward, max) << "level " << raisedLevel - 1;
}

TEST_F(MainSceneDriver, FirstStartDeathAndFinish) {
    const ScriptRun r = run("main_first_start");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    ASSERT_EQ(r.items.size(), 8u);
    EXPECT_NE(r.items[0], "(none)");
    // The death rebuilt the same stored course piece for piece.
    EXPECT_EQ(r.items[2], r.items[0]);
    EXPECT_FALSE(coursePieces(r.items[1]).empty());
    EXPECT_EQ(coursePieces(r.items[3]), coursePieces(r.items[1]));
    // The finish paid the table's coins and stored them.
    expectNormalReward(r.items[4], 2);
    EXPECT_EQ(r.items[5], r.items[4]);
    EXPECT_NE(r.items[6].find("\"level\":2,"), std::string::npos) << r.items[6];
    EXPECT_NE(r.items[6].find("\"coin\":" + r.items[4] + ","), std::string::npos) << r.items[6];
    // The next level has a course of its own.
    EXPECT_NE(r.items[7], "(none)");
    EXPECT_NE(r.items[7], r.items[0]);
}

TEST_F(MainSceneDriver, NormalLevelsOneToTwentyThenHardMode) {
    const ScriptRun r = run("main_levels_1_to_20");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    ASSERT_EQ(r.items.size(), 24u);
    int coins = 0;
    for (int level = 1; level <= 20; ++level) {
        expectNormalReward(r.items[static_cast<std::size_t>(level - 1)], level + 1);
        coins += std::stoi(r.items[static_cast<std::size_t>(level - 1)]);
    }
    const std::string& profile = r.items[20];
    EXPECT_NE(profile.find("\"level\":21,\"hardLevel\":1,\"coin\":" + std::to_string(coins) + ","),
              std::string::npos)
        << profile;
    EXPECT_NE(profile.find("\"unlockedChallengeLevels\":[1,2]}"), std::string::npos) << profile;

    EXPECT_NE(r.items[21], "(none)");
    // Hard level 1 pays the normal level 21 band (8 to 15) times 1.4, truncated.
    const int hardReward = std::stoi(r.items[22]);
    EXPECT_GE(hardReward, 11);
    EXPECT_LE(hardReward, 21);
    EXPECT_NE(r.items[23].find("\"level\":21,\"hardLevel\":2,\"coin\":" +
                               std::to_string(coins + hardReward) + ","),
              std::string::npos)
        << r.items[23];
}

TEST_F(MainSceneDriver, SecondRunContinuesAtTheStoredLevelOnTheStoredCourse) {
    const ScriptRun first = run("main_continue_first_run");
    ASSERT_EQ(first.exitCode, 0) << first.err;
    const ScriptRun second = run("main_continue_second_run");
    ASSERT_EQ(second.exitCode, 0) << second.err;
    ASSERT_EQ(first.items.size(), 3u);
    ASSERT_EQ(second.items.size(), 4u);
    EXPECT_EQ(second.items[0], first.items[0]);
    EXPECT_FALSE(coursePieces(first.items[1]).empty());
    EXPECT_EQ(coursePieces(second.items[1]), coursePieces(first.items[1]));
    EXPECT_EQ(second.items[2], first.items[2]);

    // The held joystick rolled the ball forward from the start, still on the start piece.
    float x = 0, y = 0, z = 0;
    ASSERT_EQ(std::sscanf(second.items[3].c_str(), "%f %f %f", &x, &y, &z), 3) << second.items[3];
    EXPECT_GT(z, 0.5f);
    EXPECT_NEAR(x, 0.0f, 0.1f);
    EXPECT_NEAR(y, 0.5f, 0.05f) << "resting on the walking surface";
}

}  // namespace

TEST_F(MainSceneDriver, KeysStartTheRunAndAKeyHeldThroughADeathWaitsForARelease) {
    const ScriptRun r = run("main_first_minutes");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    ASSERT_EQ(r.items.size(), 3u);
    float x = 0, y = 0, z = 0;
    ASSERT_EQ(std::sscanf(r.items[0].c_str(), "%f %f %f", &x, &y, &z), 3) << r.items[0];
    EXPECT_GT(z, 1.0f) << "the key that started the run steered the ball";
    for (std::size_t i : {1u, 2u}) {
        ASSERT_EQ(std::sscanf(r.items[i].c_str(), "%f %f %f", &x, &y, &z), 3) << r.items[i];
        EXPECT_NEAR(x, 0.0f, 0.01f) << "item " << i;
        EXPECT_NEAR(z, 0.0f, 0.01f) << "item " << i << ": the held key rolled the ball";
    }
}

TEST_F(MainSceneDriver, TheAttemptCountCarriesOnAfterATripAwayAndStartsAgainOnANewLevel) {
    const ScriptRun r = run("main_attempts_across_scenes");
    EXPECT_EQ(r.exitCode, 0) << r.err;
}
