// Replays: the format and its decoder against damaged and hostile input, runs recorded by the
// autopilot and played back to the identical world, the replays kept in the save within
// their bound, and the replay commands end to end.
#include "app/action_kill.h"
#include "app/bot/course_sweep.h"
#include "app/replay/ghost.h"
#include "app/replay/ghost_link.h"
#include "app/replay/playback.h"
#include "app/replay/replay_commands.h"
#include "app/replay/replay.h"
#include "app/replay/rig.h"
#include "app/replay/shelf.h"
#include "app/zigroll_process.h"
#include "content/challenge_levels.h"
#include "content/content.h"
#include "game/state/constants.h"
#include "host/physics.h"
#include "host/ui.h"
#include "runtime/engine.h"
#include "runtime/languages.h"
#include "runtime/memory_store.h"
#include "runtime/testing/capturing_log.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

using replay::Replay;
using namespace apptest;

// A minute (or more) of a wobbling hand: a different stick nearly every frame.
Replay wobblyMinute(std::uint32_t seed, int minutes = 1) {
    Replay r;
    r.scene = replay::Scene::Challenge;
    r.level = 2;
    r.ballType = 3;
    r.courseFingerprint = 0x1234567890abcdefull;
    r.random = {1, 2, 3, 4};
    r.result = replay::Result::Passed;
    r.tapFrame = 5;
    r.tap = replay::Tap::InStep;
    r.tapStep = 2;
    r.startStick = {0, 256};
    r.startTicks = 7;
    std::mt19937 g(seed);
    int x = 0, y = 200;
    for (int i = 0; i < 3600 * minutes; ++i) {
        if (g() % 3 == 0) x = std::clamp(x + static_cast<int>(g() % 7) - 3, -256, 256);
        if (g() % 3 == 0) y = std::clamp(y + static_cast<int>(g() % 7) - 3, -256, 256);
        r.frames.push_back({{static_cast<std::int16_t>(x), static_cast<std::int16_t>(y)}});
        if (g() % 50 == 0) r.frames.back().ticks = static_cast<std::uint8_t>(g() % 9);
        if ((i + 1) % 60 == 0) r.seconds.push_back(g());
    }
    r.endFingerprint = 77;
    return r;
}

// The same run with a made-up track of its ball (a sample every kTrackEvery frames).
Replay withTrack(Replay r) {
    r.track.clear();
    const std::size_t n = replay::trackSamples(r.frames.size(), r.trackEvery);
    for (std::size_t j = 0; j < n; ++j)
        r.track.push_back({static_cast<std::int32_t>(j * 37), 1024, -static_cast<std::int32_t>(j * 5)});
    return r;
}

void expectSame(const Replay& a, const Replay& b) {
    EXPECT_EQ(a.version, b.version);
    EXPECT_EQ(a.scene, b.scene);
    EXPECT_EQ(a.levelMode, b.levelMode);
    EXPECT_EQ(a.level, b.level);
    EXPECT_EQ(a.ballType, b.ballType);
    EXPECT_EQ(a.courseFingerprint, b.courseFingerprint);
    EXPECT_EQ(a.course, b.course);
    EXPECT_EQ(a.random, b.random);
    EXPECT_EQ(a.start, b.start);
    EXPECT_EQ(a.result, b.result);
    EXPECT_EQ(a.tapFrame, b.tapFrame);
    EXPECT_EQ(a.tapStep, b.tapStep);
    EXPECT_EQ(a.tap, b.tap);
    EXPECT_EQ(a.startStick, b.startStick);
    EXPECT_EQ(a.startTicks, b.startTicks);
    EXPECT_EQ(a.frames, b.frames);
    EXPECT_EQ(a.seconds, b.seconds);
    EXPECT_EQ(a.endFingerprint, b.endFingerprint);
}

TEST(ReplayFormat, RoundTripsAndAMinuteOfPlayIsAFewKilobytes) {
    const Replay r = wobblyMinute(1);
    const std::string bytes = replay::encode(r);
    const replay::Decoded d = replay::decode(bytes);
    ASSERT_TRUE(d.replay) << d.error;
    expectSame(r, *d.replay);
    const replay::Decoded tracked = replay::decode(replay::encode(withTrack(r)));
    ASSERT_TRUE(tracked.replay) << tracked.error;
    EXPECT_EQ(tracked.replay->track, withTrack(r).track);
    EXPECT_TRUE(d.replay->track.empty());
    const std::string text = replay::toText(bytes);
    EXPECT_EQ(text.find_first_not_of(
                  "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_"),
              std::string::npos);
    const replay::Decoded t = replay::decodeText(text + "\n");
    ASSERT_TRUE(t.replay) << t.error;
    expectSame(r, *t.replay);
    // A wobbling hand every frame; a steady one is far smaller.
    EXPECT_LT(text.size(), 5u * 1024u);
    Replay steady = r;
    for (auto& f : steady.frames) f = {{0, 256}};
    EXPECT_LT(replay::toText(replay::encode(steady)).size(), 600u);
}

// Re-signs hand-edited bytes so the decoder's own checks, not the check word, must catch them.
std::string resign(std::string body) {
    body.resize(body.size() - 4);
    replay::Fnv f;
    f.bytes(body.data(), body.size());
    const auto c = static_cast<std::uint32_t>(f.h ^ (f.h >> 32));
    for (int i = 0; i < 4; ++i) body.push_back(static_cast<char>(c >> (8 * i)));
    return body;
}

