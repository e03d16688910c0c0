#include "app/replay/playback.h"

#include "app/bot/bot_runner.h"
#include "app/bot/course_sweep.h"
#include "content/content.h"
#include "content/tap_to_start_gate.h"
#include "game/challenge/level_service.h"
#include "game/course/level_generator.h"
#include "game/course/level_info.h"
#include "game/flow/game_engine.h"
#include "game/state/constants.h"
#include "game/state/game_context.h"
#include "game/state/player.h"
#include "host/input.h"
#include "runtime/memory_store.h"
#include "runtime/object_system.h"
#include "runtime/seeded_random.h"
#include "runtime/testing/manual_clock.h"

#include <cmath>
#include <cstdio>
#include <tuple>

namespace replay {

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr const char* kMainScene = "ART_T";

// The playback's log: its game's warnings are no news to the player.
struct QuietLog final : host::Log {
    void write(host::LogLevel, std::string_view) override {}
};

template <class T>
T* serviceOf(runtime::Engine& engine) {
    host::GameObject* manager = engine.findWithTag(Constants::TAGS::GAME_MANAGER);
    return manager ? manager->getComponent<T>() : nullptr;
}

// Every class-level field of the game that a playback takes over, in one list, for keeping
// it and for putting it back.
auto gameStatics() {
    return std::tie(GameEngine::playerInfo, GameEngine::isGamePlay, GameEngine::isDied,
                    GameEngine::runsStarted, GameContext::selectedChallengeLevel,
                    GameContext::levelMode, GameContext::isChallengePanelOpened,
                    GameContext::gameMode, GameContext::playerType, LevelService::InGameStarText,
                    LevelService::isGamePlay, LevelService::isDied, LevelService::starCount,
                    LevelService::starCountPrefix, LevelService::gemCount,
                    TapToStartGate::attempts, TapToStartGate::clicks, TapToStartGate::script);
}

template <class... T>
std::tuple<T...> copyOf(const std::tuple<T&...>& fields) {
    return fields;
}

}  // namespace

// The game's class-level state as it stood before the playback took it over.
struct Playback::Saved {
    decltype(copyOf(gameStatics())) values = copyOf(gameStatics());
    void restore() const { gameStatics() = values; }
};

bool Outcome::exact() const {
    if (!recorded || !finished || divergedAt) return false;
    // A run cut off by leaving its scene has no end of its own to compare.
    if (recorded->result == Result::Abandoned) return framesPlayed == recorded->frames.size();
    return result == recorded->result && endFingerprint == recorded->endFingerprint;
}

std::string describeEnd(std::optional<Result> result, double runSeconds) {
    return describeEnd(result, runSeconds, host::SourceTexts());
}

std::string describeEnd(std::optional<Result> result, double runSeconds, const host::Texts& texts) {
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "%.2f", runSeconds);
    const char* pattern = !result ? host::markText("still running after %s s")
                          : *result == Result::Passed  ? host::markText("passed after %s s")
                          : *result == Result::Died    ? host::markText("died after %s s")
                          : *result == Result::Timeout ? host::markText("timeout after %s s")
                                                       : host::markText("abandoned after %s s");
    return host::tr(texts, pattern, {seconds});
}

std::string notAsRecorded(const Outcome& o, const host::Texts& texts) {
    if (o.divergedAt)
        return host::tr(texts,
                        host::markText("the replay diverged from its recording at second %d; "
                                       "stopped there"),
                        {*o.divergedAt});
    if (o.exact() || !o.recorded) return {};
    const Replay& r = *o.recorded;
    return host::tr(texts, host::markText("the replay ended otherwise than recorded (%1$s, recorded %2$s)"),
                    {describeEnd(o.result, o.secondsPlayed, texts),
                     describeEnd(r.result, r.durationSeconds(), texts)});
}

Playback::Playback(const Replay& r) : replay_(r), saved_(std::make_unique<Saved>()) {
    outcome_.recorded = &replay_;
}

Playback::~Playback() {
    recorder_.reset();
    engine_.reset();
    saved_->restore();
}

