// The window's keys on the main scene, offscreen: M mutes and the choice outlives the
// session, Space starts a level, Esc closes the top panel, F12 saves a screenshot into the
// data folder. Skipped where no OpenGL 3.3 context can be made.
#include "desktop/offscreen_session.h"
#include "app/replay/shelf.h"
#include "game/state/constants.h"
#include "game/state/settings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;

class DesktopSessionTest : public desktop_testing::OffscreenSession {
protected:
    DesktopSessionTest() : OffscreenSession("zigroll_desktop_session") {}
};

TEST_F(DesktopSessionTest, MuteIsRememberedAcrossSessions) {
    app::DesktopSession& s = openSession();
    EXPECT_FALSE(s.audio().muted());
    s.key(SDLK_m, true);
    EXPECT_TRUE(s.audio().muted());
    EXPECT_EQ(Settings::load(s.engine()).muted, 1);
    EXPECT_TRUE(openSession().audio().muted());
    session_->key(SDLK_m, true);
    EXPECT_FALSE(openSession().audio().muted());
}

// What the player hears is the mixer's output. With the music's and the sounds' volumes at 0
// (the settings panel's - controls) the menu's click and the music make no sound at all, in
// this session and the next; a volume raised again is heard.
TEST_F(DesktopSessionTest, VolumesAtZeroAreSilentAndStaySoAfterARestart) {
    const auto press = [&](const char* name) {
        host::GameObject* o = session_->engine().find(name);
        ASSERT_TRUE(o) << name;
        o->getComponent<host::Button>()->click();
        session_->runExactFrames(2, false);
    };
    // The loudest sample of a quarter second of output, after the music track is made (it
    // is measured on a worker, or a block a frame) when `waitForMusic`.
    const auto loudest = [&](bool waitForMusic) {
        float peak = 0;
        for (int i = 0; i < (waitForMusic ? 2000 : 1) && (i == 0 || peak <= 0.01f); ++i) {
            session_->audio().advance();
            std::vector<float> out(48000 / 4);
            session_->audio().render(out.data(), static_cast<int>(out.size()));
            peak = 0;
            for (float v : out) peak = std::max(peak, std::abs(v));
            if (peak <= 0.01f && waitForMusic) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return peak;
    };
    const auto clicked = [&] {
        press("OpenNewShopPanelBtn");
        const float peak = loudest(false);
        press("CloseNewShopPanelBtn");
        return peak;
    };
    const auto volumeTexts = [&] {
        return session_->engine().find("musicVolumeText")->getComponent<host::Text>()->text + " " +
               session_->engine().find("soundVolumeText")->getComponent<host::Text>()->text;
    };

    openSession();
    EXPECT_GT(loudest(true), 0.01f) << "the menu's music";
    EXPECT_GT(clicked(), 0.01f);
    press("openSettingsPanelBtn");
    for (int i = 0; i < 10; ++i) {
        press("musicVolumeDownBtn");
        press("soundVolumeDownBtn");
    }
    EXPECT_EQ(volumeTexts(), "0 0");
    press("closeSettingsPanelBtn");
    EXPECT_EQ(loudest(false), 0.0f) << "the music at volume 0";
    EXPECT_EQ(clicked(), 0.0f) << "a click at volume 0";

    openSession();
    const Settings kept = Settings::load(session_->engine());
    EXPECT_EQ(kept.musicVolume, 0);
    EXPECT_EQ(kept.soundVolume, 0);
    EXPECT_EQ(clicked(), 0.0f) << "a click at volume 0, after a restart";
    press("openSettingsPanelBtn");
    EXPECT_EQ(volumeTexts(), "0 0");
    press("soundVolumeUpBtn");
    press("closeSettingsPanelBtn");
    EXPECT_GT(clicked(), 0.0f) << "a click at volume 10";
}

TEST_F(DesktopSessionTest, SpaceStartsTheLevelAndEscapeClosesTheTopPanel) {
    app::DesktopSession& s = openSession();
    ASSERT_TRUE(shown("TapToClickPanel"));
    // Keys from a script's run are not the player's: they do nothing.
    s.key(SDLK_SPACE, false);
    s.runExactFrames(2, false);
    EXPECT_TRUE(shown("TapToClickPanel"));
    s.key(SDLK_SPACE, true);
    s.runExactFrames(2, false);
    EXPECT_FALSE(shown("TapToClickPanel"));

    app::DesktopSession& menu = openSession();
    for (host::GameObject* o : menu.engine().findAll("openDailyRewardPanel"))
        o->getComponent<host::Button>()->click();
    menu.runExactFrames(2, false);
    ASSERT_TRUE(shown("DailyReward"));
    menu.key(SDLK_ESCAPE, true);
    menu.runExactFrames(2, false);
    EXPECT_FALSE(shown("DailyReward"));
}

// A challenge level's own pause panel is the top panel: Esc resumes the run, as its RESUME
// does, instead of putting the window's pause card over it.
TEST_F(DesktopSessionTest, EscapeOnAChallengesPausePanelResumesTheRun) {
    app::DesktopSession& s = openSession();
    ASSERT_TRUE(s.engine().loadSceneNow(Constants::SCENES::GAMEPLAY));
    s.runExactFrames(3, false);
    const auto pause = s.engine().findAll("OnClickButtonPauseBtn");
    ASSERT_EQ(pause.size(), 1u);
    pause[0]->getComponent<host::Button>()->click();
    s.runExactFrames(2, false);
    ASSERT_TRUE(shown("PausePopup"));
    s.key(SDLK_ESCAPE, true);
    s.runExactFrames(2, false);
    EXPECT_FALSE(shown("PausePopup"));
    EXPECT_FALSE(s.paused()) << "the window's card stays away";
    EXPECT_EQ(s.engine().time().timeScale(), 1.0f);
}

TEST_F(DesktopSessionTest, F12SavesAScreenshotIntoTheDataFolder) {
    app::DesktopSession& s = openSession();
    s.key(SDLK_F12, true);
    s.runExactFrames(1, false);
    int pngs = 0;
    for (const auto& e : fs::directory_iterator(dir_))
        if (e.path().extension() == ".png" && fs::file_size(e.path()) > 1000) ++pngs;
    EXPECT_EQ(pngs, 1);
    EXPECT_NE(log_.str().find("screenshot saved"), std::string::npos);
}

TEST_F(DesktopSessionTest, PauseRunsNoFrameAndKeepsTheClock) {
    app::DesktopSession& s = openSession();
    runtime::Engine& e = s.engine();
    s.key(SDLK_p, false);  // a script's key is not the player's
    EXPECT_FALSE(s.paused());
    s.key(SDLK_p, true);
    ASSERT_TRUE(s.paused());
    const std::uint64_t frames = e.time().frameCount();
    const long gameFrames = s.gameFrames();
    const std::string clock = s.manualClock()->now().toText();
    const float scale = e.time().timeScale();
    for (int i = 0; i < 5; ++i) s.frame(host::Time::kFixedDeltaTime, true);
    EXPECT_EQ(e.time().frameCount(), frames);
    EXPECT_EQ(s.gameFrames(), gameFrames);
    EXPECT_EQ(s.manualClock()->now().toText(), clock);
    EXPECT_EQ(e.time().timeScale(), scale) << "the pause is the window's, not the game's";

    // The card's controls: mute, resume; SETTINGS opens the scene's panel over the stopped
    // game and the card comes back when it closes.
    s.pressPauseCard(desktop::PauseCardLayout::kMute.center());
    EXPECT_TRUE(s.audio().muted());
    s.pressPauseCard(desktop::PauseCardLayout::kResume.center());
    EXPECT_FALSE(s.paused());
    s.frame(host::Time::kFixedDeltaTime, true);
    EXPECT_EQ(e.time().frameCount(), frames + 1);
    s.key(SDLK_p, true);
    s.pressPauseCard(desktop::PauseCardLayout::kSettings.center());
    EXPECT_FALSE(s.paused());
    s.frame(host::Time::kFixedDeltaTime, true);
    ASSERT_TRUE(shown("SettingsPanel"));
    EXPECT_EQ(e.time().timeScale(), 0.0f) << "the panel stops the world";
    for (host::GameObject* o : e.findAll("toggleKeysBtn")) o->getComponent<host::Button>()->click();
    s.frame(host::Time::kFixedDeltaTime, true);
    EXPECT_EQ(s.steering(), desktop::KeySteering::Screen);
    EXPECT_EQ(Settings::load(e).keys, "screen");
    for (host::GameObject* o : e.findAll("closeSettingsPanelBtn"))
        o->getComponent<host::Button>()->click();
    s.frame(host::Time::kFixedDeltaTime, true);
    EXPECT_TRUE(s.paused()) << "back to the card";
    s.pressPauseCard(desktop::PauseCardLayout::kResume.center());

    // Esc with nothing to close pauses, and resumes.
    s.key(SDLK_ESCAPE, true);
    EXPECT_TRUE(s.paused());
    s.key(SDLK_ESCAPE, true);
    EXPECT_FALSE(s.paused());
    EXPECT_EQ(openSession().steering(), desktop::KeySteering::Screen) << "remembered";

    // The window losing the focus pauses the player's game (not a script's run).
    app::DesktopSession& again = *session_;
    const auto loseFocus = [&] {
        SDL_Event lost{};
        lost.type = SDL_WINDOWEVENT;
        lost.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
        lost.window.windowID = SDL_GetWindowID(window_->sdl());
        SDL_PushEvent(&lost);
    };
    loseFocus();
    again.runExactFrames(1, false);
    EXPECT_FALSE(again.paused());
    loseFocus();
    again.frame(host::Time::kFixedDeltaTime, true);
    EXPECT_TRUE(again.paused());
}

TEST(PauseCard, ShowsTheControlsOfItsDevice) {
    using A = desktop::PauseAction;
    struct Case {
        const char* device;
        bool touch, canQuit;
        std::optional<bool> vibration, sharper;
        std::vector<A> actions;
        const char* footnote;
    };
    const Case cases[] = {
        {"desktop window", false, true, {}, {}, {A::Resume, A::Mute, A::Settings, A::Quit},
         "Esc or P resumes"},
        {"desktop page", false, false, {}, {}, {A::Resume, A::Mute, A::Settings}, "Esc or P resumes"},
        {"phone page", true, false, true, {}, {A::Resume, A::Mute, A::Settings, A::Vibration},
         "Tap RESUME to play on"},
        {"phone page, a sharp screen", true, false, true, false,
         {A::Resume, A::Mute, A::Settings, A::Vibration, A::Sharper}, "Tap RESUME to play on"},
        {"tablet page, no vibration", true, false, {}, {}, {A::Resume, A::Mute, A::Settings},
         "Tap RESUME to play on"},
    };
    for (const Case& c : cases) {
        desktop::PauseCardState state;
        state.touch = c.touch;
        state.canQuit = c.canQuit;
        state.vibration = c.vibration;
        state.sharper = c.sharper;
        EXPECT_EQ(desktop::pauseActions(state), c.actions) << c.device;
        EXPECT_STREQ(desktop::pauseFootnote(state), c.footnote) << c.device;
        const int count = static_cast<int>(c.actions.size());
        for (int i = 0; i < count; ++i)
            EXPECT_EQ(desktop::pauseActionAt(state, desktop::PauseCardLayout::slot(count, i).center()),
                      c.actions[i])
                << c.device << ", slot " << i;
        EXPECT_EQ(desktop::pauseActionRect(state, A::Quit).has_value(), c.canQuit) << c.device;
    }
}

// A shorter card keeps the full card's foot, so the start panel's hint under it stays covered
// instead of showing just below the card as if it were one of its lines.
TEST_F(DesktopSessionTest, EveryPauseCardCoversTheStartPanelsHint) {
    app::DesktopSession& s = openSession();
    for (const char* name : {"TapToStartHint", desktop::kWatchHintName}) {
        const auto hint = s.engine().findAll(name);
        ASSERT_EQ(hint.size(), 1u);
        const host::Rect under = hint[0]->getComponent<host::UiRect>()->worldRect();
        for (int count = 2; count <= desktop::PauseCardLayout::kSlots; ++count) {
            const host::Rect card = desktop::PauseCardLayout::card(count);
            EXPECT_LE(card.y, under.y) << name << ", " << count << " controls";
            EXPECT_GE(card.y + card.height, under.y + under.height)
                << name << ", " << count << " controls";
            const host::Rect last = desktop::PauseCardLayout::slot(count, count - 1);
            EXPECT_GT(card.y + card.height, last.y + last.height) << "the foot line's room";
            EXPECT_GT(desktop::PauseCardLayout::slot(count, 0).y, card.y + 150)
                << "room for PAUSED";
        }
    }
}

TEST_F(DesktopSessionTest, APageNeverQuitsAndItsVibrationChoiceIsRemembered) {
    canQuit_ = false;
    app::DesktopSession& s = openSession();
    s.key(SDLK_p, true);
    EXPECT_FALSE(desktop::pauseActionRect(s.pauseCardState(), desktop::PauseAction::Quit));
    s.pressPauseCard(desktop::PauseCardLayout::kQuit.center());
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    s.frame(host::Time::kFixedDeltaTime, true);
    EXPECT_FALSE(s.quitRequested()) << "the browser's close request only saves";

    // A phone: the settings and a vibration control, on at first and remembered when off.
    s.assumeTouch();
    EXPECT_FALSE(s.vibrationOn()) << "not offered yet";
    s.offerVibration();
    EXPECT_TRUE(s.vibrationOn());
    EXPECT_TRUE(desktop::pauseActionRect(s.pauseCardState(), desktop::PauseAction::Settings));
    const auto vibration = desktop::pauseActionRect(s.pauseCardState(), desktop::PauseAction::Vibration);
    ASSERT_TRUE(vibration);
    s.pressPauseCard(vibration->center());
    EXPECT_FALSE(s.vibrationOn());
    EXPECT_EQ(Settings::load(s.engine()).vibration, 0);
    app::DesktopSession& again = openSession();
    again.offerVibration();
    EXPECT_FALSE(again.vibrationOn());
}

TEST_F(DesktopSessionTest, ASharpScreensChoiceIsOffAtFirstTellsThePageAndIsRemembered) {
    canQuit_ = false;
    app::DesktopSession& s = openSession();
    s.assumeTouch();
    std::vector<bool> told;
    s.offerSharper([&told](bool on) { told.push_back(on); });
    EXPECT_FALSE(s.sharperOn());
    s.key(SDLK_p, true);
    const auto sharper = desktop::pauseActionRect(s.pauseCardState(), desktop::PauseAction::Sharper);
    ASSERT_TRUE(sharper);
    s.pressPauseCard(sharper->center());
    EXPECT_TRUE(s.sharperOn());
    EXPECT_EQ(told, (std::vector<bool>{false, true})) << "the page hears the stored choice, then each change";
    EXPECT_EQ(s.engine().store().getInt(app::kSharperKey, -1), 1);
    app::DesktopSession& again = openSession();
    told.clear();
    again.offerSharper([&told](bool on) { told.push_back(on); });
    EXPECT_TRUE(again.sharperOn());
    EXPECT_EQ(told, std::vector<bool>{true});
}

TEST_F(DesktopSessionTest, APausedWindowDrawsItsCardOnceAndAgainWhenItChanges) {
    app::DesktopSession& s = openSession();
    s.key(SDLK_p, true);
    const long drawn = s.framesDrawn();
    for (int i = 0; i < 5; ++i) s.frame(host::Time::kFixedDeltaTime, true);
    EXPECT_EQ(s.framesDrawn(), drawn + 1) << "the still card is drawn once";
    s.pressPauseCard(desktop::PauseCardLayout::kMute.center());
    for (int i = 0; i < 3; ++i) s.frame(host::Time::kFixedDeltaTime, true);
    EXPECT_EQ(s.framesDrawn(), drawn + 2) << "the card's mute control changed";
    // A picture asked for is drawn, still or not.
    s.key(SDLK_F12, true);
    s.frame(host::Time::kFixedDeltaTime, true);
    EXPECT_EQ(s.framesDrawn(), drawn + 3);
    s.setPaused(false);
    s.runExactFrames(3, false);
    EXPECT_GE(s.framesDrawn(), drawn + 4);
}

TEST_F(DesktopSessionTest, TheTapToStartHintNamesTheKeysOrTheDrag) {
    app::DesktopSession& s = openSession();
    const auto hint = s.engine().findAll("TapToStartHint");
    ASSERT_EQ(hint.size(), 1u);
    EXPECT_EQ(hint[0]->getComponent<host::Text>()->text,
              desktop::steeringHint(desktop::KeySteering::Course));
    s.setSteering(desktop::KeySteering::Screen);
    s.runExactFrames(1, false);
    EXPECT_EQ(hint[0]->getComponent<host::Text>()->text,
              desktop::steeringHint(desktop::KeySteering::Screen));

    // A finger on the screen: the hint tells how to steer by touch; a steering key brings
    // the keys back. (The finger lands away from the button and stays down.)
    SDL_Event e{};
    e.type = SDL_FINGERDOWN;
    e.tfinger.fingerId = 1;
    e.tfinger.x = e.tfinger.y = 0.02f;
    SDL_PushEvent(&e);
    s.frame(host::Time::kFixedDeltaTime, true);
    EXPECT_EQ(hint[0]->getComponent<host::Text>()->text, "Drag to steer");
    EXPECT_TRUE(s.engine().find("TapToClickPanel")->activeSelf()) << "the level waits still";
    e = SDL_Event{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.scancode = SDL_SCANCODE_A;
    e.key.keysym.sym = SDLK_a;
    SDL_PushEvent(&e);
    s.frame(host::Time::kFixedDeltaTime, true);
    EXPECT_EQ(hint[0]->getComponent<host::Text>()->text,
              desktop::steeringHint(desktop::KeySteering::Screen));
}

// Under the steering hint, a line about V once a last attempt is kept to watch; none before.
TEST_F(DesktopSessionTest, TheStartPanelSaysVWatchesTheLastAttemptOnceOneIsKept) {
    language_ = "de";
    app::DesktopSession& s = openSession();
    const auto hint = s.engine().findAll(desktop::kWatchHintName);
    ASSERT_EQ(hint.size(), 1u);
    const host::Text& text = *hint[0]->getComponent<host::Text>();
    s.runExactFrames(31, false);
    EXPECT_EQ(text.text, "");
    s.engine().store().setString(replay::Shelf::attemptKey(0), "kept");
    s.runExactFrames(1, false);
    EXPECT_EQ(text.text, "V: letzten Versuch ansehen");
    // Another language picked shows it in that one at once, as every other text.
    ASSERT_TRUE(host::useLanguage(s.engine(), "es"));
    EXPECT_EQ(text.text, s.engine().texts().text(desktop::kWatchHint));
    EXPECT_NE(text.text, desktop::kWatchHint);
    ASSERT_TRUE(host::useLanguage(s.engine(), "en"));
    EXPECT_EQ(text.text, "V: watch your last attempt");
    s.engine().store().removeKey(replay::Shelf::attemptKey(0));
    s.runExactFrames(1, false);
    EXPECT_EQ(text.text, "");
}

// The picture is letterboxed in the drawable, and a pointer maps through the same box.
TEST_F(DesktopSessionTest, ResizeAndFullScreenKeepTheLetterbox) {
    app::DesktopSession& s = openSession();
    const auto expectBoxed = [&](const char* what) {
        int w, h;
        window_->drawableSize(w, h);
        s.runExactFrames(1, true);
        const desktop::Image8& img = s.captured();
        ASSERT_EQ(img.width, w) << what;
        ASSERT_EQ(img.height, h) << what;
        const desktop::Letterbox box = desktop::Letterbox::fit(w, h);
        const host::Vec2 mid = window_->windowBox().toReference(
            {static_cast<float>(w) * 0.5f, static_cast<float>(h) * 0.5f});
        EXPECT_NEAR(mid.x, 540.0f, 4.0f) << what;
        EXPECT_NEAR(mid.y, 960.0f, 4.0f) << what;
        // Bars are the clear colour; the sky fills the box.
        const int cy = h / 2;
        if (box.x >= 4) {
            const std::uint8_t* bar = img.at(static_cast<int>(box.x) / 2, cy);
            EXPECT_LT(bar[0] + bar[1] + bar[2], 120) << what;
        }
        const std::uint8_t* inside =
            img.at(static_cast<int>(box.x + 5),
                   5 + static_cast<int>(box.y) + static_cast<int>(box.height * 0.3f));
        EXPECT_GT(inside[2], 120) << what << ": the sky inside the box";
    };
    expectBoxed("as opened");
    SDL_SetWindowSize(window_->sdl(), 900, 700);
    expectBoxed("resized wide");
    window_->toggleFullscreen();
    expectBoxed("full screen");
    window_->toggleFullscreen();
    expectBoxed("back from full screen");
}

// V between runs watches the last attempt of the level in the replay viewer over the halted
// game; Esc comes back to the game where it stood. During a run V does nothing.
TEST_F(DesktopSessionTest, VWatchesTheLastAttemptAndEscComesBack) {
    app::DesktopSession& s = openSession();
    s.key(SDLK_v, true);
    EXPECT_FALSE(s.watching()) << "no attempt kept yet";
    s.key(SDLK_SPACE, true);
    s.runExactFrames(30, false);
    s.key(SDLK_v, true);
    EXPECT_FALSE(s.watching()) << "a run in play";
    host::GameObject* ball = s.engine().find("Player");
    host::GameObject* die = s.engine().findWithTag(Constants::TAGS::DIE_AREA);
    ASSERT_TRUE(ball && die);
    ball->setPosition(die->position());
    s.runExactFrames(3, false);  // the fall: the attempt is kept, the retry waits to start

    s.key(SDLK_v, true);
    ASSERT_TRUE(s.watching());
    const long frames = s.gameFrames();
    s.runExactFrames(20, false);
    EXPECT_EQ(s.gameFrames(), frames) << "the game stands still under the viewer";
    EXPECT_GT(s.watching()->secondsWatched(), 0.0);
    s.key(SDLK_ESCAPE, true);
    s.runExactFrames(2, false);
    EXPECT_FALSE(s.watching());
    EXPECT_GT(s.gameFrames(), frames);
    EXPECT_TRUE(shown("TapToClickPanel"));
}

}  // namespace
