// A shown ad in the window, offscreen: it covers the scene with its card, the close control
// appears only once the countdown has ended, closing it runs the ad's close action, and
// while it is up the game behind gets no press. Skipped where no OpenGL 3.3 context can be
// made.
#include "app/desktop/ad_cover.h"
#include "game/ads/ad_manager.h"
#include "desktop/offscreen_session.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;
using desktop::AdCoverLayout;

struct Rgb {
    int r, g, b;
    bool white() const { return r > 235 && g > 235 && b > 235; }
    bool dark() const { return r + g + b < 240; }
};

class AdCoverTest : public desktop_testing::OffscreenSession {
protected:
    AdCoverTest() : OffscreenSession("zigroll_ad_cover") {}
    void SetUp() override {
        OffscreenSession::SetUp();
        if (IsSkipped()) return;
        // A quick network in place of the default one: loads in 3 frames, a 1 s countdown.
        openSession(&network_, 10);
        ASSERT_FALSE(HasFailure());
        ads_ = AdManager::find(session_->engine());
        ASSERT_NE(ads_, nullptr);
        ASSERT_TRUE(ads_->checkRewardedAd());
    }

    void showRewarded() {
        ads_->ShowRewardedAd([this] { ++rewards_; }, [this] { ++closes_; });
        ASSERT_TRUE(network_.screen().has_value());
    }
    // The picture of the next frame, read at a reference-space point.
    Rgb pixel(host::Vec2 reference) {
        session_->runExactFrames(1, true);
        const desktop::Image8& p = session_->captured();
        const host::Vec2 w = desktop::Letterbox::fit(p.width, p.height).toWindow(reference);
        const std::uint8_t* px = p.at(static_cast<int>(w.x), static_cast<int>(w.y));
        return {px[0], px[1], px[2]};
    }
    // The player clicks at a reference-space point (through SDL's mouse events), and the
    // two frames that carry the press and the release run.
    void click(host::Vec2 reference) {
        for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) mouse(type, reference);
        for (int i = 0; i < 2; ++i) session_->frame(host::Time::kFixedDeltaTime, true);
    }
    // Queues one mouse event (a button, or a move with the button held) at a reference point.
    void mouse(Uint32 type, host::Vec2 reference) {
        int ww, wh;
        window_->windowSize(ww, wh);
        const host::Vec2 w = desktop::Letterbox::fit(ww, wh).toWindow(reference);
        SDL_Event e{};
        e.type = type;
        if (type == SDL_MOUSEMOTION) {
            e.motion.x = static_cast<Sint32>(w.x);
            e.motion.y = static_cast<Sint32>(w.y);
            e.motion.state = SDL_BUTTON_LMASK;
        } else {
            e.button.button = SDL_BUTTON_LEFT;
            e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
            e.button.x = static_cast<Sint32>(w.x);
            e.button.y = static_cast<Sint32>(w.y);
        }
        SDL_PushEvent(&e);
    }
    host::Vec2 centreOf(const char* name) {
        const auto all = session_->engine().findAll(name);
        EXPECT_EQ(all.size(), 1u) << name;
        return all.empty() ? host::Vec2{0}
                           : all[0]->getComponent<host::UiRect>()->worldRect().center();
    }

    static host::Vec2 centre(const host::Rect& r) { return r.center(); }
    // Inside the corner control's disc, clear of both the cross and the countdown's digit.
    static host::Vec2 cornerControlRim() {
        const host::Rect& r = AdCoverLayout::kCloseControl;
        return {r.x + r.width * 0.5f, r.y + r.height * 0.85f};
    }
    // A plain white part of the card, below its picture and beside its texts.
    static host::Vec2 cardCorner() {
        const host::Rect& r = AdCoverLayout::kCard;
        return {r.x + 60, r.y + r.height - 60};
    }

    runtime::SimAdNetwork network_{runtime::SimAdNetwork::Settings{
        .fillRate = 1.0, .latencySeconds = 0.05, .adLengthSeconds = 1.0}};
    AdManager* ads_ = nullptr;
    int rewards_ = 0, closes_ = 0;
};

TEST(AdCountdown, ShowsWholeSecondsRoundedUpAndClosesAtZero) {
    struct Case {
        double remaining;
        int seconds;
    };
    for (const Case c : {Case{5.0, 5}, Case{4.01, 5}, Case{0.2, 1}, Case{0.0, 0}, Case{-0.1, 0}}) {
        runtime::SimAdNetwork::Screen s;
        s.remainingSeconds = c.remaining;
        EXPECT_EQ(desktop::adCountdownSeconds(s), c.seconds) << c.remaining;
        EXPECT_EQ(desktop::adClosable(s), c.seconds == 0) << c.remaining;
    }
}