TEST(ReplayFormat, BadInputGetsAClearMessage) {
    Replay other = wobblyMinute(2);
    other.version = "zigroll-0.1";
    Replay beyond = wobblyMinute(3);
    beyond.frames[100].stick = {300, 0};
    Replay longFrame = wobblyMinute(3);
    longFrame.frames[7].ticks = 200;
    Replay beyondStart = wobblyMinute(3);
    beyondStart.startStick = {0, -257};
    Replay shortTrack = withTrack(wobblyMinute(3));
    shortTrack.track.pop_back();
    Replay farTrack = withTrack(wobblyMinute(3));
    farTrack.track[9][1] = 2000000000;
    // A tap only older formats wrote (their guesses), and a step's tap without its step.
    Replay guessedTap = wobblyMinute(3);
    guessedTap.tap = replay::Tap::ByStick;
    guessedTap.tapStep = 0;
    Replay steplessTap = wobblyMinute(3);
    steplessTap.tapStep = 0;
    // A restart's step on a run that did not start after a death, and one past any frame's.
    Replay strayStep = wobblyMinute(3);
    strayStep.start = replay::StartKind::SceneStart;
    strayStep.restartStep = 2;
    Replay farStep = wobblyMinute(3);
    farStep.start = replay::StartKind::AfterDeath;
    farStep.restartStep = 11;
    const std::string good = replay::encode(wobblyMinute(4));
    std::string edited = good;
    edited[40] = static_cast<char>(edited[40] ^ 0x10);
    std::string newer = good;
    newer[4] = 9;
    // Another version's replay reads (its ghost may race); damaged, it still says whose it is.
    std::string otherDamaged = replay::encode(other);
    otherDamaged[otherDamaged.size() / 2] ^= 0x10;
    struct Case {
        const char* what;
        std::string bytes;
        const char* message;
    } cases[] = {
        {"empty", "", "not a replay"},
        {"other magic", "ABCD" + good.substr(4), "not a replay"},
        {"other version, damaged", otherDamaged, "another version of the game (zigroll-0.1"},
        {"cut short", good.substr(0, good.size() / 2), "damaged or cut short"},
        {"hand-edited", edited, "damaged or cut short"},
        {"stick beyond", replay::encode(beyond), "stick beyond [-1, 1]"},
        {"start stick beyond", replay::encode(beyondStart), "stick beyond [-1, 1]"},
        {"frame too long", replay::encode(longFrame), "frame longer than any"},
        {"guessed tap", replay::encode(guessedTap), "tap is unknown"},
        {"tap without its step", replay::encode(steplessTap), "tap is unknown"},
        {"restart step without a death", replay::encode(strayStep), "start or end is unknown"},
        {"restart step past a frame's", replay::encode(farStep), "start or end is unknown"},
        {"track too short", replay::encode(shortTrack), "track does not fit"},
        {"track far away", replay::encode(farTrack), "track leaves the world"},
        {"huge", std::string(replay::kMaxBytes + 1, 'Z'), "too large"},
        {"newer format", resign(newer), "another format (9"},
        {"extra bytes", resign(good.substr(0, good.size() - 4) + "xx" + "cccc"), "after its end"},
    };
    for (const Case& c : cases) {
        const replay::Decoded d = replay::decode(c.bytes);
        EXPECT_FALSE(d.replay) << c.what;
        EXPECT_NE(d.error.find(c.message), std::string::npos) << c.what << ": " << d.error;
    }
    EXPECT_NE(replay::decodeText("not base64!").error.find("not base64url"), std::string::npos);
    EXPECT_NE(replay::decodeText(std::string(500000, 'A')).error.find("too large"),
              std::string::npos);
    const replay::Decoded read = replay::decode(replay::encode(other));
    ASSERT_TRUE(read.replay) << read.error;
    EXPECT_FALSE(read.replay->ofThisVersion());
    EXPECT_EQ(read.replay->version, "zigroll-0.1");

    // The reasons in the player's language, numbers in their places; English as it was.
    runtime::GameTexts german(nullptr);
    ASSERT_TRUE(german.use("de"));
    const std::string version = replay::kGameVersion;
    const struct {
        std::string bytes, english, shown;
    } said[] = {
        {resign(newer), "the replay is of another format (9; this game reads 1 to 4)",
         "das Replay hat ein anderes Format (9; dieses Spiel liest 1 bis 4)"},
        {std::string(replay::kMaxBytes + 1, 'Z'),
         "the replay is too large (262145 bytes; a replay is at most 262144)",
         "das Replay ist zu groß (262145 Bytes; ein Replay hat höchstens 262144)"},
        {otherDamaged,
         "the replay was recorded by another version of the game (zigroll-0.1; this is " + version +
             ")",
         "das Replay wurde von einer anderen Version des Spiels aufgenommen (zigroll-0.1; dies "
         "ist " +
             version + ")"},
        {good.substr(0, 30), "the replay is damaged or cut short (its check does not match)",
         "das Replay ist beschädigt oder abgeschnitten (seine Prüfsumme stimmt nicht)"},
    };
    for (const auto& c : said) {
        const replay::Decoded d = replay::decode(c.bytes);
        EXPECT_EQ(d.error, c.english);
        EXPECT_EQ(d.shown(german), c.shown);
    }
}

TEST(ReplayFormat, FuzzedBytesNeverCrashTheDecoder) {
    // With a track, so its reading meets the edits too.
    const std::string good = replay::encode(withTrack(wobblyMinute(5)));
    std::mt19937 g(7);
    for (int i = 0; i < 3000; ++i) {
        std::string b = good;
        const int edits = 1 + static_cast<int>(g() % 4);
        for (int k = 0; k < edits; ++k) {
            const std::size_t at = g() % b.size();
            switch (g() % 3) {
                case 0: b[at] = static_cast<char>(g()); break;
                case 1: b.erase(at, 1 + g() % 8); break;
                default: b.insert(at, 1 + g() % 8, static_cast<char>(g())); break;
            }
        }
        // Half of them re-signed, so the field checks meet the edits and not the check word.
        if (i % 2 && b.size() > 8) b = resign(b);
        const replay::Decoded d = replay::decode(b);
        if (d.replay) {
            for (const auto& f : d.replay->frames) {
                ASSERT_LE(std::abs(f.stick.x), 256);
                ASSERT_LE(std::abs(f.stick.y), 256);
                ASSERT_LE(f.ticks, replay::kMaxTicks);
            }
            ASSERT_EQ(d.replay->seconds.size(), d.replay->frames.size() / 60);
        } else {
            ASSERT_FALSE(d.error.empty());
        }
    }
}

void expectExact(const Replay& r) {
    std::string error;
    auto p = replay::Playback::open(r, error);
    ASSERT_TRUE(p) << error;
    const replay::Outcome& o = p->run();
    EXPECT_FALSE(o.divergedAt) << "second " << o.divergedAt.value_or(0);
    EXPECT_TRUE(o.exact());
    EXPECT_EQ(o.framesPlayed, r.frames.size());
}

