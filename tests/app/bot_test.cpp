// The autopilot bot: its driver commands end to end, the passability of the generated courses
// with the obstacles switched off (a sample of levels and seeds here; the whole sweep of
// normal levels 1-60 and hard levels 1-30 for three seeds is bench/bot_bench's
// BM_BotPassability), and a soak of level runs with no growth of memory.
#include "app/bot/course_sweep.h"
#include "app/zigroll_process.h"
#include "content/challenge_levels.h"
#include "game/flow/game_engine.h"
#include "game/state/constants.h"
#include "host/physics.h"
#include "runtime/engine.h"
#include "runtime/key_steering.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer's own count of the bytes the program holds (its quarantine left out).
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#else
#include <malloc.h>
#endif

namespace {

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);) out.push_back(l);
    return out;
}

// Heap bytes in use now (the sanitizer's count when it runs, else malloc's).
std::size_t heapInUse() {
#if defined(__SANITIZE_ADDRESS__)
    return __sanitizer_get_current_allocated_bytes();
#else
    return mallinfo2().uordblks;
#endif
}

// One run line: "mode=M level=N result=R seconds=S.SS[ piece=TYPE]". Parsed by hand: the
// standard regex trips a false maybe-uninitialized warning of g++ 12 in sanitizer builds.
struct RunLine {
    std::string mode, level, result, seconds, piece;
};
std::optional<RunLine> parseRunLine(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::pair<std::string, std::string>> fields;
    for (std::string word; in >> word;) {
        const auto eq = word.find('=');
        if (eq == std::string::npos || eq == 0 || eq + 1 == word.size()) return std::nullopt;
        fields.emplace_back(word.substr(0, eq), word.substr(eq + 1));
    }
    const char* keys[] = {"mode", "level", "result", "seconds", "piece"};
    if (fields.size() < 4 || fields.size() > 5) return std::nullopt;
    for (std::size_t i = 0; i < fields.size(); ++i)
        if (fields[i].first != keys[i]) return std::nullopt;
    RunLine r{fields[0].second, fields[1].second, fields[2].second, fields[3].second,
              fields.size() == 5 ? fields[4].second : ""};
    const auto digits = [](const std::string& t) {
        return !t.empty() && t.find_first_not_of("0123456789") == std::string::npos;
    };
    const auto dot = r.seconds.find('.');
    const bool secondsOk = dot != std::string::npos && digits(r.seconds.substr(0, dot)) &&
                           r.seconds.size() == dot + 3 && digits(r.seconds.substr(dot + 1));
    const bool resultOk =
        r.result == "passed" || r.result == "died" || r.result == "timeout" || r.result == "stuck";
    if ((r.mode != "normal" && r.mode != "hard") || !digits(r.level) || !resultOk || !secondsOk)
        return std::nullopt;
    return r;
}

TEST(BotCommands, PlayPrintsOneLinePerRunAndLevelsPlaysUntilThatManyArePassed) {
    apptest::TempDir data;
    const auto r = apptest::runGameScriptAt(data, 4, "2025-02-01 08:00:00",
                                            "bot play 2\nbot levels 2\nprint store PlayerInfo\n");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const auto out = lines(r.out);
    ASSERT_GE(out.size(), 5u) << r.out;
    int passed = 0;
    for (std::size_t i = 0; i + 1 < out.size(); ++i) {
        const auto run = parseRunLine(out[i]);
        ASSERT_TRUE(run) << out[i];
        EXPECT_EQ(run->mode, "normal");
        if (run->result == "passed") ++passed;
    }
    EXPECT_EQ(out[0].rfind("mode=normal level=1 ", 0), 0u) << out[0];
    // Every run of `bot levels 2` but the last two may fail; the last line of it passed.
    EXPECT_NE(out[out.size() - 2].find("result=passed"), std::string::npos);
    EXPECT_GE(passed, 2);
    // The profile moved on by each level passed.
    EXPECT_NE(out.back().find("\"level\":" + std::to_string(1 + passed)), std::string::npos)
        << out.back();
}

TEST(BotCommands, BadCountsAreScriptErrors) {
    apptest::TempDir data;
    for (const char* script :
         {"bot play 0\n", "bot play\n", "bot levels two\n", "bot play 1 2\n",
          "bot play 1 --skill pro\n", "bot levels 1 --skill\n", "bot play 1 --level novice\n",
          "bot challenge 1 --skill pro\n", "bot challenge 1 --safe --safe\n",
          "bot challenge 1 --skill\n"}) {
        const auto r =
            apptest::runZigroll({"--headless", "--data-dir", data.str(), "--script", "-"}, script);
        EXPECT_EQ(r.exitCode, 2) << script;
        EXPECT_NE(r.err.find("line 1"), std::string::npos) << script << r.err;
        EXPECT_TRUE(r.out.empty()) << script;
    }
}

