// The main menu's pictures in the window, offscreen: the shop's turning ball is drawn by its
// own camera inside the shop's ball view and nowhere else, and an offer panel shows its
// watch button once an ad has loaded (and not without one). Skipped where no OpenGL 3.3
// context can be made.
#include "content/tap_to_start_gate.h"
#include "desktop/offscreen_session.h"
#include "game/flow/game_engine.h"
#include "game/state/constants.h"
#include "game/state/game_context.h"
#include "runtime/sim_ad_network.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>

#include <unistd.h>

namespace {

namespace fs = std::filesystem;

struct Rgb {
    int r, g, b;
    int distance(const Rgb& o) const {
        return std::abs(r - o.r) + std::abs(g - o.g) + std::abs(b - o.b);
    }
};

class MenuRender : public desktop_testing::OffscreenSession {
protected:
    MenuRender() : OffscreenSession("zigroll_menu_render") {}
    void SetUp() override {
        OffscreenSession::SetUp();
        if (IsSkipped()) return;
        openSession(&network_, 10);
        ASSERT_FALSE(HasFailure());
    }

    GameEngine& game() {
        return *session_->engine().findWithTag("GameManager")->getComponent<GameEngine>();
    }
    host::GameObject& object(const char* name) {
        const auto all = session_->engine().findAll(name);
        EXPECT_EQ(all.size(), 1u) << name;
        return *all.front();
    }
    host::Rect rectOf(const char* name) {
        return object(name).getComponent<host::UiRect>()->worldRect();
    }
    // The next frame's picture.
    desktop::Image8 picture() {
        session_->runExactFrames(1, true);
        return session_->captured();
    }
    static Rgb at(const desktop::Image8& p, host::Vec2 reference) {
        const host::Vec2 w = desktop::Letterbox::fit(p.width, p.height).toWindow(reference);
        const std::uint8_t* px = p.at(static_cast<int>(w.x), static_cast<int>(w.y));
        return {px[0], px[1], px[2]};
    }

    runtime::SimAdNetwork network_{runtime::SimAdNetwork::Settings{
        .fillRate = 1.0, .latencySeconds = 0.05, .adLengthSeconds = 1.0}};
};

TEST_F(MenuRender, TheShopsTurningBallIsDrawnInsideItsViewAndNowhereElse) {
    game().OpenNewShopPanel();
    session_->runExactFrames(5, false);
    const desktop::Image8 withBall = picture();
    object("NewShopCanvasCamera").setActive(false);
    const desktop::Image8 without = picture();

    const host::Rect view = rectOf("NewShopCanvas");
    const host::Rect panel = rectOf("NewShopPanel");
    int changedInside = 0, samplesInside = 0, changedOutside = 0;
    for (float y = panel.y + 2; y < panel.y + panel.height - 2; y += 6)
        for (float x = panel.x + 2; x < panel.x + panel.width - 2; x += 6) {
            const bool changed = at(withBall, {x, y}).distance(at(without, {x, y})) > 30;
            if (view.contains({x, y})) {
                ++samplesInside;
                changedInside += changed ? 1 : 0;
            } else {
                changedOutside += changed ? 1 : 0;
            }
        }
    // The ball fills a good part of its view; the panel around it is the same either way.
    EXPECT_GT(changedInside, samplesInside / 4) << changedInside << " of " << samplesInside;
    EXPECT_EQ(changedOutside, 0);
    // At the view's centre the ball, not the view's frame.
    const host::Vec2 c = view.center();
    EXPECT_GT(at(withBall, c).distance(at(without, c)), 30);
}

TEST_F(MenuRender, InHardModeTheShopsOwnLightLightsTheBall) {
    GameEngine::playerInfo.level = 21;
    GameContext::levelMode = Constants::HARD_LEVEL;
    game().setHardMode();  // the scene's light off, the ambient almost black
    game().OpenNewShopPanel();
    session_->runExactFrames(3, false);
    const host::Vec2 c = rectOf("NewShopCanvas").center();
    const Rgb lit = at(picture(), c);
    object("ShopDirectionalLight").setActive(false);
    const Rgb dark = at(picture(), c);
    EXPECT_GT(lit.r + lit.g + lit.b, 450) << "the white ball, lit";
    EXPECT_LT(dark.r + dark.g + dark.b, 150) << "without its light the ball is almost black";
    GameContext::reset();
    TapToStartGate::resetStatics();
    GameEngine::resetStatics();
}

TEST_F(MenuRender, AnOfferShowsItsWatchButtonOnlyWithAnAdLoaded) {
    game().openCoinAdsPanel();
    const desktop::Image8 offer = picture();
    const host::Rect watch = rectOf("CoinAddBtn");
    // Right of the caption: the button's own green.
    const Rgb button = at(offer, {watch.x + watch.width - 30, watch.y + watch.height * 0.5f});
    EXPECT_GT(button.g, 150);
    EXPECT_GT(button.g, button.r + 50);
    EXPECT_GT(button.g, button.b + 40);
    const Rgb card = at(offer, {rectOf("CoinAdsCard").x + 40, watch.y + watch.height * 0.5f});
    EXPECT_GT(card.r, 220) << "the card beside the button";

    game().closeCoinAdsPanel();

    // After the day's five gem ads, the gem offer has no button where the coin offer had one.
    for (int i = 0; i < 5; ++i) game().updateAdCountInfo("GemAd");
    game().openGemAdsPanel();
    const desktop::Image8 spent = picture();
    const host::Vec2 low{watch.x + watch.width - 30, watch.y + watch.height - 15};
    const Rgb where = at(spent, low);
    EXPECT_GT(where.r, 220) << "the card shows where the button would be";
    EXPECT_LT(where.g, where.r + 10);
    EXPECT_GT(at(offer, low).g, at(offer, low).r + 50) << "(the coin offer's button was there)";
}

// The window's pause card stays off an ad (whose countdown stands while the window is away)
// and off a run's end panel; elsewhere it opens as ever.
TEST_F(MenuRender, ThePauseCardNeverOpensOverAnAdOrARunsEndPanel) {
    app::DesktopSession& s = *session_;
    const auto focus = [&](Uint8 event) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = event;
        e.window.windowID = SDL_GetWindowID(window_->sdl());
        SDL_PushEvent(&e);
        s.frame(host::Time::kFixedDeltaTime, true);
    };
    game().openCoinAdsPanel();
    object("CoinAddBtn").getComponent<host::Button>()->click();
    s.runExactFrames(2, false);
    ASSERT_TRUE(network_.screen());
    s.key(SDLK_p, true);
    EXPECT_FALSE(s.paused());
    focus(SDL_WINDOWEVENT_FOCUS_LOST);
    EXPECT_FALSE(s.paused());
    const double left = network_.screen()->remainingSeconds;
    for (int i = 0; i < 5; ++i) s.frame(host::Time::kFixedDeltaTime, true);
    EXPECT_EQ(network_.screen()->remainingSeconds, left) << "the ad's countdown stands";
    focus(SDL_WINDOWEVENT_FOCUS_GAINED);
    EXPECT_LT(network_.screen()->remainingSeconds, left);
    network_.closeScreen();
    s.runExactFrames(2, false);

    host::GameObject& end = object("EarnedInfoPanel");
    end.setActive(true);
    s.key(SDLK_p, true);
    s.key(SDLK_ESCAPE, true);
    EXPECT_FALSE(s.paused());
    end.setActive(false);
    s.key(SDLK_p, true);
    EXPECT_TRUE(s.paused());
}

}  // namespace