// Recorded by the autopilot, played back to the identical world: normal levels 1-20 and hard
// levels 1-5 (two runs each, so restarts after a death and after a pass are among them) and
// every challenge level, the skill turning from case to case. bench/replay_bench plays every
// level at every skill and a hundred normal levels.
TEST(ReplayPlayback, AutopilotRunsPlayBackBitForBit) {
    const bot::Skill skills[] = {bot::Skill::Novice, bot::Skill::Casual, bot::Skill::Expert};
    struct Case {
        int mode;
        int level;
    };
    std::vector<Case> cases;
    for (int l = 1; l <= 20; ++l) cases.push_back({Constants::NORMAL_LEVEL, l});
    for (int l = 1; l <= 5; ++l) cases.push_back({Constants::HARD_LEVEL, l});
    int restarts = 0, n = 0;
    for (const Case& c : cases) {
        const bot::Skill skill = skills[n++ % 3];
        const std::vector<Replay> runs = replay::recordLevel(c.mode, c.level, skill, 11, 2);
        ASSERT_EQ(runs.size(), 2u) << c.level;
        for (const Replay& r : runs) {
            SCOPED_TRACE(r.title() + " " + bot::skillName(skill) + " " +
                         replay::resultName(r.result) + " start " +
                         std::to_string(static_cast<int>(r.start)));
            expectExact(r);
            if (r.start != replay::StartKind::SceneStart) ++restarts;
        }
    }
    EXPECT_EQ(restarts, static_cast<int>(cases.size()));
    for (const auto& def : content::challengeLevelDefs()) {
        const bot::Skill skill = skills[n++ % 3];
        const std::vector<Replay> runs = replay::recordChallenge(def.id, skill, 5);
        ASSERT_EQ(runs.size(), 1u);
        SCOPED_TRACE(runs[0].title() + " " + bot::skillName(skill));
        expectExact(runs[0]);
    }
}

// A slow phone's frames are long and step the world several times: a fall comes in any step
// of its frame, and the course restarts there; the retry after it plays back exactly.
TEST(ReplayPlayback, RetriesAfterAFallInALongFramesLaterStepPlayBack) {
    int laterSteps = 0;
    for (int level : {1, 2, 3}) {
        const std::vector<Replay> runs = replay::recordLevel(
            Constants::NORMAL_LEVEL, level, bot::Skill::Novice, 21, 3, replay::kFormat, 5.0f / 60.0f);
        ASSERT_EQ(runs.size(), 3u) << level;
        for (const Replay& r : runs) {
            SCOPED_TRACE(r.title() + " start " + std::to_string(static_cast<int>(r.start)) +
                         " in step " + std::to_string(r.restartStep));
            // As written and read again: the step travels with the replay.
            const replay::Decoded read = replay::decode(replay::encode(r));
            ASSERT_TRUE(read.replay) << read.error;
            EXPECT_EQ(read.replay->restartStep, r.restartStep);
            expectExact(*read.replay);
            if (r.start == replay::StartKind::AfterDeath && r.restartStep > 1) ++laterSteps;
        }
    }
    EXPECT_GT(laterSteps, 0) << "no fall came after a frame's first step";
}

// Replays kept in older saves are of format 1 (their frames as runs, their fingerprints
// hashed byte by byte): they still read, play back exactly, and keep their format when
// written again (an export); the same run in the newest format is smaller.
TEST(ReplayPlayback, AnOlderFormatStillReadsAndPlays) {
    const std::vector<Replay> runs =
        replay::recordLevel(Constants::NORMAL_LEVEL, 6, bot::Skill::Novice, 4, 2, 1);
    const std::vector<Replay> newest =
        replay::recordLevel(Constants::NORMAL_LEVEL, 6, bot::Skill::Novice, 4, 2);
    ASSERT_EQ(runs.size(), 2u);
    ASSERT_EQ(newest.size(), 2u);
    for (std::size_t i = 0; i < runs.size(); ++i) {
        const std::string bytes = replay::encode(runs[i]);
        ASSERT_EQ(bytes[4], 1);
        const replay::Decoded d = replay::decode(bytes);
        ASSERT_TRUE(d.replay) << d.error;
        EXPECT_EQ(d.replay->format, 1);
        expectSame(runs[i], *d.replay);
        EXPECT_EQ(replay::encode(*d.replay), bytes);
        expectExact(*d.replay);
        // The same inputs; the world's fingerprints differ only in how they are hashed.
        EXPECT_EQ(newest[i].frames, runs[i].frames);
        EXPECT_NE(newest[i].endFingerprint, runs[i].endFingerprint);
        Replay inputs = newest[i];
        inputs.track.clear();  // (older saves kept no track)
        EXPECT_LT(replay::encode(inputs).size(), bytes.size());
    }
}

