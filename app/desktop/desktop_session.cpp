// Section index: opening (store, clock, engine, sound); frames and pacing; keys; screenshots.
#include "app/desktop/desktop_session.h"

#include "app/desktop/ad_cover.h"
#include "app/desktop/pause_card.h"
#include "app/desktop/program_cache.h"
#include "app/desktop/gl.h"
#include "app/desktop/save_hook_store.h"
#include "app/desktop/start_marks.h"
#include "app/desktop/ui_painter.h"
#include "app/driver/ad_network_setup.h"
#include "app/headless/exit_signals.h"
#include "app/headless/game_setup.h"
#include "app/replay/shelf.h"
#include "content/content.h"
#include "game/flow/settings_panel_controller.h"
#include "game/state/constants.h"
#include "host/physics.h"
#include "runtime/languages.h"
#include "runtime/seeded_random.h"
#include "runtime/system_clock.h"

#include <algorithm>
#include <cmath>
#ifdef __GLIBC__
#include <malloc.h>
#endif
#include <cstdlib>
#include <ctime>
#include <exception>

namespace app {
namespace {

constexpr float kMaxFrameSeconds = DesktopSession::kMaxCatchUpSteps * host::Time::kFixedDeltaTime;
constexpr double kTargetFrameSeconds = 1.0 / 60.0;

double secondsSince(DesktopSession::SteadyClock::time_point t) {
    return std::chrono::duration<double>(DesktopSession::SteadyClock::now() - t).count();
}

// Starting up (the driver compiling its shaders, the scene being built, fonts baked) leaves
// freed blocks in the heap that the C library keeps for later; once the first frames are
// drawn they are handed back to the system, and with them the driver's shader compiler
// (needed again only when a program has no kept binary: a first start, a new driver).
constexpr long kTrimAfterFrames = 3;

void returnFreedHeap() {
    desktop::releaseShaderCompiler();
#ifdef __GLIBC__
    malloc_trim(0);
#endif
}

}  // namespace

DesktopSession::~DesktopSession() {
    // Closing the window, the end of a script, SIGINT and SIGTERM all end here: the writes
    // since the last save are made durable once.
    viewer_.reset();  // gives the game back its class-level state
    sharing_.reset();
    ghosts_.reset();
    recorder_.reset();
    if (sqlite_ && sqlite_->opening()) sqlite_->openDatabase();  // a held save is made there
    if (engine_) engine_->store().save();
    engine_.reset();
}

void DesktopSession::runFrame() {
    scriptFrame_ = true;
    struct Over {
        bool& scriptFrame;
        ~Over() { scriptFrame = false; }
    } over{scriptFrame_};
    frame(host::Time::kFixedDeltaTime, false);
    if (quit_) throw Interrupted("the window was closed", 0);
}

bool DesktopSession::open(const DesktopOptions& options, std::string& error) {
    if (!desktop::kGlEs) input_.openGamepads();
    app::OpenedStore opened = app::openGameStore(options.dataDir, log_, app::SaveLocking::Skip,
                                                 options.openSaveAfterFirstFrame);
    startAgain_ = options.startAgain;
    desktop::startMark("zigroll:store");
    if (!opened.store) {
        error = opened.error;
        return false;
    }
    dataDir_ = opened.dataDir;
    sqlite_ = opened.sqlite;
    // The store said why in the log; the player is told on the screen.
    if (sqlite_ && sqlite_->setAside())
        saveNotice_.announce(kUnreadableSave, kUnreadableSaveDetail, true, kLongNoticeFrames);
    exact_ = options.frames.has_value() || options.screenshotFile.has_value();
    canQuit_ = options.canQuit;

    runtime::EngineServices services;
    services.store = std::move(opened.store);
    if (options.afterSave)
        services.store =
            std::make_unique<desktop::SaveHookStore>(std::move(services.store), options.afterSave);
    // A script's clock commands need a clock that moves only with the frames; so does an
    // exact run that must give the same picture each time.
    if (options.clock || options.script || exact_) {
        auto clock = std::make_unique<runtime::ManualClock>(
            options.clock.value_or(runtime::SystemClock().now()));
        manualClock_ = clock.get();
        services.clock = std::move(clock);
    } else {
        services.clock = std::make_unique<runtime::SystemClock>();
    }
    services.random = std::make_unique<runtime::SeededRandom>(options.seed);
    services.log = std::make_unique<ForwardingLog>(log_);
    services.language = app::chooseLanguage(
        options.language, *services.store,
        runtime::systemLanguage([](const char* name) { return std::getenv(name); }), log_);
    // An exact run stays silent: it is for pictures and measurements.
    // The device is opened after the first frame (see frame()).
    auto audio = std::make_unique<desktop::AudioMixer>(log_, false);
    audio_ = audio.get();
    services.audio = std::move(audio);
    engine_ = std::make_unique<runtime::Engine>(std::move(services));
    engine_->setMaxFixedStepsPerFrame(kMaxCatchUpSteps);
    // The ad service configures the network when the start scene creates it, so the
    // network is attached first. frame() advances it; a script's driver shares it.
    attachSimAdNetwork(*this);
    // The player's settings: applied now for the mixer and the keys, and again by each
    // scene's settings controller as it starts (followSettings keeps the keys in step).
    SettingsPanelController::apply(*engine_, Settings::load(*engine_));
    followSettings();

    content::registerAll(engine_->resources(), engine_->scenes());
    recorder_ = std::make_unique<replay::Recorder>(*engine_);
    recorder_->onFinished = [this](const replay::Replay& r, const replay::Score& s) {
        replay::Shelf(engine_->store(), engine_->log()).keep(r, s);
        if (sharing_) sharing_->finished(r);
    };
    ghosts_ = std::make_unique<replay::Ghosts>(*engine_, *recorder_);
    replay::GhostSharing::Deliver deliver =
        replay::GhostSharing::toFolder(*engine_, dataDir_ / replay::kGhostFolder);
    if (options.shareGhost)
        deliver = [share = options.shareGhost](const std::string& bytes, const replay::Replay& r) {
            share(bytes, r.level);
        };
    sharing_ = std::make_unique<replay::GhostSharing>(*engine_, *recorder_, std::move(deliver));
    startScene_ = options.scene.value_or(content::startScene());
    view_ = std::make_unique<desktop::GameView>(window_);
    engine_->setRenderCallback([this] { draw(); });
    desktop::startMark("zigroll:engine");
    return true;
}

bool DesktopSession::start(std::string& error) {
    const bool loaded = app::loadStartScene(*engine_, startScene_, error);
    desktop::startMark("zigroll:scene");
    return loaded;
}

void DesktopSession::frame(float measured, bool playerInput) {
    const SteadyClock::time_point begin = SteadyClock::now();
    openSave();
    // The game gets whole ticks of 1/240 s (a 60 Hz frame is exactly 1/60), the rest of the
    // measured time carried to the next frame: a recorded run holds each frame's length.
    frameCarry_ += static_cast<double>(measured);
    const double ticks = std::clamp(std::floor(frameCarry_ * replay::kTicksPerSecond + 0.5), 0.0,
                                    static_cast<double>(replay::kMaxTicks));
    const float seconds = replay::ticksToSeconds(static_cast<int>(ticks));
    // A long stall is dropped, not caught up (the engine steps at most a few times a frame).
    frameCarry_ = std::clamp(frameCarry_ - static_cast<double>(seconds), -1.0, 1.0);
    pumpEvents(playerInput);
    if (viewer_) {
        // The game stands still under the viewer, as under the pause card.
        if (viewer_->closeRequested()) {
            viewer_.reset();
            audio_->setPaused(paused_);
            redrawNeeded_ = true;
        } else {
            viewer_->frame(seconds);
            return;
        }
    }
    if (paused_) {
        drawPaused();
        return;
    }
    showSteeringHint();
    showWatchHint();
    if (playerInput) {
        feelBall();
        input_.applyTo(engine_->input());
    }
    if (runtime::SimAdNetwork* ads = attachedSimAdNetwork(*engine_)) {
        // While an ad covers the screen the player's pointer is the cover's alone.
        if (playerInput) desktop::adCoverTakesInput(*ads, engine_->input());
        // Loads and the countdown run on real time, unscaled like an ad on a phone.
        // An ad's countdown stands while the window is away, as the pause would hold it.
        ads->advance(away_ ? 0.0 : seconds);
    }
    drawn_ = false;
    recorder_->frame([&] { engine_->runFrame(seconds); });
    if (ghosts_) {
        const SteadyClock::time_point ghostsBegin = SteadyClock::now();
        ghosts_->afterFrame();
        ghostSeconds_ = secondsSince(ghostsBegin);
    }
    followSettings();
    backToPauseAfterSettings();
    if (pendingLink_) takePendingLink();
    audio_->advance();
    if (manualClock_) manualClock_->advance(seconds);
    if (drawn_ && (!quit_ || exact_)) window_.present();
    const double spent = secondsSince(begin);
    if (frames_ == 0) firstFrameSeconds_ = secondsSince(started_);
    // The picture first, then the sound: finding no audio device can take a while. A browser
    // shows a frame only once its frame function returns: there the device opens a frame later.
    if (frames_ == (desktop::kGlEs ? 1 : 0) && !exact_) audio_->openDevice();
    if (desktop::kGlEs && frames_ == 1) input_.openGamepads();
    // Again after a frame that compiled a program from its text (one linked when first
    // needed): the compiler it brought back is let go as well.
    const int compiled = desktop::programCacheCounts().compiled;
    if (frames_ == kTrimAfterFrames || (frames_ > kTrimAfterFrames && compiled != compiledAtTrim_)) {
        returnFreedHeap();
        compiledAtTrim_ = compiled;
    }
    ++frames_;
    frameSecondsTotal_ += spent;
    frameSecondsMax_ = std::max(frameSecondsMax_, spent);
    // The browser paces its frames itself (and a wait there would only spin).
    if (!exact_ && !quit_ && !desktop::kGlEs) {
        const double rest = kTargetFrameSeconds - secondsSince(begin);
        if (rest > 0.0005) SDL_Delay(static_cast<Uint32>(rest * 1000.0));
    }
}

void DesktopSession::openSave() {
    // A save opened after the first frame: now, before the player's first input is taken.
    if (frames_ >= 1) openSaveNow();
}

void DesktopSession::openSaveNow() {
    if (!sqlite_) return;
    if (sqlite_->opening()) {
        sqlite_->openDatabase();
        desktop::startMark("zigroll:save-opened");
    }
    if (sqlite_->disagreed() && startAgain_) {
        const std::function<void()> again = std::move(startAgain_);
        startAgain_ = nullptr;
        again();
    }
}

void DesktopSession::play() {
    while (!quit_) playFrame();
}

void DesktopSession::playFrame() {
    if (paused_) {
        frame(0.0f, true);
        // The time spent paused is no frame time.
        lastPlayFrame_ = SteadyClock::now();
        return;
    }
    const SteadyClock::time_point now = SteadyClock::now();
    if (!lastPlayFrame_) lastPlayFrame_ = now;
    const float dt =
        std::min(static_cast<float>(std::chrono::duration<double>(now - *lastPlayFrame_).count()),
                 kMaxFrameSeconds);
    lastPlayFrame_ = now;
    frame(dt, true);
}

void DesktopSession::runExactFrames(int count, bool capture) {
    for (int i = 0; i < count; ++i) {
        capture_ = capture && i == count - 1;
        frame(host::Time::kFixedDeltaTime, false);
    }
    capture_ = false;
}

void DesktopSession::logTimings() {
    if (frames_ == 0) return;
    int w, h;
    window_.drawableSize(w, h);
    int ww, wh;
    window_.windowSize(ww, wh);
    const desktop::ProgramCacheCounts programs = desktop::programCacheCounts();
    log_.info("desktop: " + std::to_string(frames_) + " frames in a window of " +
              std::to_string(ww) + " x " + std::to_string(wh) + " (drawn at " + std::to_string(w) +
              " x " + std::to_string(h) + "); first frame after " +
              std::to_string(static_cast<int>(firstFrameSeconds_ * 1000.0)) +
              " ms; frame time mean " + std::to_string(frameSecondsTotal_ / frames_ * 1000.0) +
              " ms, max " + std::to_string(frameSecondsMax_ * 1000.0) + " ms; GL programs " +
              std::to_string(programs.loaded) + " from kept binaries, " +
              std::to_string(programs.compiled) + " compiled" +
              (programs.refused ? ", " + std::to_string(programs.refused) + " binaries refused"
                                : std::string()));
}

void DesktopSession::setOuterStoreFailing(bool failing) {
    if (outerHealth_.failing == failing) return;
    outerHealth_.failing = failing;
    ++outerHealth_.changes;
}

void DesktopSession::announce(const char* text, const char* detail, bool bad, int frames) {
    saveNotice_.announce(text, detail, bad, frames);
    redrawNeeded_ = true;
}

void DesktopSession::takeGhostLink(std::string bytes, replay::LinkProblem problem) {
    pendingLink_ = PendingLink{std::move(bytes), problem};
}

void DesktopSession::takePendingLink() {
    // The main scene's controller has loaded the profile by its first frame's end.
    host::GameObject* manager = engine_->findWithTag(Constants::TAGS::GAME_MANAGER);
    if (!manager || frames_ < 1) return;
    const PendingLink link = std::move(*pendingLink_);
    pendingLink_.reset();
    const replay::TakenGhost taken = replay::takeGhostLink(*engine_, link.bytes, link.problem);
    redrawNeeded_ = true;
    log_.info(std::string("ghost link taken: ") + (taken.kept ? "kept" : "not kept") +
              (taken.opened ? ", its level opens" : "") +
              (taken.message.empty() ? std::string() : ": " + taken.message));
}

void DesktopSession::ghostLinkShared(int how) {
    static constexpr const char* kCopied = host::markText("Ghost link copied: send it to a friend");
    static constexpr const char* kNotCopied = host::markText("The ghost link could not be copied");
    if (how == 2) return;  // the share sheet speaks for itself
    replay::showGameMessage(*engine_, host::Phrase(how == 1 ? kCopied : kNotCopied), 4.0f);
    redrawNeeded_ = true;
}

void DesktopSession::draw() {
    // In a page, the frames a script runs inside one call are not drawn unless a picture is
    // asked for: the page shows only the last, and drawing every one queues work that the
    // browser's GPU process then takes seconds to catch up with while the page stands still.
    // The page's next frame draws the picture.
    if (desktop::kGlEs && scriptFrame_ && !capture_ && !screenshotRequested_) {
        redrawNeeded_ = true;
        return;
    }
    if (sqlite_) {
        // The store and any storage behind it, as one health.
        runtime::SqliteStore::SaveHealth health = sqlite_->saveHealth();
        health.failing = health.failing || outerHealth_.failing;
        health.changes += outerHealth_.changes;
        saveNotice_.update(health);
    }
    const bool notice = saveNotice_.showing();
    const desktop::PauseCardState state = pauseCardState();
    // A frame that would show the same picture as the one on the screen is not drawn again
    // (a panel over a still scene, the pause card); one to be read back always is.
    const bool always = capture_ || screenshotRequested_ || redrawNeeded_;
    redrawNeeded_ = false;
    if (paused_ || notice || state.muted) {
        const bool paused = paused_;
        drawn_ = view_->draw(
            *engine_,
            [&](ImDrawList& list, const desktop::Letterbox& box, desktop::UiFonts fonts) {
                if (state.muted) desktop::paintMuteBadge(list, box, fonts, engine_->texts());
                if (paused) desktop::paintPauseCard(state, list, box, fonts, engine_->texts());
                if (notice) saveNotice_.paint(list, box, fonts, engine_->texts());
            },
            always);
    } else {
        drawn_ = view_->draw(*engine_, {}, always);
    }
    if (drawn_) ++framesDrawn_;
    if (capture_ || screenshotRequested_) picture_ = window_.readPixels();
    if (screenshotRequested_) {
        screenshotRequested_ = false;
        saveScreenshot();
    }
}

void DesktopSession::drawPaused() {
    // The halted game under the card; redrawn only when something happens, so a paused
    // window costs next to nothing.
    draw();
    if (drawn_) window_.present();
    // The browser paces its frames itself: a wait there would spin and hold back the very
    // events it waits for.
    if (!exact_ && !quit_ && !desktop::kGlEs) SDL_WaitEventTimeout(nullptr, 100);
}

void DesktopSession::askPause() {
    if (pauseCardAllowed()) setPaused(true);
}

bool DesktopSession::pauseCardAllowed() {
    // An ad keeps its own cover (and its countdown stands while the window is away); a run's
    // end panel already waits for the player: the card would only hide either.
    if (runtime::SimAdNetwork* ads = attachedSimAdNetwork(*engine_); ads && ads->screen())
        return false;
    for (const char* panel : kEndPanels)
        for (host::GameObject* o : engine_->findAll(panel))
            if (o->activeInHierarchy()) return false;
    return true;
}

void DesktopSession::setPaused(bool paused) {
    if (paused == paused_) return;
    paused_ = paused;
    audio_->setPaused(paused);
}

void DesktopSession::changeSettings(const std::function<void(Settings&)>& change) {
    Settings s = Settings::load(*engine_);
    change(s);
    Settings::save(*engine_, s);
    SettingsPanelController::apply(*engine_, s);
    // A key pressed over the open panel: it shows the change, and keeps it when it stores.
    if (SettingsPanelController* panel = settingsPanel()) panel->reload();
    followSettings();
}

void DesktopSession::followSettings() {
    const host::Input& in = engine_->input();
    if (vibration_) vibration_ = in.vibrate;
    const desktop::KeySteering wanted =
        in.screenKeys ? desktop::KeySteering::Screen : desktop::KeySteering::Course;
    if (wanted == input_.steering()) return;
    input_.setSteering(wanted);
    hint_ = nullptr;  // the hint names the keys anew
    hintLookedAt_ = -1;
}

void DesktopSession::setSteering(desktop::KeySteering steering) {
    changeSettings([&](Settings& s) {
        s.keys = steering == desktop::KeySteering::Screen ? "screen" : "course";
    });
}

SettingsPanelController* DesktopSession::settingsPanel() {
    for (host::GameObject* root : engine_->roots())
        if (auto* c = root->getComponentInChildren<SettingsPanelController>(true)) return c;
    return nullptr;
}

void DesktopSession::openSettingsFromPause() {
    SettingsPanelController* c = settingsPanel();
    if (!c) return;
    setPaused(false);
    c->openSettingsPanel();
    settingsFromPause_ = true;
}

void DesktopSession::backToPauseAfterSettings() {
    if (!settingsFromPause_) return;
    const SettingsPanelController* c = settingsPanel();
    const host::GameObject* panel = c ? c->SettingsPanel.get() : nullptr;
    if (panel && panel->activeSelf()) return;
    settingsFromPause_ = false;
    setPaused(true);
}

desktop::PauseCardState DesktopSession::pauseCardState() const {
    desktop::PauseCardState state;
    state.muted = audio_->muted();
    state.steering = input_.steering();
    state.touch = input_.touchSteering();
    state.canQuit = canQuit_;
    state.vibration = vibration_;
    state.sharper = sharper_;
    return state;
}

void DesktopSession::offerVibration() {
    engine_->input().canVibrate = true;
    vibration_ = Settings::load(*engine_).vibration != 0;
}

void DesktopSession::toggleVibration() {
    if (!vibration_) return;
    const bool on = !*vibration_;
    changeSettings([&](Settings& s) { s.vibration = on ? 1 : 0; });
}

void DesktopSession::offerSharper(std::function<void(bool)> changed) {
    sharper_ = engine_->store().getInt(kSharperKey, 0) != 0;
    sharperChanged_ = std::move(changed);
    if (sharperChanged_) sharperChanged_(*sharper_);
}

void DesktopSession::toggleSharper() {
    if (!sharper_) return;
    sharper_ = !*sharper_;
    engine_->store().setInt(kSharperKey, *sharper_ ? 1 : 0);
    engine_->store().save();
    if (sharperChanged_) sharperChanged_(*sharper_);
}

void DesktopSession::pressPauseCard(host::Vec2 p) {
    const std::optional<desktop::PauseAction> action = desktop::pauseActionAt(pauseCardState(), p);
    if (!action) return;
    switch (*action) {
        case desktop::PauseAction::Resume: setPaused(false); break;
        case desktop::PauseAction::Mute: toggleMute(); break;
        case desktop::PauseAction::Settings: openSettingsFromPause(); break;
        case desktop::PauseAction::Vibration: toggleVibration(); break;
        case desktop::PauseAction::Sharper: toggleSharper(); break;
        case desktop::PauseAction::Quit:
            if (canQuit_) quit_ = true;
            break;
    }
}

void DesktopSession::toggleMute() {
    const bool muted = !audio_->muted();
    changeSettings([&](Settings& s) { s.muted = muted ? 1 : 0; });
}

void DesktopSession::toggleGhosts() {
    changeSettings([](Settings& s) { s.ghosts = s.ghosts != 0 ? 0 : 1; });
}

void DesktopSession::showSteeringHint() {
    // Looked up again after a scene load (the old label is gone), when the keys changed and
    // when the player went over to a finger or back to the keys.
    if (hint_ && hintTouch_ != input_.touchSteering()) {
        hint_ = nullptr;
        hintLookedAt_ = -1;
    }
    if (hint_ || frames_ == hintLookedAt_) return;
    hintLookedAt_ = frames_;
    host::GameObject* o = engine_->find("TapToStartHint");
    host::Text* t = o ? o->getComponent<host::Text>() : nullptr;
    if (!t) return;
    hintTouch_ = input_.touchSteering();
    t->show(host::Phrase(desktop::steeringHint(input_.steering(), hintTouch_)));
    hint_ = *t;
}

void DesktopSession::showWatchHint() {
    // Only where V works: a window (a page keeps to its one picture), a last attempt kept.
    if (desktop::kGlEs) return;
    if (!watchHint_) {
        if (frames_ % 30 != 0) return;  // looked for again after a scene load, twice a second
        host::GameObject* o = engine_->find(desktop::kWatchHintName);
        host::Text* t = o ? o->getComponent<host::Text>() : nullptr;
        if (!t) return;
        watchHint_ = *t;
    }
    host::Text* t = watchHint_.get();
    // Shown as a phrase, so that another language picked shows it in that one.
    if (engine_->store().hasKey(replay::Shelf::attemptKey(0))) {
        static const host::Phrase watch(desktop::kWatchHint);
        if (t->phrase() != watch) t->show(watch);
    } else if (!t->text.empty()) {
        t->setText("");
    }
}

void DesktopSession::feelBall() {
    // Looked up again when the ball was replaced (a new scene, a ball from the shop).
    if (!ball_ && frames_ % 30 == 0)
        if (host::GameObject* o = engine_->find("Player"))
            ball_ = o->getComponent<host::RigidBody>();
    const host::RigidBody* rb = ball_.get();
    input_.setBallVelocity(rb ? host::Vec2{rb->velocity().x, rb->velocity().z} : host::Vec2{0.0f});
    const host::Camera* camera = engine_->mainCamera();
    input_.setFloorTurn(camera ? host::FloorTurn::of(*camera) : host::FloorTurn{});
}

void DesktopSession::pumpEvents(bool playerInput) {
    SDL_Event e;
    int ww, wh;
    window_.windowSize(ww, wh);
    // The picture's letterbox is fitted to the drawable; the pointer's events come in window
    // coordinates, which differ from drawable pixels on a scaled display.
    const desktop::Letterbox box = window_.windowBox();
    if (exitSignal() != 0) quit_ = true;
    while (SDL_PollEvent(&e)) {
        if (e.type == SDL_QUIT) {
            if (canQuit_)
                quit_ = true;
            else
                engine_->store().save();
        }
        // The window shown again, uncovered or resized: what is on the screen may be gone.
        if (e.type == SDL_WINDOWEVENT) redrawNeeded_ = true;
        if (e.type == SDL_KEYDOWN && !e.key.repeat) key(e.key.keysym.sym, playerInput);
        if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_FOCUS_LOST &&
            playerInput) {
            away_ = true;
            askPause();
        }
        if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED)
            away_ = false;
        if (!playerInput) continue;
        if (viewer_) {
            if (e.type != SDL_KEYDOWN) viewer_->handle(e);
            continue;
        }
        if (paused_) {
            // The card takes the pointer; only releases go on, so no press stays held.
            if (e.type == SDL_MOUSEBUTTONUP && e.button.button == SDL_BUTTON_LEFT)
                pressPauseCard(box.toReference(
                    {static_cast<float>(e.button.x), static_cast<float>(e.button.y)}));
            if (e.type != SDL_MOUSEBUTTONUP && e.type != SDL_FINGERUP) continue;
        }
        input_.handle(e, box, ww, wh);
    }
}