TEST_F(AdCoverTest, ShownAdCoversTheSceneAndClosesOnlyAfterItsCountdown) {
    const Rgb sceneAtCard = pixel(cardCorner());
    showRewarded();
    // The card and the dark backdrop are drawn over the scene; the corner shows the
    // countdown (a dark disc), not yet the close control.
    EXPECT_TRUE(pixel(cardCorner()).white());
    EXPECT_FALSE(sceneAtCard.white());
    EXPECT_TRUE(pixel({540, 320}).dark());
    EXPECT_TRUE(pixel({20, 1900}).dark());
    EXPECT_FALSE(pixel(cornerControlRim()).white());

    // A press where the close control will be does nothing while the countdown runs.
    click(centre(AdCoverLayout::kCloseControl));
    ASSERT_TRUE(network_.screen().has_value());
    EXPECT_FALSE(network_.screen()->rewardEarned);

    session_->runExactFrames(60, false);
    ASSERT_TRUE(network_.screen().has_value());
    EXPECT_TRUE(network_.screen()->rewardEarned);
    EXPECT_EQ(rewards_, 1);
    EXPECT_EQ(closes_, 0);
    EXPECT_TRUE(pixel(cornerControlRim()).white());  // the close control

    click(centre(AdCoverLayout::kCloseControl));
    EXPECT_FALSE(network_.screen().has_value());
    session_->runExactFrames(2, false);
    EXPECT_EQ(closes_, 1);
    EXPECT_EQ(rewards_, 1);
    EXPECT_FALSE(pixel(cardCorner()).white());  // the scene again
}

TEST_F(AdCoverTest, PressesDuringTheCoverNeverReachTheGameAndEscClosesIt) {
    ASSERT_TRUE(shown("TapToClickPanel"));
    const host::Vec2 start = centreOf("TapToStartBtn");
    showRewarded();
    click(start);
    session_->key(SDLK_SPACE, true);  // Space's start button is behind the cover too
    session_->runExactFrames(2, false);
    EXPECT_TRUE(shown("TapToClickPanel"));
    ASSERT_TRUE(network_.screen().has_value());

    // Esc closes the ad early: no reward, the close action runs, the game's panel stays.
    session_->key(SDLK_ESCAPE, true);
    EXPECT_FALSE(network_.screen().has_value());
    session_->runExactFrames(2, false);
    EXPECT_EQ(rewards_, 0);
    EXPECT_EQ(closes_, 1);
    EXPECT_TRUE(shown("TapToClickPanel"));

    // With the cover gone, the same click reaches the button.
    click(start);
    session_->runExactFrames(2, false);
    EXPECT_FALSE(shown("TapToClickPanel"));
}

// A drag let go while an ad covers the screen: the cover keeps the release, and the stick's
// ring goes with the finger all the same (the stick already reads at rest under a cover).
TEST_F(AdCoverTest, DragLetGoUnderTheCoverTakesTheSticksRingAway) {
    const auto sticks = session_->engine().findAll("PlayerJoystick");
    ASSERT_EQ(sticks.size(), 1u);
    const auto* stick = sticks[0]->getComponent<host::OnScreenJoystick>();
    ASSERT_NE(stick, nullptr);
    // Each event, then the two frames after it.
    auto step = [&](Uint32 type, host::Vec2 reference) {
        mouse(type, reference);
        for (int i = 0; i < 2; ++i) session_->frame(host::Time::kFixedDeltaTime, true);
    };
    step(SDL_MOUSEBUTTONDOWN, {540, 1400});
    step(SDL_MOUSEMOTION, {540, 1300});
    ASSERT_TRUE(stick->touching) << "the drag holds the stick";
    showRewarded();
    step(SDL_MOUSEBUTTONUP, {540, 1300});
    EXPECT_FALSE(stick->touching);
    ASSERT_TRUE(network_.screen().has_value());
}

// A script in the window shares the window's network: the driver's ad commands read it, and
// it is advanced once per frame, so a load takes its 0.5 s (30 frames) as in headless runs.
TEST(AdNetworkInTheWindow, IsSharedWithTheScriptAndAdvancedOncePerFrame) {
    const fs::path dir =
        fs::temp_directory_path() / ("zigroll_ad_window_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::ofstream(dir / "ads.txt") << "frames 25\nprint ads\nframes 10\nprint ads\n";
    const std::string cmd = "SDL_VIDEODRIVER=offscreen " + std::string(ZIGROLL_BINARY) +
                            " --data-dir " + (dir / "data").string() + " --script " +
                            (dir / "ads.txt").string() + " --frames 0 >" +
                            (dir / "out.txt").string() + " 2>" + (dir / "err.txt").string();
    const int status = std::system(cmd.c_str());
    const auto read = [&](const char* name) {
        std::ifstream f(dir / name);
        return std::string((std::istreambuf_iterator<char>(f)), {});
    };
    const std::string err = read("err.txt");
    if (err.find("no window") != std::string::npos) GTEST_SKIP() << err;
    ASSERT_EQ(WEXITSTATUS(status), 0) << err;
    EXPECT_EQ(read("out.txt"),
              "rewarded=loading interstitial=loading rewarded_requests=1 interstitial_requests=1 "
              "rewarded_shows=0 interstitial_shows=0\n"
              "rewarded=loaded interstitial=loaded rewarded_requests=1 interstitial_requests=1 "
              "rewarded_shows=0 interstitial_shows=0\n");
    fs::remove_all(dir);
}

}  // namespace