TEST(ReplayPlayback, AnotherCourseOrADivergingRunIsStoppedAndSaysWhere) {
    const std::vector<Replay> runs = replay::recordLevel(Constants::NORMAL_LEVEL, 4,
                                                         bot::Skill::Expert, 3);
    ASSERT_FALSE(runs.empty());
    Replay otherCourse = runs[0];
    otherCourse.courseFingerprint ^= 1;
    std::string error;
    EXPECT_FALSE(replay::Playback::open(otherCourse, error));
    EXPECT_NE(error.find("another course"), std::string::npos) << error;

    Replay nudged = runs[0];
    ASSERT_GT(nudged.frames.size(), 200u);
    for (std::size_t i = 130; i < nudged.frames.size(); ++i) nudged.frames[i].stick.x = 256;
    auto p = replay::Playback::open(nudged, error);
    ASSERT_TRUE(p) << error;
    const replay::Outcome& o = p->run();
    EXPECT_EQ(o.divergedAt, 3);
    EXPECT_FALSE(o.exact());

    // Said in the player's language, the second and the ends in their places; in English as
    // the command line has always written it.
    Replay passed = runs[0];
    passed.result = replay::Result::Passed;
    replay::Outcome otherEnd;
    otherEnd.recorded = &passed;
    otherEnd.finished = true;
    otherEnd.result = replay::Result::Died;
    otherEnd.secondsPlayed = 2.5;
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "%.2f s", passed.durationSeconds());
    struct Case {
        const char* language;
        std::string diverged, otherwise;
    };
    const Case cases[] = {
        {"en", "the replay diverged from its recording at second 3; stopped there",
         "the replay ended otherwise than recorded (died after 2.50 s, recorded passed after " +
             std::string(seconds) + ")"},
        {"de", "das Replay wich in Sekunde 3 von seiner Aufnahme ab; dort angehalten",
         "das Replay endete anders als aufgenommen (abgestürzt nach 2.50 s; aufgenommen: "
         "geschafft nach " + std::string(seconds) + ")"},
        {"es", "la repetición se desvió de su grabación en el segundo 3; se detuvo ahí",
         "la repetición terminó de otro modo que lo grabado (caída tras 2.50 s; grabado: "
         "superado tras " + std::string(seconds) + ")"},
        {"pt_BR", "o replay se desviou da gravação no segundo 3; parou ali",
         "o replay terminou diferente do gravado (caiu após 2.50 s; gravado: concluído após " +
             std::string(seconds) + ")"},
    };
    for (const Case& c : cases) {
        runtime::GameTexts texts(nullptr);
        ASSERT_TRUE(texts.use(c.language));
        EXPECT_EQ(replay::notAsRecorded(o, texts), c.diverged);
        EXPECT_EQ(replay::notAsRecorded(otherEnd, texts), c.otherwise);
    }
    EXPECT_EQ(replay::notAsRecorded(replay::Playback::open(runs[0], error)->run(),
                                    host::SourceTexts()),
              "");
}

// The world fingerprint as a plain walk of the tree reads it, every value asked of the object
// itself: what a WorldPrint that keeps its list and its parents' transforms must match.
std::uint64_t walkedFingerprint(runtime::Engine& engine) {
    replay::FnvWords f;
    std::vector<host::GameObject*> stack;
    const std::vector<host::GameObject*> roots = engine.roots();
    stack.assign(roots.rbegin(), roots.rend());
    while (!stack.empty()) {
        host::GameObject* o = stack.back();
        stack.pop_back();
        const host::RigidBody* body = o->getComponent<host::RigidBody>();
        if (body && o->activeInHierarchy() && !o->destroyPending()) {
            f.text(o->name());
            const host::Vec3 p = o->position();
            const host::Quat q = o->rotation();
            for (float v : {p.x, p.y, p.z, q.w, q.x, q.y, q.z}) f.f32(v);
            if (!body->isKinematic) {
                const host::Vec3 v = body->velocity(), w = body->angularVelocity();
                for (float x : {v.x, v.y, v.z, w.x, w.y, w.z}) f.f32(x);
            }
        }
        for (std::size_t i = o->childCount(); i > 0; --i) stack.push_back(o->child(i - 1));
    }
    return f.h;
}

// A fingerprint kept from second to second reads the world as it now stands: a parent turned
// or moved, a body put under another parent (its place in the tree order changes), a body
// gone, one under an inactive parent.
TEST(ReplayWorldPrint, AKeptFingerprintFollowsMovesReparentingsAndDestructions) {
    runtime::Engine engine;
    auto body = [](host::GameObject& o, bool kinematic) {
        o.addComponent<host::RigidBody>().isKinematic = kinematic;
        o.addComponent<host::BoxCollider>();
    };
    host::GameObject& ball = engine.createObject("Ball");
    body(ball, false);
    ball.getComponent<host::RigidBody>()->setVelocity({0.5f, 0.0f, 3.0f});
    host::GameObject& course = engine.createObject("Course");
    course.setLocalEulerAngles({0.0f, 30.0f, 0.0f});
    course.setLocalScale({2.0f, 1.0f, 1.5f});
    host::GameObject& piece = engine.createObject("Piece", &course);
    piece.setLocalPosition({1.25f, -24.5f, 6.0f});
    piece.setLocalEulerAngles({0.0f, 90.0f, 10.0f});
    host::GameObject& part = engine.createObject("Part", &piece);
    part.setLocalPosition({0.0f, 0.3f, 0.7f});
    body(part, true);
    host::GameObject& moving = engine.createObject("Moving", &piece);
    moving.setLocalPosition({3.0f, 0.0f, 0.0f});
    body(moving, true);
    host::GameObject& hidden = engine.createObject("Hidden");
    body(engine.createObject("Under", &hidden), true);
    hidden.setActive(false);

    replay::WorldPrint kept;
    std::uint64_t last = kept.of(engine);
    EXPECT_EQ(last, walkedFingerprint(engine));
    const auto expectFollows = [&](const char* what) {
        SCOPED_TRACE(what);
        const std::uint64_t now = kept.of(engine);
        EXPECT_EQ(now, walkedFingerprint(engine));
        EXPECT_EQ(now, replay::worldFingerprint(engine));
        EXPECT_NE(now, last);
        last = now;
    };
    course.setLocalEulerAngles({0.0f, 31.0f, 0.0f});
    expectFollows("the course turned");
    piece.setLocalPosition({1.25f, -24.0f, 6.0f});
    expectFollows("a piece moved");
    moving.setParent(&ball);
    expectFollows("a body under another parent");
    hidden.setActive(true);
    expectFollows("an inactive parent shown");
    engine.destroy(part);
    engine.runFrame(1.0f / 60.0f);
    expectFollows("a body gone, a frame stepped");
}

