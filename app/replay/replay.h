// A replay: one run of the main scene or of a challenge level, kept as where it started and
// what the player's stick did frame by frame, so that the run can be played again bit for bit.
//
// The start holds everything a fresh game needs to stand where the run began: the scene, the
// level mode and number (or the challenge level), the stored course (the main scene's layout
// record; a challenge level's course is its template), a fingerprint of the course as it
// stood, the ball type, the random generator's state and the game's version. The run holds
// one stick reading a frame in whole steps (host::Input::kStickSteps), the frame at which the
// tap-to-start panel went, a world fingerprint at every whole second and at the end, and how
// the run ended.
//
// Encoding (all integers little-endian or LEB128 varints, signed ones zigzagged):
//   "ZRRP" format:u8 version:str scene:u8 levelMode:u8 level:var ballType:var
//   courseFingerprint:u64 course:str random:4 x u64 gameTime:f64 stepRemainder:f64 start:u8 result:u8 frames:var
//   tapFrame:var (0: none, else frame + 1) tap:u8 [tapStep:u8, format 3]
//   [restartStep:u8, format 4] startStick:2 x svar startTicks:u8
//   freshCourse:u8 ball:14 x f32 endFingerprint:u64 seconds:var (u32 each)
//   the frames, as changes from the frame before, until they are covered (format 2):
//     10xxxyyy                one frame, the stick moved by x, y in [-4, 3]
//     11xxxxxx xyyyyyyy       one frame, the stick moved by x, y in [-64, 63]
//     0nnnnnnn (n > 0)        n more frames like the one before
//     00000000 run            any run, as in format 1
//   format 1 has runs only: (count<<1|newLength:var [ticks:u8] dx:svar dy:svar) (a run's
//   length in ticks is written only when it changes)
//   then, when the format byte carries kTrackFlag: trackEvery:u8 samples:var (dx dy dz:svar,
//   in 1/kTrackSteps of a unit, each from the sample before)
//   check:u32 (FNV-1a of everything before it)
// A minute of steady play is a few hundred bytes, of a hand that moves every frame about
// 4-6 KB. Text forms (the save, a link) carry the bytes as unpadded base64url. Format 1
// replays (kept in older saves) still read and play: their world fingerprints are FNV-1a
// over bytes, format 2's over 32-bit words.
#pragma once

#include "host/texts.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace replay {

// Bumped whenever a change to the game could make an old replay play differently.
inline constexpr const char* kGameVersion = "zigroll-1.1";
inline constexpr std::uint8_t kFormat = 4;
inline constexpr std::uint8_t kOldestFormat = 1;
// Set in the format byte when the ball's track follows the frames (a run recorded here, and
// a replay shared as a file or a link).
inline constexpr std::uint8_t kTrackFlag = 0x80;
// No run comes near this; a longer claim is a damaged or hostile file.
inline constexpr std::uint32_t kMaxFrames = 60u * 60u * 30u;
inline constexpr std::size_t kMaxCourseBytes = 64 * 1024;
inline constexpr std::size_t kMaxBytes = 256 * 1024;
// Frames between two world fingerprints (a second).
inline constexpr std::size_t kCheckEvery = 60;
// A replay's track: where its ball stood every kTrackEvery frames, in steps of
// 1/kTrackSteps of a unit (about 50 bytes a second). Another machine's maths may play the
// run a hair differently (the browser's does), and a hair grows into another run within
// seconds: a ghost from elsewhere follows the track its own machine saw. The recorder keeps
// it too, so a run kept in the save still races once the game's version has moved on.
inline constexpr int kTrackEvery = 6;
inline constexpr float kTrackSteps = 1024.0f;
using TrackPoint = std::array<std::int32_t, 3>;
// Samples a run of `frames` frames has in its track: after frames 0, k, 2k, ... and its last.
inline std::size_t trackSamples(std::size_t frames, int every) {
    if (frames == 0 || every <= 0) return 0;
    return (frames - 1 + static_cast<std::size_t>(every) - 1) / static_cast<std::size_t>(every) + 1;
}

