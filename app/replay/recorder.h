// The recorder: watches a running game frame by frame and keeps every run of the main scene
// and of a challenge level as a replay. A front-end calls afterFrame after each engine frame;
// a finished run goes to onFinished (the save's keeper).
//
// A run begins at the end of the frame in which it started: in the main scene the frame of
// each StartGame (the scene's first, and every restart after a death, a passed level or a
// mode switch), in a challenge level the scene's first frame, once its ball stands. From the
// next frame on, each frame adds the stick as the game read it and the frame's length. A run
// ends with the frame that ended it (a finish, a death, the countdown), or is abandoned when
// its scene goes.
#pragma once

#include "app/replay/replay.h"
#include "game/challenge/level_service.h"
#include "content/tap_to_start_gate.h"
#include "game/flow/game_engine.h"
#include "host/physics.h"
#include "host/store.h"
#include "runtime/engine.h"
#include "runtime/seeded_random.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace replay {

// A fingerprint of what moves: every active object with a rigid body, in tree order, by name,
// place, turn and (for a body the physics moves) velocities, bit for bit. A WorldPrint keeps
// the list of bodies between calls and sorts the engine's bodies into tree order again only
// when one came or went or an object moved under another parent; worldFingerprint lists them
// afresh. `format` is the replay's: format 1 hashed bytes, later ones 32-bit words.
std::uint64_t worldFingerprint(runtime::Engine& engine, std::uint8_t format = kFormat);

class WorldPrint {
public:
    std::uint64_t of(runtime::Engine& engine, std::uint8_t format = kFormat);

private:
    void list(runtime::Engine& engine);
    // Hashes the listed bodies; false when one is gone (the list must be made again).
    template <class Hash>
    bool hashListed(Hash& f);
    std::optional<std::uint64_t> hashListed(std::uint8_t format);
    // The world matrix and turn of each listed body's parent and of its ancestors (parents
    // first), kept between calls with the local values they were worked out from, and worked
    // out again, with the arithmetic of GameObject::localToWorld and rotation, when those or
    // an ancestor's changed: each is the value those give, bit for bit, without walking up
    // from every body each time. The objects stay as listed while the list holds (an ancestor
    // cannot go or move without its body going or a re-parenting).
    struct Pose {
        const host::GameObject* object = nullptr;
        std::size_t parent = kRoot;
        bool known = false, moved = false;  // moved: worked out again in this fingerprint
        host::Vec3 localPosition{0.0f}, localScale{0.0f};
        host::Quat localRotation{};
        host::Mat4 matrix{1.0f};
        host::Quat rotation{};
    };
    static constexpr std::size_t kRoot = ~std::size_t{0};
    std::size_t poseOf(const host::GameObject& o);
    void updatePoses();

    std::vector<host::Ref<host::RigidBody>> bodies_;  // tree order, active or not
    std::vector<std::size_t> parentPose_;             // each listed body's parent, or kRoot
    std::vector<Pose> poses_;
    const runtime::Engine* engine_ = nullptr;
    std::uint64_t bodyOrderChanges_ = 0;
};
// A fingerprint of the course the run is on, as the game now stands: the main scene's stored
// layout of the level, or the challenge level's definition. Zero when there is none.
std::uint64_t courseFingerprint(runtime::Engine& engine, Scene scene, int levelMode, int level);
// The main scene's part of it: a stored layout's fingerprint.
std::uint64_t layoutFingerprint(std::string_view layout);

// How a finished challenge run scored, for keeping the best one.
struct Score {
    int stars = 0;
    float secondsLeft = 0.0f;
};

class Recorder {
public:
    // Records replays of `format` (a playback of an older replay records its own run so).
    explicit Recorder(runtime::Engine& engine, std::uint8_t format = kFormat);

    // After each engine frame.
    void afterFrame();
    // One engine frame (`runFrame`) and afterFrame, as one commit of the
    // store: a run's end is one player action, and what the game saves for it inside the
    // frame (the level's results, the run count) and the replay that onFinished keeps reach
    // the disk together, when the frame is over.
    template <class RunFrame>
    void frame(RunFrame&& runFrame) {
        host::SaveScope oneCommit(engine_.store());
        runFrame();
        afterFrame();
    }
    // The run being recorded, if any.
    const Replay* current() const { return recording_ ? &*recording_ : nullptr; }
    // How many runs have begun: a new number is a new run.
    std::uint64_t runsBegun() const { return runsBegun_; }

    std::function<void(const Replay&, const Score&)> onFinished;

private:
    void finish(Result result);
    void beginIfStarted();
    // Keeps where the run's ball stands for its track, as the sample after the frame just
    // added (every kTrackEvery frames, and the last); finish quantises them into the track.
    void trackBall(const host::GameObject* ball);

    runtime::Engine& engine_;
    std::uint8_t format_;
    std::optional<Replay> recording_;
    std::uint64_t runsBegun_ = 0;
    std::uint64_t runsSeen_ = 0;
    int playTime_ = 0;
    // The scene controller the current (or last) run belongs to: a new one is a new scene.
    host::Ref<GameEngine> main_;
    host::Ref<LevelService> challenge_;
    bool challengeWasInPlay_ = false;
    bool endedByDeath_ = false;  // in the frame just run
    std::uint64_t clicksAtBegin_ = 0;  // the tap button's clicks when the run began
    // The frames of the run once this afterFrame added its frame (0: none added), so that a
    // run ending on it takes the ball's place then as its track's last sample.
    std::size_t pushedNow_ = 0;
    std::vector<host::Vec3> places_;  // the track's samples so far
    bool placeMissed_ = false;        // a sample found no ball: the run keeps no track
    int trackDue_ = 0;                // frames to go before the next sample
    // What stood at the end of the last frame, for a run that starts inside the next one.
    struct Before {
        std::array<std::uint64_t, 4> random{};
        double time = 0.0;
        double stepRemainder = 0.0;
        BallState ball;
        bool courseStored[2] = {false, false};  // of the next normal and hard level
    } before_;
    void remember(GameEngine* game);
    // The scene's controllers, looked up again only once the one held has gone.
    GameEngine* mainService();
    LevelService* challengeService();
    host::Ref<GameEngine> mainService_;
    host::Ref<LevelService> challengeService_;
    host::Ref<host::RigidBody> ballBody_;
    host::Ref<TapToStartGate> gate_;  // the scene's, looked up again when gone
    host::Ref<host::GameObject> courseParent_;
    WorldPrint print_;
    runtime::SeededRandom* random_ = nullptr;
    struct {
        std::string layout;
        std::uint64_t fingerprint = 0;
    } lastCourse_;  // the last run's course in the main scene
    // Whether the next levels' courses are stored, worked out again when the levels change.
    struct StoredFor {
        int level = -1, hardLevel = -1;
        std::uint64_t runs = 0;
    } storedFor_;
};

// A place of the ball as the track keeps it (in 1/kTrackSteps of a unit).
TrackPoint trackPoint(host::Vec3 place);

// Reads the stick from the engine the way the recorder stores it.
Stick stickOf(runtime::Engine& engine);

}  // namespace replay