TEST(ReplayGhost, RacesBesideTheRunAndChangesNothing) {
    // A first attempt that fails, then the retry on the same course with it as the ghost.
    std::vector<Replay> runs;
    for (std::uint64_t seed = 1; seed < 20 && runs.empty(); ++seed) {
        std::vector<Replay> two =
            replay::recordLevel(Constants::NORMAL_LEVEL, 9, bot::Skill::Novice, seed, 2);
        if (two.size() == 2 && two[0].result == replay::Result::Died) runs = two;
    }
    ASSERT_EQ(runs.size(), 2u);
    std::string error;
    auto p = replay::Playback::open(runs[1], error);
    ASSERT_TRUE(p) << error;
    replay::Ghosts ghosts(p->engine(), p->recorder());
    ghosts.race(runs[0]);
    ghosts.afterFrame();
    ASSERT_TRUE(ghosts.showing());
    host::GameObject* ghost = p->engine().find(replay::kGhostName);
    ASSERT_NE(ghost, nullptr);
    EXPECT_EQ(ghost->getComponent<host::Collider>(), nullptr);
    EXPECT_EQ(ghost->getComponent<host::RigidBody>(), nullptr);
    bool moved = false;
    const host::Vec3 start = ghost->position();
    // A fingerprint that keeps its list of bodies through the run (the ghost comes and goes,
    // the course is rebuilt) still reads the world as a fresh walk does.
    replay::WorldPrint kept;
    while (p->step()) {
        kept.of(p->engine());
        ghosts.afterFrame();
        if (host::GameObject* g = p->engine().find(replay::kGhostName))
            moved = moved || g->position() != start;
    }
    EXPECT_TRUE(moved);
    EXPECT_EQ(kept.of(p->engine()), replay::worldFingerprint(p->engine()));
    // The same end, fingerprint for fingerprint, as without the ghost.
    EXPECT_TRUE(p->outcome().exact());
    EXPECT_EQ(p->outcome().endFingerprint, runs[1].endFingerprint);

    // Hidden by the setting.
    auto hidden = replay::Playback::open(runs[1], error);
    ASSERT_TRUE(hidden);
    hidden->engine().store().setInt(replay::kGhostsKey, 0);
    replay::Ghosts none(hidden->engine(), hidden->recorder());
    none.race(runs[0]);
    none.afterFrame();
    EXPECT_FALSE(none.showing());
}

// Another machine whose maths strays by a hair plays a run otherwise after a few seconds:
// nudging the stick from frame 130 on stands in for it here. The run's track, made where it
// was recorded, agrees until then, so it is kept and its ghost follows the track; a track
// that is not the run's own is refused.
TEST(ReplayGhost, ARunThatStraysElsewhereFollowsItsOwnTrack) {
    std::vector<Replay> runs = replay::recordChallenge(1, bot::Skill::Expert, 5);
    ASSERT_EQ(runs.size(), 1u);
    Replay r = runs[0];
    std::string error;
    ASSERT_TRUE(replay::addTrack(r, error)) << error;
    ASSERT_EQ(r.track.size(), replay::trackSamples(r.frames.size(), replay::kTrackEvery));
    // The recorder keeps the same track as it goes.
    EXPECT_EQ(runs[0].track, r.track);
    const replay::SharedCheck here = replay::checkShared(r);
    EXPECT_TRUE(here.exact);
    EXPECT_TRUE(here.error.empty()) << here.error;
    EXPECT_LT(here.maxDrift, 0.001f);  // the track's own rounding

    Replay strays = r;
    ASSERT_GT(strays.frames.size(), 300u);
    for (std::size_t i = 130; i < strays.frames.size(); ++i) strays.frames[i].stick.x = 256;
    const replay::SharedCheck elsewhere = replay::checkShared(strays);
    EXPECT_EQ(elsewhere.divergedAt, 3);
    EXPECT_TRUE(elsewhere.error.empty()) << elsewhere.error;
    EXPECT_GT(elsewhere.maxDrift, 0.5f);
    std::optional<replay::GhostPath> path = replay::ghostPathOf(strays, error);
    ASSERT_TRUE(path) << error;
    ASSERT_EQ(path->places.size(), strays.frames.size());
    const replay::TrackPoint& end = r.track.back();
    EXPECT_NEAR(path->places.back().x, static_cast<float>(end[0]) / replay::kTrackSteps, 1e-4f);
    EXPECT_NEAR(path->places[7].z, (static_cast<float>(r.track[1][2]) +
                                    (r.track[2][2] - r.track[1][2]) / 6.0f) / replay::kTrackSteps,
                1e-3f);

    Replay forged = r;
    for (std::size_t j = 5; j < forged.track.size(); ++j) forged.track[j][0] += 2048;
    const replay::SharedCheck refused = replay::checkShared(forged);
    EXPECT_NE(refused.error.find("leaves its own track"), std::string::npos) << refused.error;

    // Recorded by another version: never played as if it matched, but raced along its
    // track on its own course; without a track it has no ghost.
    Replay older = r;
    older.version = "zigroll-1.0";
    EXPECT_FALSE(replay::Playback::open(older, error));
    EXPECT_NE(error.find("another version of the game (zigroll-1.0"), std::string::npos) << error;
    Replay bare = older;
    bare.track.clear();
    for (const Replay* raced : {&older, &bare}) {
        auto live = replay::Playback::open(r, error);
        ASSERT_TRUE(live) << error;
        replay::Ghosts ghosts(live->engine(), live->recorder());
        ghosts.race(*raced);
        ghosts.afterFrame();
        EXPECT_EQ(ghosts.showing(), raced == &older);
    }
}

