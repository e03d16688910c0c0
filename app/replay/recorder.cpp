#include "app/replay/recorder.h"

#include "content/challenge_levels.h"
#include "game/challenge/level_service.h"
#include "game/course/level_generator.h"
#include "game/course/level_info.h"
#include "game/flow/game_engine.h"
#include "game/state/constants.h"
#include "game/state/game_context.h"
#include "content/tap_to_start_gate.h"
#include "host/input.h"
#include "host/physics.h"
#include "runtime/seeded_random.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace replay {

namespace {

constexpr const char* kMainScene = "ART_T";
constexpr const char* kPlayTime = "playTime";
// Frames a run's lists have room for when it begins (34 s at 60 frames a second).
constexpr std::size_t kFramesReserved = 2048;

template <class Hash>
void hashVec(Hash& f, host::Vec3 v) {
    f.f32(v.x);
    f.f32(v.y);
    f.f32(v.z);
}

template <class Hash>
void hashQuat(Hash& f, host::Quat q) {
    f.f32(q.w);
    f.f32(q.x);
    f.f32(q.y);
    f.f32(q.z);
}

template <class T>
T* serviceOf(runtime::Engine& engine) {
    host::GameObject* manager = engine.findWithTag(Constants::TAGS::GAME_MANAGER);
    return manager ? manager->getComponent<T>() : nullptr;
}

// An object's world place and turn, as GameObject::position and rotation give them, read in
// place for an object at the root of the tree (as the ball is): read every frame, and the
// calls cost more than the values.
host::Vec3 placeOf(const host::GameObject& o) {
    return o.parent() ? o.position() : o.localPosition();
}
host::Quat turnOf(const host::GameObject& o) {
    return o.parent() ? o.rotation() : o.localRotation();
}

void put(host::Quat q, float (&out)[4]) {
    out[0] = q.w;
    out[1] = q.x;
    out[2] = q.y;
    out[3] = q.z;
}

void put(host::Vec3 v, float (&out)[3]) {
    out[0] = v.x;
    out[1] = v.y;
    out[2] = v.z;
}

// The game time the frame just run stepped, in ticks: none while a menu held the clock (the
// world did not move), so a playback does not step the world through those frames either.
// Rounded half away from zero as std::lround rounds, without a call every frame (a float
// plus a half is exact in a double).
std::uint8_t ticksOf(runtime::Engine& engine) {
    const float ticks = engine.time().deltaTime() * static_cast<float>(kTicksPerSecond);
    if (!(ticks > 0.0f)) return 0;  // none, or not a number
    if (ticks >= static_cast<float>(kMaxTicks)) return kMaxTicks;
    return static_cast<std::uint8_t>(static_cast<double>(ticks) + 0.5);
}

}  // namespace

std::uint64_t worldFingerprint(runtime::Engine& engine, std::uint8_t format) {
    return WorldPrint().of(engine, format);
}

void WorldPrint::list(runtime::Engine& engine) {
    engine_ = &engine;
    bodyOrderChanges_ = engine.stats().bodyOrderChanges;
    // Each body's place in the tree: the index of its root, then of each child down to it.
    // Sorted so, a parent comes before its children and those in order, as a walk meets them.
    const std::vector<host::GameObject*> roots = engine.roots();
    struct Placed {
        host::RigidBody* body;
        std::vector<std::size_t> path;
    };
    std::vector<Placed> placed;
    for (host::RigidBody* body : engine.rigidBodies()) {
        if (body->internal().destroyed) continue;
        Placed p{body, {}};
        for (const host::GameObject* o = &body->gameObject(); o; o = o->parent()) {
            std::size_t i = 0;
            if (const host::GameObject* parent = o->parent())
                while (i < parent->childCount() && parent->child(i) != o) ++i;
            else
                while (i < roots.size() && roots[i] != o) ++i;
            p.path.push_back(i);
        }
        std::reverse(p.path.begin(), p.path.end());
        placed.push_back(std::move(p));
    }
    // Stable: of two bodies on one object the first added is the one its object shows.
    std::stable_sort(placed.begin(), placed.end(),
                     [](const Placed& a, const Placed& b) { return a.path < b.path; });
    bodies_.clear();
    parentPose_.clear();
    poses_.clear();
    const host::GameObject* last = nullptr;
    for (const Placed& p : placed) {
        const host::GameObject& o = p.body->gameObject();
        if (&o == last) continue;
        last = &o;
        bodies_.emplace_back(p.body);
        parentPose_.push_back(o.parent() ? poseOf(*o.parent()) : kRoot);
    }
}

