// A game in the window: the engine with its store in the data folder, the sound mixer, the
// window's input and the picture of every frame. Also a DriverHost, so a script can drive
// it while the window shows what happens.
#pragma once

#include "app/desktop/audio_mixer.h"
#include "app/desktop/desktop.h"
#include "app/desktop/desktop_input.h"
#include "app/desktop/desktop_window.h"
#include "app/desktop/game_view.h"
#include "app/desktop/replay_viewer.h"
#include "app/desktop/save_notice.h"
#include "app/driver/driver.h"
#include "app/headless/stream_log.h"
#include "app/replay/ghost.h"
#include "app/replay/ghost_link.h"
#include "app/replay/ghost_share.h"
#include "app/replay/recorder.h"
#include "runtime/engine.h"
#include "runtime/testing/manual_clock.h"

#include <SDL.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <iostream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct Settings;
class SettingsPanelController;

namespace app {

class DesktopSession final : public DriverHost {
public:
    using SteadyClock = std::chrono::steady_clock;

    // Shown when the save could not be read and was set aside.
    static constexpr const char* kUnreadableSave =
        host::markText("The saved game could not be read");
    static constexpr const char* kUnreadableSaveDetail =
        host::markText("It is kept aside; a new game starts");
    // Shown in the browser: a page that cannot keep the save, and a tab whose save another
    // tab took over.
    static constexpr const char* kNoStorage =
        host::markText("Progress will not be kept on this device");
    static constexpr const char* kNoStorageDetail =
        host::markText("This browser does not let the game store it");
    static constexpr const char* kOtherTabSaved =
        host::markText("Progress was saved in another tab");
    static constexpr const char* kOtherTabSavedDetail =
        host::markText("This tab saves no more: reload it to play on");
    // Frames a notice that needs reading stays up.
    static constexpr int kLongNoticeFrames = 480;

    // A slow frame is caught up with at most this many fixed steps; the rest of the time is
    // dropped, so a long stall never snowballs into a longer one.
    static constexpr int kMaxCatchUpSteps = 5;

    DesktopSession(desktop::DesktopWindow& window, SteadyClock::time_point started,
                   std::ostream& logStream = std::cerr)
        : log_(logStream), window_(window), started_(started) {}
    ~DesktopSession() override;
    DesktopSession(const DesktopSession&) = delete;
    DesktopSession& operator=(const DesktopSession&) = delete;

    // Makes the data folder, opens save.db, builds the engine with the game's content and
    // the mixer (silent for exact runs), and restores the player's mute choice.
    bool open(const DesktopOptions& options, std::string& error);
    // Loads the start scene; false, with `error` naming the scenes there are, if unknown.
    bool start(std::string& error);
    // Opens the save's database now if it waits for the first frame (a save that cannot
    // wait follows: the page hidden or handed over).
    void openSaveNow();

    // DriverHost: a script's frames are exact 1/60 s frames, drawn as they run.
    runtime::Engine& engine() override { return *engine_; }
    // A script stops when the window is closed (or SIGINT or SIGTERM arrives).
    void runFrame() override;
    runtime::ManualClock* manualClock() override { return manualClock_; }
    runtime::SqliteStore* durableStore() override { return sqlite_; }
    void keepAlive(std::shared_ptr<void> helper) override { kept_.push_back(std::move(helper)); }

    // One frame: events, input (when the player's, not a script's), the engine's frame
    // (which draws), the picture shown, and unless exact a wait that holds 60 frames a second.
    void frame(float seconds, bool playerInput);
    // Plays until the window closes: real frame times, capped for catch-up.
    void play();
    // One frame of play at the real time since the last one: what play() loops over, and
    // what the browser calls for each of its frames.
    void playFrame();
    // The ghosts' own work in the last frame played (their update; in the frame a run
    // begins, also the ghost's path made by playing its replay), in seconds.
    double ghostSeconds() const { return ghostSeconds_; }
    // Exact frames, the last one kept as a picture when asked.
    void runExactFrames(int count, bool capture);

    // What a key does: F11 full screen, F12 a screenshot into the data folder, M mute
    // (remembered), and for the player Space start or continue, Esc close the top panel.
    void key(SDL_Keycode key, bool playerInput);

    // The window's own pause: no frame of the game runs while it is on (the game's time
    // scale and state stay as they are); Esc or P and losing the focus ask for it (askPause),
    // which is refused over an ad or a run's end panel (pauseCardAllowed). A hidden page or a
    // hand-over to another tab pauses whatever shows.
    void setPaused(bool paused);
    void askPause();
    bool pauseCardAllowed();
    // The panels that end a run: the main scene's and the challenge scene's.
    static constexpr const char* kEndPanels[] = {"EarnedInfoPanel", "GamePauseMenu",
                                                 "GameFailMenu"};
    bool paused() const { return paused_; }
    // The viewer while the player watches the last attempt (V), else null.
    const ReplayViewer* watching() const { return viewer_.get(); }
    // How the keys steer (remembered): along the course's directions, or the screen's axes.
    void setSteering(desktop::KeySteering steering);
    desktop::KeySteering steering() const { return input_.steering(); }
    // What a press at a reference-space point does while the pause card is up.
    void pressPauseCard(host::Vec2 referencePoint);
    // The pause card as it shows now.
    desktop::PauseCardState pauseCardState() const;
    // A device that is played by touch (the browser on a phone): taps are named from the
    // start, before any finger comes down, and the settings have no keys row.
    void assumeTouch() {
        input_.assumeTouch();
        engine_->input().hasKeys = false;
    }
    // The device can vibrate: the pause card offers the choice (remembered, on at first).
    void offerVibration();
    // Whether a pulse is felt now: offered and on.
    bool vibrationOn() const { return vibration_.value_or(false); }
    // The screen has more pixels than the game draws by default: the pause card offers to
    // draw them all (remembered, off at first); `changed` hears each choice.
    void offerSharper(std::function<void(bool)> changed);
    bool sharperOn() const { return sharper_.value_or(false); }
    // Game frames run so far (a paused frame is none).
    long gameFrames() const { return frames_; }
    // Frames drawn so far: a frame whose picture is the one already shown is not drawn.
    long framesDrawn() const { return framesDrawn_; }