// A ghost link taken as the player's save allows: kept and said what is needed, or kept and
// its level opened; a bad link says so and keeps nothing. Then SHARE GHOST on the end panel
// writes the run as a file that reads back as a ghost.
TEST(GhostLink, TakenAsTheSaveAllowsAndSharedFromTheEndPanel) {
    TempDir made;
    const std::string level1Bought =
        R"({"ID":1,"isLocked":false,"StarCount":0,"isPurchased":true,"isPassed":false,"isFail":false,"bestScore":0})";
    const std::string level1ForSale =
        R"({"ID":1,"isLocked":false,"StarCount":0,"isPurchased":false,"isPassed":false,"isFail":false,"bestScore":0})";
    // Past normal level 10, so challenge level 1 is open.
    const std::string owner =
        R"({"currentLevel":1,"totalStar":0,"gem":0,"level":11,"hardLevel":1,"coin":100,"type":0,)"
        R"("energy":5,"maxEnergy":5,"lastEnergySpendDate":"2026-01-01 08:59:00",)"
        R"("unlockedChallengeLevels":[1]})";
    plantSave(made.path(), {{"PlayerInfo", owner}, {"Level1", level1Bought}});
    const std::string file = (made.path() / "level1.replay").string();
    const RunResult rec = runGameScript(
        made, "frames 2\nbot challenge 1 --skill expert\nreplay export Replay.challenge.1 " + file + "\n");
    ASSERT_EQ(rec.exitCode, 0) << rec.err << rec.out;
    const replay::Decoded shared = app::readReplayFile(file);
    ASSERT_TRUE(shared.replay) << shared.error;
    ASSERT_FALSE(shared.replay->track.empty());

    // Bad links, each a file of its own.
    auto bad = [&](const char* name, const std::string& bytes) {
        const std::string path = (made.path() / name).string();
        writeFile(path, bytes);
        return path;
    };
    // Another version's run races by its track; one without a track cannot.
    Replay other = *shared.replay;
    other.version = "zigroll-0.9";
    const std::string olderTracked = bad("older.replay", replay::encode(other));
    other.track.clear();
    Replay beyond = *shared.replay;
    beyond.frames[40].stick = {0, 400};
    std::string text = readFile(file);
    std::string edited = text;
    edited[text.size() / 2] = edited[text.size() / 2] == 'A' ? 'B' : 'A';
    struct Case {
        std::string path;
        const char* said;
    } cases[] = {
        {bad("cut.replay", text.substr(0, text.size() / 3)), "This ghost link is damaged"},
        {bad("edited.replay", edited), "This ghost link is damaged"},
        {bad("other.replay", replay::encode(other)), "another version of the game"},
        {bad("beyond.replay", replay::encode(beyond)), "This ghost link is damaged"},
        {bad("huge.replay", "ZRRP" + std::string(replay::kMaxBytes, 'x')), "too large"},
    };
    std::string script = "frames 2\n";
    for (const Case& c : cases) script += "replay link " + c.path + "\n";
    script += "print replays\nreplay link " + file + "\nprint text PlayerInfoPanelText\nprint replays\n";
    TempDir fresh;
    const RunResult locked = runGameScript(fresh, script);
    ASSERT_EQ(locked.exitCode, 0) << locked.err << locked.out;
    std::istringstream lines(locked.out);
    std::string line;
    std::vector<std::string> out;
    while (std::getline(lines, line))
        if (line.starts_with("ghost link") || line.starts_with("Replay.") || line.starts_with("Ghost"))
            out.push_back(line);
    ASSERT_EQ(out.size(), std::size(cases) + 3) << locked.out;
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_TRUE(out[i].starts_with("ghost link not kept: ")) << out[i];
        EXPECT_NE(out[i].find(cases[i].said), std::string::npos) << out[i];
    }
    const std::string pass = "Ghost kept: pass level 10 to open challenge level 1 and race it";
    EXPECT_EQ(out[std::size(cases)], "ghost link kept: " + pass);
    EXPECT_EQ(out[std::size(cases) + 1], pass);
    EXPECT_TRUE(out[std::size(cases) + 2].starts_with("Replay.ghost.challenge.1 ")) << out.back();

    TempDir forSale;
    plantSave(forSale.path(), {{"PlayerInfo", owner}, {"Level1", level1ForSale}});
    const RunResult buy = runGameScript(
        forSale, "frames 2\nreplay link " + olderTracked + "\nreplay link " + file + "\n");
    const std::string toBuy = "ghost link kept: Ghost kept: buy challenge level 1 to race it\n";
    EXPECT_NE(buy.out.find(toBuy + toBuy), std::string::npos) << buy.out << buy.err;
    EXPECT_NE(buy.err.find("not played here, its ghost follows its track"), std::string::npos)
        << buy.err;

    TempDir owned;
    plantSave(owned.path(), {{"PlayerInfo", owner}, {"Level1", level1Bought}});
    const RunResult race = runGameScript(
        owned, "frames 2\nreplay link " + file + "\nframes 2\nexpect scene GamePlay\n"
               "bot challenge 1 --skill expert\ntap shareGhost\nprint text PlayerInfoPanelText\n");
    ASSERT_EQ(race.exitCode, 0) << race.err << race.out;
    EXPECT_NE(race.out.find("ghost link kept, its level opens"), std::string::npos) << race.out;
    // The place, broken into lines after a "/" so the panel can show it whole.
    const std::size_t at = race.out.find("Ghost saved: \\n");
    ASSERT_NE(at, std::string::npos) << race.out;
    std::string saved = race.out.substr(at + 15, race.out.find('\n', at) - at - 15);
    for (std::size_t nl; (nl = saved.find("\\n")) != std::string::npos;) saved.erase(nl, 2);
    EXPECT_EQ(std::filesystem::path(saved).parent_path(), owned.path() / "ghosts");
    const replay::Decoded back = app::readReplayFile(saved);
    ASSERT_TRUE(back.replay) << back.error;
    EXPECT_EQ(back.replay->level, 1);
    EXPECT_TRUE(replay::checkShared(*back.replay).exact);
}

// What SHARE GHOST says stays up for seconds over a challenge run's end panel: it sits where
// it hides none of the panel's controls, on the passed run's panel and the failed one's.
TEST(GhostLink, TheSharedGhostsMessageCoversNoControlOfAnEndPanel) {
    bot::resetGameStatics();
    {
        runtime::EngineServices s;
        s.store = std::make_unique<runtime::MemoryStore>();
        s.log = std::make_unique<runtime::CapturingLog>();
        runtime::Engine engine(std::move(s));
        content::registerAll(engine.resources(), engine.scenes());
        ASSERT_TRUE(engine.loadSceneNow(Constants::SCENES::GAMEPLAY));
        const std::vector<host::GameObject*> message = engine.findAll("PlayerInfoPanel");
        ASSERT_EQ(message.size(), 1u);
        const host::Rect m = message[0]->getComponent<host::UiRect>()->worldRect();
        EXPECT_GE(m.y, 0.0f);
        EXPECT_LE(m.y + m.height, 1920.0f);
        for (const char* panel : {"GamePauseMenu", "GameFailMenu"}) {
            const std::vector<host::GameObject*> found = engine.findAll(panel);
            ASSERT_EQ(found.size(), 1u) << panel;
            const auto buttons = found[0]->getComponentsInChildren<host::Button>(true);
            EXPECT_GE(buttons.size(), 3u) << panel << ": MENU, AGAIN and SHARE GHOST";
            for (const host::Button* b : buttons) {
                const host::Rect r = b->gameObject().getComponent<host::UiRect>()->worldRect();
                const bool apart = r.x + r.width <= m.x || m.x + m.width <= r.x ||
                                   r.y + r.height <= m.y || m.y + m.height <= r.y;
                EXPECT_TRUE(apart) << panel << ": " << b->gameObject().name();
            }
        }
    }
    bot::resetGameStatics();
}

