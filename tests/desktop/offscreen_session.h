// A play session in an offscreen window, shared by the desktop tests that drive the whole
// game through the window: a data folder of the test process's own (so runs that overlap
// on one machine never share one), a window without vsync, and a session that runs exact
// 1/60 s frames with no sound device. A test is skipped where no OpenGL 3.3 context can be
// made.
#pragma once

#include "app/desktop/desktop_session.h"
#include "host/ads.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>

#include <unistd.h>

namespace desktop_testing {

class OffscreenSession : public ::testing::Test {
protected:
    // `folder` names the test's data folder under the system's temporary folder.
    explicit OffscreenSession(const std::string& folder)
        : dir_(std::filesystem::temp_directory_path() /
               (folder + "_" + std::to_string(::getpid()))) {}

    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        std::filesystem::remove_all(dir_);
        std::string error;
        desktop::WindowOptions options;
        options.vsync = false;
        window_ = desktop::DesktopWindow::open(options, error);
        if (!window_) GTEST_SKIP() << "no OpenGL context here: " << error;
    }
    void TearDown() override {
        session_.reset();
        window_.reset();
        std::filesystem::remove_all(dir_);
    }

    // Opens a new session on the data folder (closing the one before, which saves), with
    // `ads` in place of the default ad network when given, and runs `frames` frames.
    // A failure to open or start is reported as a test failure.
    app::DesktopSession& openSession(host::AdsSdk* ads = nullptr, int frames = 5) {
        session_.reset();
        session_ = std::make_unique<app::DesktopSession>(
            *window_, app::DesktopSession::SteadyClock::now(), log_);
        app::DesktopOptions o;
        o.dataDir = dir_.string();
        o.frames = 0;  // exact frames, no sound device
        o.canQuit = canQuit_;
        o.language = language_;
        std::string error;
        EXPECT_TRUE(session_->open(o, error)) << error;
        if (ads) session_->engine().setAds(ads);
        EXPECT_TRUE(session_->start(error)) << error;
        session_->runExactFrames(frames, false);
        return *session_;
    }

    // Whether exactly one object of this name is active in the hierarchy.
    bool shown(const char* name) {
        const auto all = session_->engine().findAll(name);
        return all.size() == 1 && all[0]->activeInHierarchy();
    }

    std::filesystem::path dir_;
    bool canQuit_ = true;  // false: the session is a page's
    std::string language_ = "en";
    std::ostringstream log_;
    std::unique_ptr<desktop::DesktopWindow> window_;
    std::unique_ptr<app::DesktopSession> session_;
};

}  // namespace desktop_testing