    const desktop::Image8& captured() const { return picture_; }
    bool quitRequested() const { return quit_; }
    desktop::AudioMixer& audio() { return *audio_; }
    const std::filesystem::path& dataDir() const { return dataDir_; }
    // Lasting storage outside the store (the browser's, where save.db is copied after each
    // save) failing or working again: the same notice as the store's own.
    void setOuterStoreFailing(bool failing);
    // A notice of another kind at the top of the screen (`detail` may be null).
    void announce(const char* text, const char* detail, bool bad, int frames);
    // The notice's main line while one shows, else null.
    const char* noticeShowing() const { return saveNotice_.showing() ? saveNotice_.text() : nullptr; }

    // A ghost link's replay (or what was wrong with the link), taken once the main scene
    // stands: its level opens to race it, or the message panel says what is needed.
    void takeGhostLink(std::string bytes, replay::LinkProblem problem);
    // What became of a shared ghost's link in the browser: 1 copied to the clipboard, 2
    // handed to the share sheet only, 0 neither.
    void ghostLinkShared(int how);

    // One log line: frames run, first-frame time, mean and worst frame time.
    void logTimings();

private:
    void draw();
    void drawPaused();
    void pumpEvents(bool playerInput);
    void toggleMute();
    // Changes the stored settings and applies them (the quick mute, the keys, vibration).
    void changeSettings(const std::function<void(Settings&)>& change);
    // The keys and vibration follow the settings the scene applied.
    void followSettings();
    // The pause card's SETTINGS: the scene's panel over the (stopped) game, and the card
    // again once the panel closes.
    SettingsPanelController* settingsPanel();
    void openSettingsFromPause();
    void backToPauseAfterSettings();
    bool settingsFromPause_ = false;
    void toggleVibration();
    void toggleSharper();
    // Names the keys on the tap-to-start panel, once per scene.
    void showSteeringHint();
    // The tap-to-start panel's line about V, while a last attempt is kept to watch.
    void showWatchHint();
    // Tells the key steering how the ball rolls.
    void feelBall();
    // G: shows or hides the ghosts ("settingsGhosts").
    void toggleGhosts();
    // V, before a run starts or at its end: the last attempt of this level in the replay
    // viewer, over the halted game (Esc comes back).
    void watchLastAttempt();
    void saveScreenshot();

    // Declared first so they outlive the engine (the store logs here until it closes, and
    // the engine may point at kept helpers).
    StreamLog log_;
    std::vector<std::shared_ptr<void>> kept_;
    desktop::DesktopWindow& window_;
    SteadyClock::time_point started_;
    std::unique_ptr<runtime::Engine> engine_;
    std::unique_ptr<replay::Recorder> recorder_;  // every run, kept in the save
    std::unique_ptr<replay::Ghosts> ghosts_;
    std::unique_ptr<ReplayViewer> viewer_;  // V: the last attempt watched
    std::unique_ptr<replay::GhostSharing> sharing_;
    // A ghost link waiting for the main scene to stand (the page hands it over at its start).
    struct PendingLink {
        std::string bytes;
        replay::LinkProblem problem = replay::LinkProblem::None;
    };
    std::optional<PendingLink> pendingLink_;
    void takePendingLink();
    runtime::SqliteStore* sqlite_ = nullptr;  // the engine's store
    // Opens a save kept for after the first frame (DesktopOptions::openSaveAfterFirstFrame),
    // once the first frame is up, and starts again from it where it disagrees.
    void openSave();
    std::function<void()> startAgain_;
    desktop::SaveNotice saveNotice_;
    runtime::SqliteStore::SaveHealth outerHealth_;
    std::unique_ptr<desktop::GameView> view_;
    desktop::DesktopInput input_;
    runtime::ManualClock* manualClock_ = nullptr;  // owned by the engine
    desktop::AudioMixer* audio_ = nullptr;         // owned by the engine
    std::filesystem::path dataDir_;
    std::string startScene_;
    std::vector<host::Button*> buttons_;
    desktop::Image8 picture_;
    std::optional<SteadyClock::time_point> lastPlayFrame_;
    bool exact_ = false, quit_ = false, paused_ = false, canQuit_ = true;
    std::optional<bool> vibration_;  // set when the device can vibrate
    bool away_ = false;  // the window has lost the focus
    std::optional<bool> sharper_;    // set when the screen has pixels to spare
    std::function<void(bool)> sharperChanged_;
    double frameCarry_ = 0.0;  // measured frame time not yet given to the game
    host::Ref<host::Text> hint_;
    host::Ref<host::Text> watchHint_;
    host::Ref<host::RigidBody> ball_;
    long hintLookedAt_ = -1;
    bool hintTouch_ = false;  // the hint shown is the touch one
    bool capture_ = false, screenshotRequested_ = false;
    long frames_ = 0;
    int compiledAtTrim_ = 0;  // programs compiled from text when the heap was last trimmed
    long framesDrawn_ = 0;
    bool drawn_ = false, redrawNeeded_ = false;
    bool scriptFrame_ = false;  // the frame runs for a script (runFrame)
    double ghostSeconds_ = 0.0;
    double firstFrameSeconds_ = 0, frameSecondsTotal_ = 0, frameSecondsMax_ = 0;
};

}  // namespace app