void DesktopSession::watchLastAttempt() {
    // The window's own (a page keeps to its one picture and its memory).
    if (viewer_ || paused_ || desktop::kGlEs) return;
    if (runtime::SimAdNetwork* ads = attachedSimAdNetwork(*engine_); ads && ads->screen()) return;
    // Between runs only: before the start panel goes, or once the run has ended.
    const replay::Replay* run = recorder_->current();
    if (run && run->tapFrame) return;
    const std::string key = replay::Shelf::attemptKey(0);
    if (!engine_->store().hasKey(key)) return;
    const replay::Decoded last = replay::Shelf(engine_->store(), engine_->log()).load(key);
    viewer_ = std::make_unique<ReplayViewer>(window_, std::string(engine_->texts().language()));
    // One kept by another version of the game says so, as a file of one would.
    if (last.replay)
        viewer_->open(*last.replay);
    else
        viewer_->refuse(last.why);
    audio_->setPaused(true);
}

void DesktopSession::key(SDL_Keycode k, bool playerInput) {
    if (viewer_) {
        if (playerInput) viewer_->key(k);
        return;
    }
    switch (k) {
        case SDLK_F11: window_.toggleFullscreen(); break;
        case SDLK_F12: screenshotRequested_ = true; break;
        case SDLK_m: toggleMute(); break;
        case SDLK_g: toggleGhosts(); break;
        case SDLK_v:
            if (playerInput) watchLastAttempt();
            break;
        case SDLK_p:
            if (playerInput) {
                if (paused_)
                    setPaused(false);
                else
                    askPause();
            }
            break;
        case SDLK_SPACE:
        case SDLK_ESCAPE: {
            if (!playerInput) break;
            if (paused_) {
                if (k == SDLK_ESCAPE) setPaused(false);
                break;
            }
            if (runtime::SimAdNetwork* ads = attachedSimAdNetwork(*engine_); ads && ads->screen()) {
                // The cover is on top: Esc closes the ad, Space does nothing behind it.
                if (k == SDLK_ESCAPE) ads->closeScreen();
                break;
            }
            desktop::UiPainter::buttonsInDrawOrder(*engine_, buttons_);
            host::Button* b = k == SDLK_SPACE ? desktop::startOrContinueButton(buttons_)
                                              : desktop::closeButton(buttons_);
            if (b)
                b->click();
            else if (k == SDLK_ESCAPE)
                askPause();  // nothing to close: Esc pauses
            break;
        }
        default: break;
    }
}

void DesktopSession::saveScreenshot() {
    const std::time_t t = std::time(nullptr);
    std::tm local{};
    localtime_r(&t, &local);
    char name[64];
    std::strftime(name, sizeof name, "screenshot-%Y%m%d-%H%M%S.png", &local);
    const std::string path = (dataDir_ / name).string();
    std::string error;
    if (desktop::writePng(path, picture_, error)) {
        log_.info("screenshot saved: " + path);
    } else {
        log_.warning(error);
    }
}

}  // namespace app
