#include "app/driver/bot_commands.h"

#include "app/bot/bot_runner.h"
#include "app/bot/challenge_runner.h"
#include "app/driver/driver.h"
#include "game/state/game_clock.h"
#include "runtime/seeded_random.h"

#include <optional>
#include <ostream>
#include <string>

namespace app {

namespace {

// A bot that gives up on a level this many times in a row has met a course it cannot pass.
constexpr int kMaxRunsPerLevel = 200;

// The hands' wobble follows the game's seed through the stored courses (the same seed lays the
// same courses), without a draw from the game's own random source.
std::uint64_t seedOf(Driver& d) {
    std::uint64_t seed = 0;
    for (const auto& [key, value] : d.engine().store().entries())
        if (key != GameClock::kLatestSeenKey)  // the time the game last saw is no course
            seed = seed * 31 + std::hash<std::string>{}(key + value);
    return seed;
}

// A challenge level is built by hand, so the save holds no course that tells one seed from
// another: the session's random source joins in, read as it stands (never drawn from), so
// that players of different seeds have hands of their own.
std::uint64_t challengeSeedOf(Driver& d) {
    std::uint64_t seed = seedOf(d);
    if (const auto* random = dynamic_cast<const runtime::SeededRandom*>(&d.engine().random()))
        for (const std::uint64_t word : random->state()) seed = seed * 31 + word;
    return seed;
}

bot::BotRunner runnerFor(Driver& d, bot::Skill skill) {
    const std::uint64_t seed = seedOf(d);
    return bot::BotRunner(
        d.engine(),
        [&d](host::Vec2 stick) {
            d.setJoystick(stick);
            d.runFrames(1);
        },
        skill, seed);
}

// "N" or "N --skill S"; the expert plays when no skill is named.
bot::Skill skillOf(const CommandArgs& a) {
    a.require(1, 3);
    if (a.size() == 1) return bot::Skill::Expert;
    if (a.size() != 3 || a.word(1) != "--skill")
        throw ScriptError("usage: " + a.usage());
    if (const auto s = bot::parseSkill(a.word(2))) return *s;
    throw ScriptError("unknown skill \"" + a.word(2) + "\" (novice, casual or expert)");
}

// The autopilot gives up at once where no level can be played, with the reason.
void failIfNoRun(const bot::RunRecord& r) {
    if (r.result == "no run") throw ScriptError("no level run can be started here: " + r.why);
}

}  // namespace

void registerBotCommands(Driver& driver) {
    driver.addCommand("bot play",
                      "bot play N [--skill novice|casual|expert] (level runs, one line each)",
                      [](const CommandArgs& a) -> CommandStep {
                          const bot::Skill skill = skillOf(a);
                          const auto n = a.integer(0, "N", 1, 1000000);
                          return [n, skill](Driver& d) {
                              bot::BotRunner runner = runnerFor(d, skill);
                              for (std::int64_t i = 0; i < n; ++i) {
                                  const bot::RunRecord r = runner.playRun();
                                  failIfNoRun(r);
                                  d.out() << bot::BotRunner::describe(r) << '\n';
                              }
                              d.setJoystick({0.0f, 0.0f});
                          };
                      });
    driver.addCommand(
        "bot challenge",
        "bot challenge N [--skill novice|casual|expert] [--safe] (one run of challenge level N, "
        "scored as any run; --safe keeps off the stars that lie off the player's line)",
        [](const CommandArgs& a) -> CommandStep {
            a.require(1, 4);
            const auto n = a.integer(0, "N", 1, 1000000);
            std::optional<bot::Skill> skill;
            bool safe = false;
            for (std::size_t i = 1; i < a.size(); ++i) {
                if (a.word(i) == "--safe" && !safe) {
                    safe = true;
                } else if (a.word(i) == "--skill" && !skill && i + 1 < a.size()) {
                    skill = bot::parseSkill(a.word(++i));
                    if (!skill)
                        throw ScriptError("unknown skill \"" + a.word(i) +
                                          "\" (novice, casual or expert)");
                } else {
                    throw ScriptError("usage: " + a.usage());
                }
            }
            return [n, skill, safe](Driver& d) {
                const auto frame = [&d](host::Vec2 stick) {
                    d.setJoystick(stick);
                    d.runFrames(1);
                };
                bot::ChallengeRunner runner =
                    skill || safe ? bot::ChallengeRunner(d.engine(), frame,
                                                         skill.value_or(bot::Skill::Expert),
                                                         challengeSeedOf(d), !safe)
                                  : bot::ChallengeRunner(d.engine(), frame);
                const bot::ChallengeRecord r = runner.play(static_cast<int>(n));
                d.setJoystick({0.0f, 0.0f});
                if (r.result == "no run")
                    throw ScriptError("challenge level " + std::to_string(n) +
                                      " cannot be played: it has no template");
                d.out() << bot::ChallengeRunner::describe(r) << '\n';
            };
        });
    driver.addCommand(
        "bot levels",
        "bot levels N [--skill novice|casual|expert] (play until N levels are passed, one line "
        "per run)",
        [](const CommandArgs& a) -> CommandStep {
            const bot::Skill skill = skillOf(a);
            const auto n = a.integer(0, "N", 1, 100000);
            return [n, skill](Driver& d) {
                bot::BotRunner runner = runnerFor(d, skill);
                std::int64_t passed = 0;
                int triesOnThisLevel = 0;
                while (passed < n) {
                    const bot::RunRecord r = runner.playRun();
                    failIfNoRun(r);
                    d.out() << bot::BotRunner::describe(r) << '\n';
                    if (r.result == "passed") {
                        ++passed;
                        triesOnThisLevel = 0;
                    } else if (++triesOnThisLevel >= kMaxRunsPerLevel) {
                        throw ScriptError("the bot failed " + std::to_string(kMaxRunsPerLevel) +
                                          " runs in a row on one level");
                    }
                }
                d.setJoystick({0.0f, 0.0f});
            };
        });
}

}  // namespace app
