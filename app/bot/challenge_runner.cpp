#include "app/bot/challenge_runner.h"

#include "app/bot/bot_runner.h"
#include "content/challenge_levels.h"
#include "game/challenge/level_service.h"
#include "game/state/constants.h"
#include "game/state/game_context.h"

#include <cmath>

namespace bot {

Autopilot::Settings ChallengeRunner::settings(Autopilot::Settings base) {
    base.course = content::kCourseName;
    return base;
}

ChallengeRunner::ChallengeRunner(runtime::Engine& engine, FrameFn frame)
    : engine_(engine), frame_(std::move(frame)), autopilot_(engine, settings()), hands_(model_, Steering::Keys) {}

namespace {

HumanModel modelOf(Skill skill, bool chasesStars) {
    HumanModel m = humanModel(skill);
    m.eyes.chasesStars = chasesStars;
    // Human hands wait before the moving parts as they can: near the spot and slow. (The
    // normal levels' difficulty curve is measured with the stricter wait as it stands.)
    m.eyes.stopsRoughly = skill != Skill::Expert;
    return m;
}

}  // namespace

ChallengeRunner::ChallengeRunner(runtime::Engine& engine, FrameFn frame, Skill skill,
                                 std::uint64_t seed, bool chasesStars, Steering steering)
    : engine_(engine),
      frame_(std::move(frame)),
      model_(modelOf(skill, chasesStars)),
      autopilot_(engine, settings(model_.eyes)),
      hands_(model_, steering),
      seed_(seed),
      human_(true) {}

ChallengeRecord ChallengeRunner::play(int level) {
    ChallengeRecord r;
    r.level = level;
    GameContext::selectedChallengeLevel = level;
    engine_.loadScene(Constants::SCENES::GAMEPLAY);
    frame_({0.0f, 0.0f});  // the load, at the end of this frame
    frame_({0.0f, 0.0f});  // the scene's first frame: the level and the ball stand
    if (engine_.sceneName() != Constants::SCENES::GAMEPLAY ||
        !BotRunner::press(engine_, "TapToStartClick")) {
        r.result = "no run";
        return r;
    }
    host::GameObject* manager = engine_.findWithTag(Constants::TAGS::GAME_MANAGER);
    const host::Ref<LevelService> service(manager ? manager->getComponent<LevelService>()
                                                  : nullptr);
    hands_.reset(seed_ * 0x9E3779B97F4A7C15ull + static_cast<std::uint64_t>(++runs_));
    long frames = 0;
    float left = 0.0f;
    // The countdown ends every run; the margin only guards against a scene that stopped it.
    const long limit = 60L * 60 * 30;
    while (frames < limit) {
        const host::Vec2 wanted = autopilot_.steer();
        const host::Vec2 stick =
            human_ ? hands_.move(engine_, {wanted, autopilot_.wantedVelocity()}, 1.0f / 60.0f)
                   : wanted;
        const std::string piece = autopilot_.currentPieceType();
        if (!piece.empty()) {
            r.lastPiece = piece;
            r.lastPieceIndex = autopilot_.currentPieceIndex();
        }
        frame_(stick);
        ++frames;
        const LevelService* s = service.get();
        if (!s) break;
        if (LevelService::isGamePlay) {
            left = s->LevelCountdownTimer;
            continue;
        }
        // Ended this frame: scored by whatever ended it first.
        left =
            LevelService::isDied ? std::max(0.0f, s->LevelCountdownTimer) : s->secondsLeftAtFinish;
        break;
    }
    frame_({0.0f, 0.0f});
    r.stars = LevelService::starCount;
    r.secondsLeft = static_cast<int>(std::trunc(std::max(0.0f, left)));
    r.seconds = static_cast<double>(frames) / 60.0;
    if (LevelService::isGamePlay || frames >= limit)
        r.result = "timeout";
    else if (!LevelService::isDied)
        r.result = "passed";
    else
        r.result = left > 0.0f ? "died" : "timeout";
    return r;
}

std::string ChallengeRunner::describe(const ChallengeRecord& r) {
    return "level=" + std::to_string(r.level) + " result=" + r.result +
           " stars=" + std::to_string(r.stars) + " seconds_left=" + std::to_string(r.secondsLeft);
}

}  // namespace bot