enum class Scene : std::uint8_t { Main = 0, Challenge = 1 };
// How the run began: the scene's first run; a restart inside the step that ended a run by a
// death; or a restart between two frames (the continue after a passed level, a mode switch,
// a new ball).
enum class StartKind : std::uint8_t { SceneStart = 0, AfterDeath = 1, Between = 2 };

// The ball as it stood before a restart (a restart moves it but keeps its turn and spin);
// after a death, its turn as the death's step left it.
struct BallState {
    float rotation[4] = {1.0f, 0.0f, 0.0f, 0.0f};  // w x y z
    float velocity[3] = {0.0f, 0.0f, 0.0f};
    float angularVelocity[3] = {0.0f, 0.0f, 0.0f};
    // The course parent's turn: it turns a further 45 degrees at each build, and the
    // pieces' places follow it to the last bit.
    float courseTurn[4] = {1.0f, 0.0f, 0.0f, 0.0f};
    bool operator==(const BallState&) const = default;
};
// How the tap that took the tap-to-start panel away reached the run. From format 3 it is
// where the game's own click of the tap button came: before the frame's steps (a press
// between frames, a finger lifted), inside fixed step `tapStep` of the frame (a steering key
// or the stick), or after the frame's steps (a drag that began on the panel); a playback
// clicks in the same place. Formats 1 and 2 guessed it after the frame, from the panel and
// the stick: BeforeFrame, ByStick (playback lets the stick start the run) or AfterSteps
// (playback presses before the next frame).
enum class Tap : std::uint8_t { BeforeFrame = 0, ByStick = 1, AfterSteps = 2, InStep = 3, InUpdate = 4 };
enum class Result : std::uint8_t { Passed = 0, Died = 1, Timeout = 2, Abandoned = 3 };

const char* sceneName(Scene s);
const char* resultName(Result r);

struct Stick {
    std::int16_t x = 0;  // steps of 1 / host::Input::kStickSteps
    std::int16_t y = 0;
    bool operator==(const Stick&) const = default;
};

// Frames reach the game in whole ticks of 1/240 s (a 60 Hz frame is 4; the window carries
// the rest of a measured frame to the next), so each frame's length is kept exactly.
inline constexpr int kTicksPerSecond = 240;
inline constexpr int kFrameTicks = 4;
inline constexpr int kMaxTicks = 60;
inline float ticksToSeconds(int ticks) {
    return static_cast<float>(ticks) / static_cast<float>(kTicksPerSecond);
}

// One frame of a run: the stick the game read and the frame's length.
struct Frame {
    Stick stick;
    std::uint8_t ticks = kFrameTicks;
    bool operator==(const Frame&) const = default;
};

struct Replay {
    std::uint8_t format = kFormat;  // how its frames and fingerprints are written
    std::string version = kGameVersion;
    Scene scene = Scene::Main;
    int levelMode = 0;  // main scene: 0 normal, 1 hard
    int level = 0;      // the mode's level number, or the challenge level
    int ballType = 0;
    std::uint64_t courseFingerprint = 0;
    std::string course;  // main scene: the stored course record's JSON text
    // The random state before the frame in which the run started (the scene's first frame,
    // or the frame of the restart).
    std::array<std::uint64_t, 4> random{};
    double gameTime = 0.0;     // the game clock at the same moment
    double stepRemainder = 0.0;  // frame time not yet stepped then (a window's frames vary)
    BallState ball;            // before the restart
    bool freshCourse = false;  // the restart built the course for the first time
    StartKind start = StartKind::SceneStart;
    Result result = Result::Abandoned;
    Stick startStick;  // the stick in the frame the run started (a key held through a death)
    std::uint8_t startTicks = kFrameTicks;  // and that frame's length
    std::vector<Frame> frames;
    std::optional<std::uint32_t> tapFrame;  // first frame at whose end the panel was gone
    Tap tap = Tap::BeforeFrame;
    std::uint8_t tapStep = 0;  // Tap::InStep: the fixed step of the frame, from 1
    // StartKind::AfterDeath: the fixed step of the run's first frame in which the death came
    // and restarted the course (a long frame steps several times), from 1; 0 in formats
    // before 4, which played every death in the frame's first step.
    std::uint8_t restartStep = 0;
    std::uint64_t endFingerprint = 0;
    std::vector<std::uint32_t> seconds;  // world fingerprint after frames 60, 120, ...
    // Empty, or trackSamples(frames.size(), trackEvery) places of the ball.
    std::vector<TrackPoint> track;
    int trackEvery = kTrackEvery;