std::size_t WorldPrint::poseOf(const host::GameObject& o) {
    for (std::size_t i = 0; i < poses_.size(); ++i)
        if (poses_[i].object == &o) return i;
    Pose pose;
    pose.object = &o;
    pose.parent = o.parent() ? poseOf(*o.parent()) : kRoot;
    poses_.push_back(pose);
    return poses_.size() - 1;
}

namespace {

template <class T>
bool sameBits(const T& a, const T& b) {
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

}  // namespace

void WorldPrint::updatePoses() {
    for (Pose& p : poses_) {
        const host::GameObject& o = *p.object;
        const Pose* up = p.parent == kRoot ? nullptr : &poses_[p.parent];
        p.moved = !p.known || (up && up->moved) || !sameBits(o.localPosition(), p.localPosition) ||
                  !sameBits(o.localRotation(), p.localRotation) ||
                  !sameBits(o.localScale(), p.localScale);
        if (!p.moved) continue;
        p.known = true;
        p.localPosition = o.localPosition();
        p.localRotation = o.localRotation();
        p.localScale = o.localScale();
        p.matrix = o.localMatrix();
        p.rotation = p.localRotation;
        if (up) {
            p.matrix = up->matrix * p.matrix;
            p.rotation = glm::normalize(up->rotation * p.rotation);
        }
    }
}

template <class Hash>
bool WorldPrint::hashListed(Hash& f) {
    for (const auto& ref : bodies_)
        if (!ref.get()) return false;
    updatePoses();
    for (std::size_t i = 0; i < bodies_.size(); ++i) {
        const host::RigidBody* body = bodies_[i].get();
        const host::GameObject& o = body->gameObject();
        if (!o.activeInHierarchy() || o.destroyPending()) continue;
        f.text(o.name());
        if (parentPose_[i] != kRoot) {
            const Pose& up = poses_[parentPose_[i]];
            hashVec(f, host::Vec3(up.matrix * host::Vec4(o.localPosition(), 1.0f)));
            hashQuat(f, glm::normalize(up.rotation * o.localRotation()));
        } else {
            hashVec(f, o.localPosition());
            hashQuat(f, o.localRotation());
        }
        if (!body->isKinematic) {
            hashVec(f, body->velocity());
            hashVec(f, body->angularVelocity());
        }
    }
    return true;
}

std::optional<std::uint64_t> WorldPrint::hashListed(std::uint8_t format) {
    if (format == 1) {
        Fnv f;
        if (hashListed(f)) return f.h;
    } else {
        FnvWords f;
        if (hashListed(f)) return f.h;
    }
    return std::nullopt;
}

std::uint64_t WorldPrint::of(runtime::Engine& engine, std::uint8_t format) {
    if (engine_ == &engine && engine.stats().bodyOrderChanges == bodyOrderChanges_)
        if (const std::optional<std::uint64_t> h = hashListed(format)) return *h;
    list(engine);
    return hashListed(format).value_or(0);
}

std::uint64_t layoutFingerprint(std::string_view layout) {
    if (layout.empty()) return 0;
    Fnv f;
    f.text(layout);
    return f.h;
}

std::uint64_t courseFingerprint(runtime::Engine& engine, Scene scene, int levelMode, int level) {
    Fnv f;
    if (scene == Scene::Main)
        return layoutFingerprint(engine.store().getString(LevelInfo::patternKey(
            levelMode == 1 ? Constants::HARD_LEVEL : Constants::NORMAL_LEVEL, level)));
    for (const content::ChallengeLevelDef& def : content::challengeLevelDefs())
        if (def.id == level) {
            f.text(def.course);
            f.u32(static_cast<std::uint32_t>(def.time));
            f.u32(static_cast<std::uint32_t>(def.theme));
            return f.h;
        }
    return 0;
}

TrackPoint trackPoint(host::Vec3 place) {
    auto q = [](float f) {
        const double s = std::clamp(static_cast<double>(f) * kTrackSteps, -1e9, 1e9);
        return static_cast<std::int32_t>(std::lround(std::isfinite(s) ? s : 0.0));
    };
    return {q(place.x), q(place.y), q(place.z)};
}

Stick stickOf(runtime::Engine& engine) {
    const host::Vec2 v = engine.input().joystick();
    return {static_cast<std::int16_t>(host::Input::stickStep(v.x)),
            static_cast<std::int16_t>(host::Input::stickStep(v.y))};
}

Recorder::Recorder(runtime::Engine& engine, std::uint8_t format)
    : engine_(engine), format_(format), random_(dynamic_cast<runtime::SeededRandom*>(&engine.random())) {
    remember(mainService());
}

GameEngine* Recorder::mainService() {
    if (GameEngine* g = mainService_.get()) return g;
    ballBody_ = nullptr;
    courseParent_ = nullptr;
    if (engine_.sceneName() != kMainScene) return nullptr;
    mainService_ = serviceOf<GameEngine>(engine_);
    return mainService_.get();
}

LevelService* Recorder::challengeService() {
    if (LevelService* l = challengeService_.get(); l && !l->gameObject().destroyPending()) return l;
    if (engine_.sceneName() != Constants::SCENES::GAMEPLAY) return nullptr;
    challengeService_ = serviceOf<LevelService>(engine_);
    LevelService* l = challengeService_.get();
    return l && !l->gameObject().destroyPending() ? l : nullptr;
}

void Recorder::afterFrame() {
    pushedNow_ = 0;
    GameEngine* game = mainService();
    LevelService* level = game ? nullptr : challengeService();

    if (recording_) {
        Replay& r = *recording_;
        const bool ours = r.scene == Scene::Main
                              ? game != nullptr && main_.get() == game
                              : level != nullptr && challenge_.get() == level &&
                                    !level->gameObject().destroyPending();
        if (!ours) {
            finish(Result::Abandoned);
        } else {
            // Every frame, whether the world stepped in it or not (a menu that stops the
            // clock), with its length: a playback runs the same frames.
            if (r.frames.size() >= kMaxFrames) {
                // Longer than any run keeps: the rest of it is not recorded.
                recording_.reset();
                return;
            }
            // While the player has a panel open over a run in play (the settings, a pause
            // card: opened by a tap, which a playback does not make), the scene holds the
            // stick still; it is kept as the ball felt it, at rest. What the game opens
            // itself (a run's end) the playback opens too, so the stick stays as it was.
            if (!gate_.get())
                for (host::GameObject* root : engine_.roots())
                    if (!gate_.get()) gate_ = root->getComponentInChildren<TapToStartGate>(true);
            // The covers are looked at only when the stick is off centre: at rest, it is
            // kept at rest either way.
            const Stick stick = stickOf(engine_);
            const TapToStartGate* gate = gate_.get();
            const bool inPlay = game ? GameEngine::isGamePlay : LevelService::isGamePlay;
            const bool held = (stick.x != 0 || stick.y != 0) && r.tapFrame && inPlay && gate &&
                              gate->covered();
            r.frames.push_back({held ? Stick{0, 0} : stick, ticksOf(engine_)});
            // Format 1 stands for older saves, which kept no track.
            if (format_ >= 2) {
                pushedNow_ = r.frames.size();
                // Counted down, not divided out, as this runs every frame.
                if (trackDue_-- == 0) {
                    trackDue_ = r.trackEvery - 1;
                    trackBall(game ? game->PlayerObject.get() : level->PlayerObject.get());
                }
            }
            // The run starts with the game's own click of its tap button (a shop or an
            // unlock notice that hides the panel starts nothing), in the stage of the frame
            // the click came; a playback clicks there.
            if (!r.tapFrame && TapToStartGate::clicks.count != clicksAtBegin_) {
                r.tapFrame = static_cast<std::uint32_t>(r.frames.size() - 1);
                const TapToStartClicks& c = TapToStartGate::clicks;
                r.tap = c.stage == TapToStartStage::BetweenFrames ? Tap::BeforeFrame
                        : format_ < 3 ? (c.stage == TapToStartStage::InStep ? Tap::ByStick
                                                                            : Tap::AfterSteps)
                        : c.stage == TapToStartStage::InStep ? Tap::InStep
                                                             : Tap::InUpdate;
                if (r.tap == Tap::InStep)
                    r.tapStep = static_cast<std::uint8_t>(std::clamp(c.step, 1, 10));
            }
            if (r.frames.size() % kCheckEvery == 0)
                r.seconds.push_back(static_cast<std::uint32_t>(print_.of(engine_, format_)));
            // Something ended or restarted the run: only then is the count of finished runs
            // read (a store lookup every frame would cost more than the rest together).
            const bool event = !GameEngine::isGamePlay || GameEngine::runsStarted != runsSeen_;
            if (game && event) {
                const int played = engine_.store().getInt(kPlayTime, 0);
                if (played != playTime_) {
                    endedByDeath_ = GameEngine::isGamePlay;
                    finish(GameEngine::isGamePlay ? Result::Died : Result::Passed);
                } else if (GameEngine::runsStarted != runsSeen_) {
                    finish(Result::Abandoned);
                }
            } else if (level && !game) {
                if (LevelService::isGamePlay) challengeWasInPlay_ = true;
                else if (challengeWasInPlay_) {
                    finish(!LevelService::isDied               ? Result::Passed
                           : level->secondsLeftAtFinish <= 0.0f ? Result::Timeout
                                                                : Result::Died);
                }
            }
        }
    }
    if (!recording_) beginIfStarted();
    endedByDeath_ = false;
    remember(game);
}

void Recorder::remember(GameEngine* game) {
    if (random_) before_.random = random_->state();
    before_.time = engine_.time().time();
    before_.stepRemainder = engine_.fixedStepRemainder();
    if (!game) return;
    // The ball's body and the course's parent are held between frames (a handle each, not
    // the chain from the controller): looked up again when gone or going, and when the
    // controller is another (mainService).
    host::RigidBody* body = ballBody_.get();
    if (!body || body->gameObject().destroyPending()) {
        host::GameObject* ball = game->PlayerObject.get();
        ballBody_ = ball ? ball->getComponent<host::RigidBody>() : nullptr;
        body = ballBody_.get();
    }
    if (body) {
        put(turnOf(body->gameObject()), before_.ball.rotation);
        put(body->velocity(), before_.ball.velocity);
        put(body->angularVelocity(), before_.ball.angularVelocity);
    }
    host::GameObject* parent = courseParent_.get();
    if (!parent) {
        LevelGenerator* generator = game->levelGenerator.get();
        courseParent_ = generator ? generator->dynamicLevel : nullptr;
        parent = courseParent_.get();
    }
    if (parent) put(parent->localRotation(), before_.ball.courseTurn);
    const Player& p = GameEngine::playerInfo;
    if (p.level != storedFor_.level || p.hardLevel != storedFor_.hardLevel ||
        GameEngine::runsStarted != storedFor_.runs) {
        storedFor_ = {p.level, p.hardLevel, GameEngine::runsStarted};
        const host::Store& store = engine_.store();
        before_.courseStored[0] =
            store.hasKey(LevelInfo::patternKey(Constants::NORMAL_LEVEL, p.level));
        before_.courseStored[1] =
            store.hasKey(LevelInfo::patternKey(Constants::HARD_LEVEL, p.hardLevel));
    }
}

void Recorder::trackBall(const host::GameObject* ball) {
    // A sample missed (no ball) leaves the track short, and a short track is dropped.
    if (!ball)
        placeMissed_ = true;
    else if (!placeMissed_)
        places_.push_back(placeOf(*ball));
}

void Recorder::finish(Result result) {
    Replay r = std::move(*recording_);
    recording_.reset();
    // The track's last sample is the last frame's place, when this frame added it; a run cut
    // off otherwise (its scene went) keeps no track rather than a wrong one.
    const std::size_t samples = trackSamples(r.frames.size(), r.trackEvery);
    if (pushedNow_ == r.frames.size() && !r.frames.empty() && places_.size() + 1 == samples) {
        const GameEngine* game = mainService();
        const LevelService* level = game ? nullptr : challengeService();
        trackBall(game ? game->PlayerObject.get() : level ? level->PlayerObject.get() : nullptr);
    }
    // Quantised here, once, rather than as each place came.
    r.track.clear();
    if (!placeMissed_ && places_.size() == samples) {
        r.track.reserve(samples);
        for (const host::Vec3& place : places_) r.track.push_back(trackPoint(place));
    }
    r.result = result;
    r.endFingerprint = print_.of(engine_, format_);
    Score score;
    if (r.scene == Scene::Challenge) {
        score.stars = LevelService::starCount;
        if (LevelService* level = serviceOf<LevelService>(engine_))
            score.secondsLeft = level->secondsLeftAtFinish;
    }
    if (onFinished) onFinished(r, score);
}

void Recorder::beginIfStarted() {
    const bool inMain = engine_.sceneName() == kMainScene;
    const bool inChallenge = engine_.sceneName() == Constants::SCENES::GAMEPLAY;
    Replay r;
    r.format = format_;
    if (inMain) {
        GameEngine* game = mainService();
        if (!game || (GameEngine::runsStarted == runsSeen_ && main_.get() == game)) return;
        // A main scene loaded after another one (the farm, a challenge level) is there a frame
        // before it starts, with the run flags as the last main scene left them: its run
        // begins when its start has spawned the ball, as on a first start.
        if (!game->PlayerObject.get()) return;
        runsSeen_ = GameEngine::runsStarted;
        const bool sameScene = main_.get() == game;
        main_ = host::Ref<GameEngine>(game);
        if (!GameEngine::isGamePlay) return;
        r.scene = Scene::Main;
        r.levelMode = GameContext::levelMode == Constants::HARD_LEVEL ? 1 : 0;
        r.level = r.levelMode == 1 ? GameEngine::playerInfo.hardLevel
                                   : GameEngine::playerInfo.level;
        r.course = engine_.store().getString(
            LevelInfo::patternKey(GameContext::levelMode, r.level));
        r.start = !sameScene     ? StartKind::SceneStart
                  : endedByDeath_ ? StartKind::AfterDeath
                                  : StartKind::Between;
        if (r.start != StartKind::SceneStart) {
            r.ball = before_.ball;
            r.freshCourse = !before_.courseStored[r.levelMode];
        }
        // A restart inside the step of a death leaves the ball turned as that step left it;
        // the next step takes the ball from there.
        if (r.start == StartKind::AfterDeath) {
            if (host::GameObject* ball = game->PlayerObject.get())
                put(ball->rotation(), r.ball.rotation);
            // And in the step of the frame the death came in (a long frame steps more than
            // once): a playback brings the death in that step.
            if (format_ >= 4)
                r.restartStep = static_cast<std::uint8_t>(std::clamp(TapToStartGate::shownInStep, 1, 10));
        }
        playTime_ = engine_.store().getInt(kPlayTime, 0);
    } else if (inChallenge) {
        LevelService* level = challengeService();
        if (!level || !level->PlayerObject.get() || level->gameObject().destroyPending()) return;
        if (challenge_.get() == level) return;  // this scene's one run is over
        challenge_ = host::Ref<LevelService>(level);
        challengeWasInPlay_ = LevelService::isGamePlay;
        r.scene = Scene::Challenge;
        r.level = GameContext::selectedChallengeLevel;
        r.start = StartKind::SceneStart;
    } else {
        return;
    }
    if (!random_) return;  // a stand-in random source: nothing to start a replay from
    r.ballType = GameContext::playerType;
    r.startStick = stickOf(engine_);
    r.startTicks = ticksOf(engine_);
    r.random = before_.random;
    r.gameTime = before_.time;
    r.stepRemainder = before_.stepRemainder;
    const int mode = r.levelMode == 1 ? Constants::HARD_LEVEL : Constants::NORMAL_LEVEL;
    if (r.scene == Scene::Main && GameContext::levelMode == mode) {
        // The layout just read is the one the fingerprint is of; a retry on it (the usual
        // next run) takes the last one's.
        if (r.course != lastCourse_.layout) lastCourse_ = {r.course, layoutFingerprint(r.course)};
        r.courseFingerprint = lastCourse_.fingerprint;
    } else {
        r.courseFingerprint = courseFingerprint(engine_, r.scene, r.levelMode, r.level);
    }
    clicksAtBegin_ = TapToStartGate::clicks.count;
    // Room for a run of a usual length, so the lists seldom move while it is recorded.
    r.frames.reserve(kFramesReserved);
    places_.clear();
    places_.reserve(kFramesReserved / static_cast<std::size_t>(r.trackEvery) + 2);
    placeMissed_ = false;
    trackDue_ = 0;
    recording_ = std::move(r);
    ++runsBegun_;
}

}  // namespace replay