TEST(ReplayShelf, KeepsTheRightRunsWithinItsBound) {
    runtime::MemoryStore store;
    runtime::CapturingLog log;
    replay::Shelf shelf(store, log);
    // 200 runs of six minutes: attempts at a level, its pass, then the next level;
    // challenge runs between. Together far more than the bound.
    for (int i = 0; i < 200; ++i) {
        Replay r = withTrack(wobblyMinute(static_cast<std::uint32_t>(i), 6));
        if (i % 5 == 4) {
            r.scene = replay::Scene::Challenge;
            r.level = 1 + i % 3;
            shelf.keep(r, {i % 4, static_cast<float>(i % 7)});
            continue;
        }
        r.scene = replay::Scene::Main;
        r.level = 1 + i / 4;
        r.result = i % 4 == 3 ? replay::Result::Passed : replay::Result::Died;
        shelf.keep(r, {});
    }
    std::size_t chars = 0;
    for (const auto& [key, value] : store.entries())
        if (key.starts_with("Replay.")) chars += value.size();
    EXPECT_LE(chars, replay::Shelf::kBudget);
    EXPECT_EQ(chars, shelf.totalChars());
    // The attempts are the current level's; the newest passes are kept, the oldest dropped.
    replay::Shelf again(store, log);
    const replay::Decoded newest = again.load("Replay.attempt.1");
    ASSERT_TRUE(newest.replay) << newest.error;
    EXPECT_EQ(newest.replay->level, 50);
    EXPECT_TRUE(again.load("Replay.normal.49").replay);
    EXPECT_FALSE(store.hasKey("Replay.normal.1"));
    EXPECT_TRUE(again.load("Replay.challenge.2").replay);
    // The newest attempt is the youngest entry: a trim takes the older attempts first.
    const auto age = [&](const std::string& key) {
        for (const auto& e : again.entries())
            if (e.key == key) return e.age;
        return std::uint64_t{0};
    };
    EXPECT_GT(age("Replay.attempt.1"), age("Replay.attempt.3"));
    // The index is one compact record; an older save's index, a line an entry, still reads.
    const std::string index = store.getString(replay::Shelf::kIndexKey);
    EXPECT_EQ(index.find('\n'), std::string::npos);
    EXPECT_TRUE(index.starts_with("{\"replays\":[{\"key\":\"")) << index.substr(0, 80);
    std::string lines;
    for (const auto& e : again.entries())
        lines += e.key + ' ' + std::to_string(e.age) + ' ' + std::to_string(e.chars) + ' ' +
                 std::to_string(e.stars) + ' ' + std::to_string(e.centisecondsLeft) + '\n';
    store.setString(replay::Shelf::kIndexKey, lines);
    replay::Shelf old(store, log);
    ASSERT_EQ(old.entries().size(), again.entries().size());
    for (std::size_t i = 0; i < old.entries().size(); ++i) {
        const auto &a = old.entries()[i], &b = again.entries()[i];
        EXPECT_EQ(std::tie(a.key, a.age, a.chars, a.stars, a.centisecondsLeft),
                  std::tie(b.key, b.age, b.chars, b.stars, b.centisecondsLeft));
    }
    // A damaged index is read around, never trusted; an entry that reads stays.
    for (const std::string bad : {"Replay.x 1 2\nnot a line\n\xff\xfe 9 9 9 9\n",
                                  "{\"replays\":[{\"key\":7},{\"key\":"
                                  "\"Replay.x\",\"stars\":9},{\"key\":\"Other\"}]}",
                                  "{\"replays\":", "{}"}) {
        store.setString(replay::Shelf::kIndexKey, bad);
        replay::Shelf damaged(store, log);
        EXPECT_TRUE(damaged.entries().empty()) << bad;
    }
    store.setString(replay::Shelf::kIndexKey,
                    "{\"replays\":[{\"key\":\"Replay.normal.2\",\"age\":4,\"chars\":10},7]}");
    EXPECT_EQ(replay::Shelf(store, log).entries().size(), 1u);
}