std::unique_ptr<Playback> Playback::open(const Replay& r, host::Message& why) {
    std::unique_ptr<Playback> p(new Playback(r));
    if (!p->standUp(why)) return nullptr;
    return p;
}

std::unique_ptr<Playback> Playback::open(const Replay& r, std::string& error) {
    host::Message why;
    std::unique_ptr<Playback> p = open(r, why);
    if (!p) error = why.english();
    return p;
}

namespace {

// Puts its ball into the death area in the given fixed step of the frame after it joins.
class IntoDeathAt final : public host::Component {
public:
    IntoDeathAt(int step, host::Vec3 area) : step_(step), area_(area) {}
    void fixedUpdate() override {
        if (++steps_ == step_) gameObject().setPosition(area_);
    }

private:
    int step_ = 1, steps_ = 0;
    host::Vec3 area_;
};

// The pattern that names the replay's level: "... normal level %d ...", "hard", "challenge".
host::Message naming(const Replay& r, const char* normal, const char* hard, const char* challenge) {
    return {r.scene == Scene::Challenge ? challenge : r.levelMode == 1 ? hard : normal, {r.level}};
}

}  // namespace

bool Playback::standUp(host::Message& error) {
    const Replay& r = replay_;
    if (!r.ofThisVersion()) {
        error = otherVersion(r);
        return false;
    }
    bot::resetGameStatics();
    // The run starts where the recording says its tap came, not by the gate's own rules
    // (older formats only guessed where it came: there the gate keeps its rules).
    TapToStartGate::script.on = r.format >= 3;

    runtime::EngineServices s;
    s.store = std::make_unique<runtime::MemoryStore>();
    s.clock = std::make_unique<runtime::ManualClock>(
        host::DateTime::fromFields(2026, 1, 1, 12, 0, 0).value());
    s.random = std::make_unique<runtime::SeededRandom>(0);
    s.log = std::make_unique<QuietLog>();
    engine_ = std::make_unique<runtime::Engine>(std::move(s));
    runtime::Engine& e = *engine_;
    content::registerAll(e.resources(), e.scenes());

    Player p;
    p.type = r.ballType;
    p.lastEnergySpendDate = "2026-01-01 12:00:00";
    GameContext::playerType = r.ballType;
    const bool restart = r.start != StartKind::SceneStart;
    std::string scene;
    const int mode = r.levelMode == 1 ? Constants::HARD_LEVEL : Constants::NORMAL_LEVEL;
    // A restart is played as it happened: the scene starts on a level (the same one, or,
    // when the restart built its course for the first time, the next), and the restart
    // comes in the same place of a frame as it came in the recording.
    const int firstLevel = restart && r.freshCourse ? r.level + 1 : r.level;
    if (r.scene == Scene::Main) {
        if (mode == Constants::HARD_LEVEL) {
            p.hardLevel = firstLevel;
            p.level = 21;  // hard mode is open
        } else {
            p.level = firstLevel;
        }
        GameContext::levelMode = mode;
        if (!r.course.empty() && !(restart && r.freshCourse))
            e.store().setString(LevelInfo::patternKey(mode, r.level), r.course);
        scene = kMainScene;
    } else {
        if (restart) {
            error = host::markText("the replay's challenge run starts in an unknown way");
            return false;
        }
        GameContext::selectedChallengeLevel = r.level;
        GameContext::gameMode = Constants::CHALLENGE_GAME_MODE;
        if (!e.resources().load(ChallengeLevelInfo::templatePath(r.level))) {
            error = {host::markText("this game has no challenge level %d"), {r.level}};
            return false;
        }
        scene = Constants::SCENES::GAMEPLAY;
    }
    Player::updatePlayer(e, p);
    GameEngine::playerInfo = p;
    if (!e.loadSceneNow(scene)) {
        error = {host::markText("this game has no scene \"%s\""), {scene}};
        return false;
    }
    recorder_ = std::make_unique<Recorder>(e, r.format);
    recorder_->onFinished = [this](const Replay& played, const Score&) {
        if (!live_) return;  // the scene's own first run, before a restart
        outcome_.endFingerprint = played.endFingerprint;
        finishWith(played.result);
    };
    auto& random = dynamic_cast<runtime::SeededRandom&>(e.random());
    const host::Vec2 startStick{host::Input::stickValue(r.startStick.x),
                                host::Input::stickValue(r.startStick.y)};
    auto runStartFrame = [&](host::Vec2 stick, float seconds = kFrame) {
        e.input().setJoystick(stick);
        e.runFrame(seconds);
        if (auto* clock = dynamic_cast<runtime::ManualClock*>(&e.clock())) clock->advance(seconds);
    };
    const float startSeconds = ticksToSeconds(r.startTicks);
    if (!restart) {
        live_ = true;
        // The scene's first frame starts the run: from the recorded random state and clock.
        if (!random.setState(r.random)) {
            error = host::markText("the replay's random state cannot be used");
            return false;
        }
        e.time().setTime(r.gameTime);
        e.setFixedStepRemainder(r.stepRemainder);
        for (int i = 0; i < 10 && !recorder_->current(); ++i) {
            runStartFrame(startStick, startSeconds);
            recorder_->afterFrame();
        }
    } else {
        runStartFrame({0.0f, 0.0f});
        recorder_->afterFrame();
        // A frame with the ball up in the air, touching nothing: a restart finds it away
        // from the start piece, as the finish or the fall left it in the recording.
        if (GameEngine* g = serviceOf<GameEngine>(e))
            if (host::GameObject* ball = g->PlayerObject.get()) ball->setPosition({0.0f, 40.0f, 0.0f});
        runStartFrame({0.0f, 0.0f});
        recorder_->afterFrame();
        GameEngine* game = serviceOf<GameEngine>(e);
        host::GameObject* ball = game ? game->PlayerObject.get() : nullptr;
        host::RigidBody* body = ball ? ball->getComponent<host::RigidBody>() : nullptr;
        host::GameObject* dieArea = e.findWithTag(Constants::TAGS::DIE_AREA);
        if (!body || !dieArea || !random.setState(r.random)) {
            error = host::markText("the replay's restart cannot be played here");
            return false;
        }
        e.time().setTime(r.gameTime);
        e.setFixedStepRemainder(r.stepRemainder);
        const BallState& b = r.ball;
        host::GameObjectAccess::restoreLocalRotation(
            *ball, host::Quat{b.rotation[0], b.rotation[1], b.rotation[2], b.rotation[3]});
        body->setVelocity({b.velocity[0], b.velocity[1], b.velocity[2]});
        if (auto* generator = game->gameObject().getComponent<LevelGenerator>())
            if (host::GameObject* parent = generator->dynamicLevel.get())
                host::GameObjectAccess::restoreLocalRotation(
                    *parent,
                    host::Quat{b.courseTurn[0], b.courseTurn[1], b.courseTurn[2], b.courseTurn[3]});
        body->setAngularVelocity({b.angularVelocity[0], b.angularVelocity[1], b.angularVelocity[2]});
        if (mode == Constants::HARD_LEVEL)
            GameEngine::playerInfo.hardLevel = r.level;
        else
            GameEngine::playerInfo.level = r.level;
        const std::uint64_t runs = GameEngine::runsStarted;
        if (r.start == StartKind::AfterDeath && r.restartStep > 1) {
            // Up in the air, touching nothing, until the step the death came in: there into
            // the death area, and that step ends the run and restarts it, with the frame's
            // later steps left to the new run as in the recording.
            ball->setPosition({0.0f, 40.0f, 0.0f});
            ball->addComponent<IntoDeathAt>(r.restartStep, dieArea->position());
        } else if (r.start == StartKind::AfterDeath) {
            // Into the death area: the next step ends the run and restarts it there.
            ball->setPosition(dieArea->position());
        } else {
            game->StartGame();
        }
        runStartFrame(startStick, startSeconds);
        if (r.start == StartKind::AfterDeath)
            host::GameObjectAccess::restoreLocalRotation(
                *ball, host::Quat{b.rotation[0], b.rotation[1], b.rotation[2], b.rotation[3]});
        recorder_->afterFrame();  // ends the scene's own first run, begins the recorded one
        live_ = true;
        if (GameEngine::runsStarted == runs) {
            error = host::markText("the replay's restart did not happen here");
            return false;
        }
    }
    if (!recorder_->current()) {
        error = naming(r, host::markText("the replay's normal level %d did not start here"),
                       host::markText("the replay's hard level %d did not start here"),
                       host::markText("the replay's challenge level %d did not start here"));
        return false;
    }
    if (courseFingerprint(e, r.scene, r.levelMode, r.level) != r.courseFingerprint) {
        error =
            naming(r,
                   host::markText("the replay was recorded on another course of normal level "
                                  "%d (its course does not match this game's); not played"),
                   host::markText("the replay was recorded on another course of hard level "
                                  "%d (its course does not match this game's); not played"),
                   host::markText("the replay was recorded on another course of challenge "
                                  "level %d (its course does not match this game's); not played"));
        return false;
    }
    return true;
}

