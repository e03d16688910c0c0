// The replay viewer in an offscreen window: a run recorded by the autopilot watched at each
// speed, paused and resumed, to its end and again; a replay this game cannot play is refused
// with its reason.
#include "app/desktop/replay_viewer.h"
#include "app/replay/rig.h"
#include "game/state/constants.h"

#include "offscreen_session.h"

#include <gtest/gtest.h>

namespace {

class ReplayViewerTest : public desktop_testing::OffscreenSession {
protected:
    ReplayViewerTest() : OffscreenSession("zigroll_replay_viewer_test") {}

    static const replay::Replay& run() {
        static const replay::Replay r =
            replay::recordLevel(Constants::NORMAL_LEVEL, 2, bot::Skill::Expert, 5).at(0);
        return r;
    }
    static host::Vec2 centre(const host::Rect& r) {
        return {r.x + r.width * 0.5f, r.y + r.height * 0.5f};
    }
};

TEST_F(ReplayViewerTest, PlaysAtEachSpeedPausesAndEndsOnTheRunsEnd) {
    app::ReplayViewer v(*window_, "en");
    ASSERT_TRUE(v.open(run())) << v.refusal();
    constexpr float kFrame = 1.0f / 60.0f;
    // Each speed, by its key and by its button: 12 window frames play 12 x speed frames.
    struct Case {
        SDL_Keycode key;
        int button;
        float speed;
    } cases[] = {{SDLK_1, 0, 0.5f}, {SDLK_2, 1, 1.0f}, {SDLK_3, 2, 2.0f}, {SDLK_4, 3, 4.0f}};
    for (const Case& c : cases) {
        for (bool byButton : {false, true}) {
            v.setSpeed(app::ReplayViewer::kNormalSpeed == c.button ? 0 : 1);
            if (byButton)
                v.press(centre(app::ReplayViewerLayout::speed(c.button)));
            else
                v.key(c.key);
            EXPECT_EQ(v.speed(), c.speed);
            const double before = v.secondsWatched();
            for (int i = 0; i < 12; ++i) v.frame(kFrame);
            EXPECT_NEAR(v.secondsWatched() - before, 12 * kFrame * c.speed, 0.5 * kFrame)
                << "x" << c.speed;
        }
    }
    EXPECT_EQ(v.hudLine().substr(0, 2), "x4");

    // Paused by Space or the button, nothing moves; P or the button again goes on.
    v.key(SDLK_SPACE);
    ASSERT_TRUE(v.paused());
    const double at = v.secondsWatched();
    const auto ball = v.ball();
    for (int i = 0; i < 10; ++i) v.frame(kFrame);
    EXPECT_EQ(v.secondsWatched(), at);
    EXPECT_EQ(v.ball(), ball);
    v.press(centre(app::ReplayViewerLayout::kPause));
    EXPECT_FALSE(v.paused());
    v.key(SDLK_p);
    EXPECT_TRUE(v.paused());
    v.key(SDLK_p);

    // To the end: the whole run, as it was recorded, and its end stays on the screen.
    for (int i = 0; i < 60 * 60 && !v.over(); ++i) v.frame(kFrame);
    ASSERT_TRUE(v.over());
    EXPECT_NEAR(v.secondsWatched(), run().durationSeconds(), 1e-6);
    EXPECT_EQ(v.endLine().rfind("Passed after ", 0), 0u) << v.endLine();
    const auto end = v.ball();
    for (int i = 0; i < 10; ++i) v.frame(kFrame);
    EXPECT_EQ(v.ball(), end);
    v.capture(true);
    v.frame(kFrame);
    EXPECT_GT(v.captured().width, 0);

    // R (or the end card) watches it again from the start.
    v.key(SDLK_r);
    EXPECT_FALSE(v.over());
    EXPECT_EQ(v.secondsWatched(), 0.0);
    v.key(SDLK_ESCAPE);
    EXPECT_TRUE(v.closeRequested());
}

TEST_F(ReplayViewerTest, AReplayOfAnotherVersionOrCourseSaysSoAndIsNotPlayed) {
    // Kept with its track (as the recorder keeps runs), and without (as older saves did).
    replay::Replay tracked = run();
    tracked.version = "zigroll-0.9";
    ASSERT_FALSE(tracked.track.empty());
    replay::Replay otherVersion = tracked;
    otherVersion.track.clear();
    replay::Replay otherCourse = run();
    otherCourse.courseFingerprint ^= 1;
    // The reason in the viewer's language, and what such a replay can still do.
    const struct {
        const replay::Replay& r;
        const char* says;
        std::string shown;
    } cases[] = {
        {otherVersion, "another version of the game",
         "das Replay wurde von einer anderen Version des Spiels aufgenommen (zigroll-0.9; dies "
         "ist " +
             std::string(replay::kGameVersion) + ")\nEs lässt sich hier nicht genau so ansehen."},
        {tracked, "another version of the game",
         "Es lässt sich hier nicht genau so ansehen; sein Geist fährt trotzdem mit."},
        {otherCourse, "another course",
         "das Replay wurde auf einer anderen Strecke von normalem Level 2 aufgenommen"}};
    for (const auto& c : cases) {
        app::ReplayViewer v(*window_, "de");
        EXPECT_FALSE(v.open(c.r));
        EXPECT_NE(v.refusal().find(c.says), std::string::npos) << v.refusal();
        EXPECT_NE(v.shownRefusal().find(c.shown), std::string::npos) << v.shownRefusal();
        for (int i = 0; i < 3; ++i) v.frame(1.0f / 60.0f);
        EXPECT_FALSE(v.ball());
        EXPECT_EQ(v.secondsWatched(), 0.0);
        EXPECT_FALSE(v.over());
    }
}

}  // namespace
