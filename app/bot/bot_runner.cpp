#include "app/bot/bot_runner.h"

#include "game/flow/game_engine.h"
#include "game/state/constants.h"
#include "game/state/game_context.h"
#include "host/physics.h"

#include <cmath>
#include <cstdio>
#include <vector>

namespace bot {

namespace {

// The store counter of finished runs: it grows by one whenever a run ends, passed or not.
constexpr const char* kPlayTime = "playTime";

bool pressIn(host::GameObject& o, const std::string& operation) {
    if (!o.activeInHierarchy()) return false;
    if (auto* b = o.getComponent<host::Button>();
        b && b->interactable && b->hasOperation(operation)) {
        b->click();
        return true;
    }
    for (std::size_t i = 0; i < o.childCount(); ++i)
        if (pressIn(*o.child(i), operation)) return true;
    return false;
}

}  // namespace

BotRunner::BotRunner(host::World& world, FrameFn frame, Autopilot::Settings settings)
    : world_(world),
      frame_(std::move(frame)),
      autopilot_(world, settings),
      hands_(model_, Steering::Keys) {}

BotRunner::BotRunner(host::World& world, FrameFn frame, Skill skill, std::uint64_t seed,
                     Steering steering)
    : world_(world),
      frame_(std::move(frame)),
      autopilot_(world, humanModel(skill).eyes),
      model_(humanModel(skill)),
      hands_(model_, steering),
      seed_(seed) {}

host::Vec2 BotRunner::handsOn(host::Vec2 wish) {
    return hands_.move(world_, {wish, autopilot_.wantedVelocity()}, 1.0f / 60.0f);
}

bool BotRunner::press(host::World& world, const std::string& operation) {
    for (host::GameObject* root : world.roots())
        if (pressIn(*root, operation)) return true;
    return false;
}

bool BotRunner::startRun() {
    // The panels between runs, in the order a player meets them.
    static const char* const kOperations[] = {"TapToContinueClick", "closeHardModeUnlockedEffect",
                                              "closeChallengeUnlockedEffect", "TapToStartClick"};
    for (int round = 0; round < 8; ++round) {
        bool pressed = false;
        for (const char* op : kOperations)
            if (press(world_, op)) {
                pressed = true;
                frame_({0.0f, 0.0f});
            }
        if (!pressed && GameEngine::isGamePlay) return true;
        if (!pressed) frame_({0.0f, 0.0f});
    }
    return GameEngine::isGamePlay;
}

std::string BotRunner::whyNoRun() const {
    const std::string& scene = world_.sceneName();
    if (scene != Constants::SCENES::ART_T)
        return "level runs are played in the main scene \"" +
               std::string(Constants::SCENES::ART_T) + "\", not in \"" + scene + "\"";
    if (world_.time().timeScale() <= 0.0f)
        return "the game's time stands still under an open panel";
    return {};
}

RunRecord BotRunner::playRun(double timeLimit) {
    RunRecord r;
    // Checked before and after the panels between runs are tapped: a run that cannot move
    // (another scene, the world stopped by a menu) would only time out, again and again.
    r.why = whyNoRun();
    if (r.why.empty() && !startRun()) r.why = "no panel starts a run and none is in play";
    if (r.why.empty()) r.why = whyNoRun();
    if (!r.why.empty()) {
        r.result = "no run";
        return r;
    }
    r.levelMode = GameContext::levelMode;
    r.level = r.levelMode == Constants::HARD_LEVEL ? GameEngine::playerInfo.hardLevel
                                                   : GameEngine::playerInfo.level;
    const int finishedBefore = world_.store().getInt(kPlayTime, 0);
    const long limit = std::lround(timeLimit * 60.0);
    const long giveUpFor = 10 * 60;
    hands_.reset(seed_ * 0x9E3779B97F4A7C15ull + ++runs_);
    for (long frame = 0;; ++frame) {
        host::Vec2 stick = handsOn(autopilot_.steer());
        if (frame >= limit) {
            // Given up: roll off the side, as a player would who starts again.
            r.result = "timeout";
            stick = {1.0f, 0.0f};
            if (frame >= limit + giveUpFor) {
                r.result = "stuck";
                r.seconds = static_cast<double>(frame) / 60.0;
                return r;
            }
        }
        const std::string piece = autopilot_.currentPieceType();
        if (!piece.empty()) r.lastPiece = piece;
        frame_(stick);
        if (world_.store().getInt(kPlayTime, 0) != finishedBefore) {
            r.seconds = static_cast<double>(frame + 1) / 60.0;
            if (r.result != "timeout") r.result = GameEngine::isGamePlay ? "died" : "passed";
            return r;
        }
    }
}

std::string BotRunner::describe(const RunRecord& r) {
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "%.2f", r.seconds);
    std::string line =
        std::string("mode=") + (r.levelMode == Constants::HARD_LEVEL ? "hard" : "normal") +
        " level=" + std::to_string(r.level) + " result=" + r.result + " seconds=" + seconds;
    if (r.result != "passed" && !r.lastPiece.empty()) line += " piece=" + r.lastPiece;
    return line;
}

}  // namespace bot