TEST(ReplayCommands, RecordedInTheSaveExportedPlayedAndImported) {
    TempDir data;
    const RunResult run = runGameScript(data, "bot play 2\nprint replays\n");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.out.find("Replay.attempt.1 "), std::string::npos) << run.out;
    const std::string file = (data.path() / "run.replay").string();
    const RunResult exported = runZigroll(
        {"replay", "export", "Replay.attempt.1", file, "--data-dir", data.str()});
    ASSERT_EQ(exported.exitCode, 0) << exported.err;
    const RunResult played = runZigroll({"replay", file, "--headless"});
    EXPECT_EQ(played.exitCode, 0) << played.err << played.out;
    EXPECT_NE(played.out.find("second 1 world "), std::string::npos) << played.out;
    EXPECT_NE(played.out.find("played as recorded"), std::string::npos) << played.out;

    TempDir elsewhere;
    const RunResult imported =
        runZigroll({"replay", "import", file, "--data-dir", elsewhere.str()});
    EXPECT_EQ(imported.exitCode, 0) << imported.err;
    EXPECT_NE(imported.out.find("imported Replay.ghost.normal.2 (normal level 2"), std::string::npos)
        << imported.out;

    // Of another version: not played, but kept as a ghost where it carries its track (an
    // exported file does); without one, refused.
    replay::Decoded other = app::readReplayFile(file);
    ASSERT_TRUE(other.replay) << other.error;
    ASSERT_FALSE(other.replay->track.empty());
    other.replay->version = "zigroll-1.0";
    const std::string older = (data.path() / "older.replay").string();
    writeFile(older, replay::toText(replay::encode(*other.replay)));
    const RunResult watched = runZigroll({"replay", older, "--headless"});
    EXPECT_EQ(watched.exitCode, 2);
    EXPECT_NE(watched.err.find("another version of the game (zigroll-1.0; this is " +
                               std::string(replay::kGameVersion) +
                               "). It cannot be watched exactly here; its ghost can still race."),
              std::string::npos)
        << watched.err;
    const RunResult kept = runZigroll({"replay", "import", older, "--data-dir", elsewhere.str()});
    EXPECT_EQ(kept.exitCode, 0) << kept.err;
    EXPECT_NE(kept.out.find("of another version (zigroll-1.0): not played here"), std::string::npos)
        << kept.out;
    other.replay->track.clear();
    writeFile(older, replay::toText(replay::encode(*other.replay)));
    const RunResult bare = runZigroll({"replay", "import", older, "--data-dir", data.str()});
    EXPECT_EQ(bare.exitCode, 2);
    EXPECT_NE(bare.err.find("It cannot be watched exactly here."), std::string::npos) << bare.err;

    // A damaged file: a clear message, nothing kept.
    std::string text = readFile(file);
    text[text.size() / 2] = text[text.size() / 2] == 'A' ? 'B' : 'A';
    writeFile(file, text);
    TempDir third;
    const RunResult bad = runZigroll({"replay", "import", file, "--data-dir", third.str()});
    EXPECT_EQ(bad.exitCode, 2);
    EXPECT_NE(bad.err.find("damaged"), std::string::npos) << bad.err;
    EXPECT_EQ(runZigroll({"store", "get", "ReplayIndex", "--data-dir", third.str()}).exitCode, 1);
    EXPECT_NE(runZigroll({"replay", file, "--headless"}).err.find("damaged"), std::string::npos);
}

// The first run after a trip to the farm, with a look at the challenge menu before its tap:
// the main scene, loaded again, begins its run when it starts (not a frame before, with the
// flags the last one left), and the menu's frames (it stops the game clock while it is open,
// and the main scene opens with it after a challenge level) step nothing in the recording,
// so they step nothing in the playback either.
TEST(ReplayCommands, TheRunAfterAnotherSceneAndAMenuPlaysBack) {
    TempDir data;
    const RunResult run = runGameScript(data,
                                        "tap openTycoonPlay\nframes 30\ntap openMainPlayScene\n"
                                        "frames 30\ntap openChallengeMenu\nframes 60\n"
                                        "tap closeChallengeMenu\nframes 10\ntap TapToStartClick\n"
                                        "joystick 0 1\nseconds 4\njoystick 0 0\nseconds 3\n");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::string file = (data.path() / "run.replay").string();
    ASSERT_EQ(runZigroll({"replay", "export", "Replay.attempt.1", file, "--data-dir", data.str()})
                  .exitCode,
              0);
    const RunResult played = runZigroll({"replay", file, "--headless"});
    EXPECT_EQ(played.exitCode, 0) << played.err << played.out;
    EXPECT_NE(played.out.find("played as recorded"), std::string::npos) << played.out;
}

// How a run starts is what the game did, not what its panel and stick looked like after the
// frame: a tap (before the frame's steps), a drag on the panel (the gate clicks after the
// steps, then the finger steers), a steering stick (the gate clicks inside a step). Each is
// recorded where its click came and plays back to its recorded end. A shop opened and closed
// on the panel hides it without a tap: that starts nothing, so leaving the scene keeps no run.
TEST(ReplayCommands, RunsStartedByATapADragOrTheStickPlayBack) {
    TempDir data;
    struct Case {
        const char* how;
        const char* key;  // the newest attempt is .1
        replay::Tap tap;
    };
    const Case cases[] = {
        {"stick", "Replay.attempt.1", replay::Tap::InStep},
        {"drag", "Replay.attempt.2", replay::Tap::InUpdate},
        {"tap", "Replay.attempt.3", replay::Tap::BeforeFrame},
    };
    std::string script =
        "frames 60\ntap OpenNewShopPanelBtn\nframes 30\ntap CloseNewShopPanelBtn\nframes 60\n"
        "tap openTycoonPlayBtn\nframes 10\nprint replays\nprint scene\n"
        "tap openMainPlayScene\nframes 30\n"
        // a tap, then the stick rolls the ball off the start piece
        "tap TapToStartClick\njoystick 0 1\nseconds 4\njoystick 0 0\nframes 30\n"
        // a drag that begins on the panel and steers on
        "pointer down 540 1000\nframes 5\npointer move 540 980\nframes 1\n"
        "pointer move 540 950\nframes 1\npointer move 540 900\nframes 30\n"
        "pointer move 600 800\nseconds 3\npointer up\nframes 30\n"
        // the stick alone
        "joystick 0 1\nseconds 4\njoystick 0 0\nframes 30\n";
    for (const Case& c : cases) {
        const std::string file = (data.path() / (std::string(c.how) + ".replay")).string();
        script += std::string("replay export ") + c.key + " " + file + "\nreplay check " + file + "\n";
    }
    const RunResult run = runGameScript(data, script);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out.find("TycoonPlay\n"), 0u) << "the shop's visit kept a run:\n" << run.out;
    // Each played to its recorded end, in the order the script checked them.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        const replay::Decoded d =
            app::readReplayFile((data.path() / (std::string(c.how) + ".replay")).string());
        ASSERT_TRUE(d.replay) << d.error;
        EXPECT_EQ(d.replay->tap, c.tap);
        EXPECT_EQ(d.replay->result, replay::Result::Died);
        ASSERT_TRUE(d.replay->tapFrame);
        EXPECT_EQ(d.replay->tapStep, c.tap == replay::Tap::InStep ? 1 : 0);
    }
    std::size_t played = 0;
    for (std::size_t at = run.out.find(": played as recorded"); at != std::string::npos;
         at = run.out.find(": played as recorded", at + 1))
        ++played;
    EXPECT_EQ(played, std::size(cases)) << run.out;
}

}  // namespace