    double durationSeconds() const {
        double t = 0.0;
        for (const Frame& f : frames) t += ticksToSeconds(f.ticks);
        return t;
    }
    // "challenge level 3" or "normal level 12" / "hard level 2".
    std::string title() const;
    // Recorded by this version of the game: only such a replay plays back as it ran. One of
    // another version still reads (while its format is one this game reads), and where it
    // carries its track its ghost can race: a ghost follows its track, never the world.
    bool ofThisVersion() const { return version == kGameVersion; }
};

// "the replay was recorded by another version of the game (zigroll-1.0; this is ...)".
host::Message otherVersion(const Replay& r);
// What such a replay can still do here: be raced as a ghost, where it carries its track.
host::Message otherVersionNote(const Replay& r);

std::string encode(const Replay& r);
// The reason a text cannot be a replay, or the replay. Never throws, never trusts a length.
struct Decoded {
    std::optional<Replay> replay;
    std::string error;  // why there is none, in English (the log's and the tests' words)
    host::Message why;  // the same, to show in the player's language
    // The reason in the language of `texts`.
    std::string shown(const host::Texts& texts) const {
        return why.empty() ? error : why.in(texts);
    }
};
Decoded refusal(host::Message why);
Decoded decode(std::string_view bytes);

// Unpadded base64url, and back (nullopt for a character outside the alphabet or a bad tail).
std::string toText(std::string_view bytes);
std::optional<std::string> fromText(std::string_view text);
// decode(fromText(text)) with a message for text that is not base64url.
Decoded decodeText(std::string_view text);

// 64-bit FNV-1a, the fingerprints' hash.
struct Fnv {
    std::uint64_t h = 0xcbf29ce484222325ull;
    void bytes(const void* data, std::size_t n);
    void u32(std::uint32_t v) { bytes(&v, sizeof v); }
    void f32(float v) { bytes(&v, sizeof v); }
    void text(std::string_view s) {
        u32(static_cast<std::uint32_t>(s.size()));
        bytes(s.data(), s.size());
    }
};

// FNV-1a over 32-bit words (a text's last word padded with zeros): the world fingerprint of
// format 2, a quarter of the steps of the byte-wise one.
struct FnvWords {
    std::uint64_t h = 0xcbf29ce484222325ull;
    void u32(std::uint32_t v) {
        h ^= v;
        h *= 0x100000001b3ull;
    }
    void f32(float v) {
        std::uint32_t bits;
        std::memcpy(&bits, &v, sizeof bits);
        u32(bits);
    }
    void text(std::string_view s) {
        u32(static_cast<std::uint32_t>(s.size()));
        std::size_t i = 0;
        for (; i + 4 <= s.size(); i += 4) {
            std::uint32_t w;
            std::memcpy(&w, s.data() + i, sizeof w);
            u32(w);
        }
        if (i < s.size()) {
            std::uint32_t w = 0;
            std::memcpy(&w, s.data() + i, s.size() - i);
            u32(w);
        }
    }
};

}  // namespace replay
