// The window's keys on the main scene, offscreen: M mutes and the choice outlives the
// session, Space starts a level, Esc closes the top panel, F12 saves a screenshot into the
// data folder. Skipped where no OpenGL 3.3 context can be made.
#include "app/desktop/desktop_session.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

class DesktopSessionTest : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        dir_ =
            fs::temp_directory_path() / ("zigroll_desktop_session_" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        std::string error;
        desktop::WindowOptions options;
        options.vsync = false;
        window_ = desktop::DesktopWindow::open(options, error);
        if (!window_) GTEST_SKIP() << "no OpenGL context here: " << error;
    }
    void TearDown() override {
        session_.reset();
        window_.reset();
        fs::remove_all(dir_);
    }

    app::DesktopSession& openSession() {
        session_.reset();
        session_ = std::make_unique<app::DesktopSession>(
            *window_, app::DesktopSession::SteadyClock::now(), log_);
        app::DesktopOptions o;
        o.dataDir = dir_.string();
        o.frames = 0;  // exact frames, no sound device
        std::string error;
        EXPECT_TRUE(session_->open(o, error)) << error;
        EXPECT_TRUE(session_->start(error)) << error;
        session_->runExactFrames(5, false);
        return *session_;
    }
    bool shown(const char* name) {
        const auto all = session_->engine().findAll(name);
        return all.size() == 1 && all[0]->activeInHierarchy();
    }

    fs::path dir_;
    std::ostringstream log_;
    std::unique_ptr<desktop::DesktopWindow> window_;
    std::unique_ptr<app::DesktopSession> session_;
};

TEST_F(DesktopSessionTest, MuteIsRememberedAcrossSessions) {
    app::DesktopSession& s = openSession();
    EXPECT_FALSE(s.audio().muted());
    s.key(SDLK_m, true);
    EXPECT_TRUE(s.audio().muted());
    EXPECT_EQ(s.engine().store().getInt(app::kMutedKey, -1), 1);
    EXPECT_TRUE(openSession().audio().muted());
    session_->key(SDLK_m, true);
    EXPECT_FALSE(openSession().audio().muted());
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

}  // namespace