TEST(BotCommands, WhereNoLevelCanBePlayedTheBotGivesUpAtOnce) {
    struct Case {
        const char* where;
        const char* before;  // script lines that lead there
        const char* says;
    };
    const Case cases[] = {
        {"the farm", "tap openTycoonPlay\nframes 5\n", "not in \"TycoonPlay\""},
        {"after a challenge run", "bot challenge 1\n", "not in \"GamePlay\""},
        {"under the challenge menu", "tap openChallengeMenu\nframes 2\n",
         "time stands still under an open panel"},
    };
    for (const Case& c : cases) {
        for (const char* command : {"bot levels 3", "bot play 3"}) {
            apptest::TempDir data;
            const auto r = apptest::runGameScript(
                data, std::string("frames 2\n") + c.before + command + "\nprint scene\n");
            EXPECT_EQ(r.exitCode, 2) << c.where << ": " << command << "\n" << r.out << r.err;
            EXPECT_EQ(r.out.find("mode="), std::string::npos) << "no run was played: " << r.out;
            EXPECT_NE(r.err.find("no level run can be started here: "), std::string::npos) << r.err;
            EXPECT_NE(r.err.find(c.says), std::string::npos) << c.where << ": " << r.err;
        }
    }
}

// The human-model players: each skill plays its runs; the same seed plays the same way.
TEST(BotCommands, SkillsPlayTheSameWayForTheSameSeed) {
    const std::string script =
        "bot play 2 --skill novice\nbot play 2 --skill casual\nbot levels 1 --skill expert\n";
    std::string first;
    for (int round = 0; round < 2; ++round) {
        apptest::TempDir data;
        const auto r = apptest::runGameScriptAt(data, 5, "2025-02-01 08:00:00", script);
        ASSERT_EQ(r.exitCode, 0) << r.err;
        const auto out = lines(r.out);
        ASSERT_GE(out.size(), 5u) << r.out;
        for (const std::string& l : out) EXPECT_TRUE(parseRunLine(l)) << l;
        EXPECT_NE(out.back().find("result=passed"), std::string::npos) << out.back();
        if (round == 0)
            first = r.out;
        else
            EXPECT_EQ(r.out, first);
    }
}

// A person steers in corrections: a novice on keys looks again a few tenths of a second after
// each correction, holds the keys between, and what reaches the stick is the game's own
// reading of the keys held.
TEST(BotSkills, ANovicePressesTheSteeringKeysInCorrectionsHeldBetweenLooks) {
    constexpr float kFrame = 1.0f / 60.0f;
    bot::SweepScene scene(3, bot::Skill::Novice);
    scene.goTo(Constants::NORMAL_LEVEL, 1);
    runtime::Engine& engine = scene.engine();
    ASSERT_TRUE(bot::BotRunner::press(engine, "TapToStartClick"));
    engine.runFrame(kFrame);
    const bot::HumanModel novice = bot::humanModel(bot::Skill::Novice);
    bot::Autopilot pilot(engine, novice.eyes);
    bot::Hands hands(novice, bot::Steering::Keys);
    hands.reset(7);
    unsigned keys = 0;
    int changes = 0, lastChange = 0, shortest = 1 << 20;
    for (int f = 0; f < 900 && GameEngine::isGamePlay; ++f) {
        const host::Vec2 wish = pilot.steer();
        const host::Vec2 stick = hands.move(engine, {wish, pilot.wantedVelocity()}, kFrame);
        const unsigned k = hands.keys();
        const host::Vec3 v = engine.find("Player")->getComponent<host::RigidBody>()->velocity();
        ASSERT_EQ(stick, runtime::courseKeyJoystick(k & 1, k & 2, k & 4, k & 8, {v.x, v.z})) << f;
        if (k != keys) {
            if (changes > 0) shortest = std::min(shortest, f - lastChange);
            lastChange = f;
            keys = k;
            ++changes;
        }
        engine.input().setJoystick(stick);
        engine.runFrame(kFrame);
    }
    EXPECT_GE(changes, 3) << "it steered";
    // Looks come at least 0.7 of the novice's 0.4 s apart (a frame's rounding aside).
    EXPECT_GE(shortest, static_cast<int>(0.7f * novice.aimSeconds / kFrame));
}