void Playback::finishWith(std::optional<Result> result) {
    if (done_) return;
    done_ = true;
    outcome_.result = result;
    outcome_.framesPlayed = next_;
    for (std::size_t i = 0; i < next_; ++i) outcome_.secondsPlayed += ticksToSeconds(replay_.frames[i].ticks);
    outcome_.finished = !outcome_.divergedAt;
    if (LevelService* l = serviceOf<LevelService>(*engine_))
        if (host::GameObject* ball = l->PlayerObject.get()) outcome_.ball = ball->position();
    if (GameEngine* g = serviceOf<GameEngine>(*engine_))
        if (host::GameObject* ball = g->PlayerObject.get()) outcome_.ball = ball->position();
    if (!result) outcome_.endFingerprint = print_.of(*engine_, replay_.format);
}

bool Playback::step() {
    if (done_) return false;
    if (next_ >= replay_.frames.size()) {
        finishWith(std::nullopt);
        return false;
    }
    runtime::Engine& e = *engine_;
    const Frame f = replay_.frames[next_];
    const host::Vec2 stick{host::Input::stickValue(f.stick.x), host::Input::stickValue(f.stick.y)};
    if (replay_.tapFrame && replay_.tap == Tap::BeforeFrame && *replay_.tapFrame == next_)
        bot::BotRunner::press(e, "TapToStartClick");
    if (replay_.tapFrame && replay_.tap == Tap::AfterSteps && *replay_.tapFrame + 1 == next_)
        bot::BotRunner::press(e, "TapToStartClick");
    const bool gateClicks = replay_.tapFrame && *replay_.tapFrame == next_ &&
                            (replay_.tap == Tap::InStep || replay_.tap == Tap::InUpdate);
    if (gateClicks)
        TapToStartGate::script = {true, true,
                                  replay_.tap == Tap::InStep ? TapToStartStage::InStep
                                                             : TapToStartStage::InUpdate,
                                  replay_.tapStep};
    e.input().setJoystick(stick);
    const float seconds = ticksToSeconds(f.ticks);
    e.runFrame(seconds);
    TapToStartGate::script.armed = false;
    if (auto* clock = dynamic_cast<runtime::ManualClock*>(&e.clock())) clock->advance(seconds);
    ++next_;
    if (next_ % kCheckEvery == 0) {
        lastSecond_ = static_cast<std::uint32_t>(print_.of(e, replay_.format));
        checked_ = next_ / kCheckEvery;
        if (checked_ <= replay_.seconds.size() && replay_.seconds[checked_ - 1] != 0 &&
            replay_.seconds[checked_ - 1] != lastSecond_ && !outcome_.divergedAt) {
            outcome_.divergedAt = static_cast<int>(checked_);
            if (stopAtDivergence_) {
                finishWith(std::nullopt);
                return false;
            }
        }
    }
    recorder_->afterFrame();
    if (done_) return false;
    if (next_ >= replay_.frames.size()) {
        finishWith(std::nullopt);
        return false;
    }
    return true;
}

const Outcome& Playback::run() {
    while (step()) {
    }
    return outcome_;
}

}  // namespace replay