// Pieces join up and no seam stops the ball: with every obstacle behaviour switched off the
// bot finishes each course at the first attempt. A sample spread over the level ranges (the
// type counts grow with the level) and the boss levels, for three seeds.
TEST(BotPassability, SampleOfCoursesIsFinishedWithTheObstaclesSwitchedOff) {
    std::vector<bot::SweepCase> cases;
    for (std::uint64_t seed : {1u, 2u, 3u}) {
        for (int level : {1, 5, 12, 20, 33, 45, 60})
            cases.push_back({Constants::NORMAL_LEVEL, level, seed});
        for (int level : {1, 11, 19, 30}) cases.push_back({Constants::HARD_LEVEL, level, seed});
    }
    bot::SweepOptions options;
    options.obstacles = false;
    for (const bot::LevelOutcome& o : bot::sweep(cases, options)) {
        std::string course;
        for (const std::string& t : o.course) course += t + " ";
        ASSERT_FALSE(o.runs.empty());
        EXPECT_TRUE(o.passed()) << "seed " << o.level.seed << ": "
                                << bot::BotRunner::describe(o.runs.back()) << "\n  " << course;
    }
}

// A hundred level runs in one scene, ten levels over and over (the same stored courses in the
// first and the last tenth), obstacles live: nothing breaks, the scene holds as many objects
// at the end as at the start, and the heap does not grow.
TEST(BotSoak, HundredRunsLeaveTheSceneAndTheHeapAsTheyWere) {
    bot::SweepScene scene(11);
    constexpr int kRuns = 100, kTenth = kRuns / 10;
    std::vector<std::size_t> heap, objects;
    int passed = 0;
    for (int i = 0; i < kRuns; ++i) {
        scene.goTo(Constants::NORMAL_LEVEL, 1 + i % kTenth);
        const bot::RunRecord r = scene.playNext(60);
        ASSERT_NE(r.result, "no run");
        if (r.result == "passed") ++passed;
        heap.push_back(heapInUse());
        objects.push_back(scene.engine().stats().objects);
    }
    auto mean = [](const std::vector<std::size_t>& v, int from) {
        double sum = 0;
        for (int i = from; i < from + kTenth; ++i) sum += static_cast<double>(v[i]);
        return sum / kTenth;
    };
    EXPECT_GE(passed, kRuns * 8 / 10);
    for (int i = 0; i < kTenth; ++i)
        EXPECT_EQ(objects[static_cast<std::size_t>(kRuns - kTenth + i)],
                  objects[static_cast<std::size_t>(i)])
            << "level " << 1 + i;
    const double first = mean(heap, 0), last = mean(heap, kRuns - kTenth);
    EXPECT_LT(last, first * 1.02 + 64 * 1024) << "heap " << first << " -> " << last << " bytes";
}

}  // namespace

namespace {

// Every shipped challenge level, in one run of the game: passed by the autopilot with all
// three stars inside the time, so a change to a level or to the pieces cannot leave one that
// cannot be finished (the human players' figures are bench/challenge_bench's). Each run is
// scored as any run; a fresh profile has no record of the level, so nothing is written.
TEST(BotChallenge, EveryLevelIsPassedWithThreeStarsInTime) {
    const int kLevels = static_cast<int>(content::challengeLevelDefs().size());
    apptest::TempDir data;
    std::string script;
    for (int level = 1; level <= kLevels; ++level)
        script += "bot challenge " + std::to_string(level) + "\n";
    const auto r = apptest::runGameScriptAt(data, 1, "2025-02-01 08:00:00",
                                            script + "print store Level1\nprint scene\n");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const auto out = lines(r.out);
    ASSERT_EQ(out.size(), static_cast<std::size_t>(kLevels) + 2) << r.out;
    for (int i = 0; i < kLevels; ++i) {
        const std::string& line = out[static_cast<std::size_t>(i)];
        SCOPED_TRACE(line);
        EXPECT_EQ(line.rfind("level=" + std::to_string(i + 1) + " ", 0), 0u);
        EXPECT_NE(line.find(" result=passed stars=3 seconds_left="), std::string::npos);
        const int left = std::stoi(line.substr(line.find("seconds_left=") + 13));
        EXPECT_GT(left, 0);
    }
    EXPECT_EQ(out[kLevels], "(none)");
    EXPECT_EQ(out[kLevels + 1], "GamePlay");

    const auto bad = apptest::runZigroll({"--headless", "--data-dir", data.str(), "--script", "-"},
                                         "bot challenge 99\n");
    EXPECT_EQ(bad.exitCode, 2);
    EXPECT_NE(bad.err.find("challenge level 99"), std::string::npos) << bad.err;
}

// A challenge level's course is the same for every seed, so the human player's hands take
// the session's seed: players of other seeds play it another way.
TEST(BotChallenge, HumanPlayersOfOtherSeedsPlayALevelTheirOwnWay) {
    std::string outs[2];
    const int seeds[2] = {1, 3};
    for (int k = 0; k < 2; ++k) {
        apptest::TempDir data;
        const auto r = apptest::runGameScriptAt(data, seeds[k], "2025-02-01 08:00:00",
                                                "bot challenge 3 --skill novice --safe\n");
        ASSERT_EQ(r.exitCode, 0) << r.err;
        outs[k] = r.out;
    }
    EXPECT_NE(outs[0], outs[1]) << outs[0];
}

}  // namespace
