// TapToStartGate: how the first touch of a run feels. It sits on the joystick's object of the
// main scene and of the challenge scene and, while the tap-to-start panel shows:
//   - holds the stick at rest, so the ball never rolls before the run has visibly begun;
//   - starts the run when a steering key is pressed or the panel is dragged, exactly as a tap
//     does (it clicks the panel's own button, which calls TapToStartClick);
//   - in the main scene, numbers the attempts at the current level ("Attempt 3") and, when
//     the panel came back because the ball fell, plays the fall-away effect and its sound.
// A stick still held when the panel came back (a key held through a death) does not count as
// a press: it stays at rest until the player lets go, and only a new press starts the run.
//
// None of this changes the game's own steps: the death has already restarted the course
// when the gate hears of it, and the effect only plays over the new run's panel.
#pragma once

#include "host/audio.h"
#include "host/component.h"
#include "host/game_object.h"
#include "host/slot.h"
#include "host/ui.h"

#include <cstdint>
#include <optional>
#include <vector>

// The count of attempts at one level of one mode.
struct TapToStartAttempts {
    int count = 0;
    int level = -1, mode = -1;
};

// Where in a frame the tap-to-start button was clicked: between frames (a finger lifted on
// the panel, a key or a script's press, all before the frame's steps), by the gate inside a
// fixed step (a steering key or the stick), or by the gate after the steps (a drag that began
// on the panel).
enum class TapToStartStage : std::uint8_t { BetweenFrames, InStep, InUpdate };

// The clicks of the tap-to-start button, for a recorder that needs the moment a run began.
struct TapToStartClicks {
    std::uint64_t count = 0;
    TapToStartStage stage = TapToStartStage::BetweenFrames;
    int step = 0;  // InStep: which fixed step of the frame, from 1
};

// A replay's playback starts the run where the recording did: the gate then clicks only when
// told, in the stage (and step) the recorded click came in, and never by its own rules.
struct TapToStartScript {
    bool on = false;     // the gate starts nothing by itself
    bool armed = false;  // click in this frame, at `stage` / `step`
    TapToStartStage stage = TapToStartStage::InStep;
    int step = 1;
};

class TapToStartGate : public host::Component {
public:
    // A stick deflected beyond this counts as steering (keys give 1, a drag grows from 0).
    static constexpr float kPressThreshold = 0.25f;
    // A drag this far (reference pixels) from where it went down starts the run.
    static constexpr float kDragStart = 40.0f;
    // Length of the fall-away effect, in seconds of real time.
    static constexpr float kFallSeconds = 0.9f;

    host::Ref<host::GameObject> panel;           // TapToClickPanel
    host::Ref<host::Button> tapButton;           // the panel's button (TapToStartClick)
    host::Ref<host::OnScreenJoystick> joystick;  // the stick the ball reads
    host::Ref<host::Text> attemptText;           // "Attempt N" on the panel
    host::Ref<host::GameObject> fallEffect;      // shown while the fall-away effect plays
    host::Ref<host::Text> fallText;              // its caption, which drops and fades
    host::Ref<host::Image> fallFlash;            // its screen flash, which fades
    host::Ref<host::AudioSource> fallSound;
    // The main scene's attempts and fall-away effect; the challenge scene has neither.
    bool countsAttempts = true;
    // Panels drawn over the tap-to-start panel: while one is open, keys do not start a run.
    std::vector<host::Ref<host::GameObject>> covers;

    void fixedUpdate() override;
    void update() override;

    // The attempts at the level on show: kept in memory for the life of the process, so a
    // trip to the farm or a challenge level and back carries the count on; never stored. A
    // new level or mode starts again at 1.
    static inline TapToStartAttempts attempts;
    // Every click of the tap-to-start button in this process, and where the last one came.
    static inline TapToStartClicks clicks;
    static inline TapToStartScript script;
    // The fixed step of the frame (from 1) in which the panel last came back: a death in a
    // long frame's third step brings it back in that step (0 before the first step).
    static inline int shownInStep = 0;
    // Back to a fresh launch's count (tests start every case as a fresh process would).
    static void resetStatics() {
        attempts = {};
        clicks = {};
        script = {};
        shownInStep = 0;
    }

    // Counts the tap button's clicks (TapToStartGate::clicks): called once the scene has set
    // tapButton.
    void hearClicks();

    int attempt() const { return attempts.count; }
    // The panel has just been shown: called by its TapToStartPanelHook from inside StartGame,
    // while the died flag still tells whether a death brought it back.
    void panelShown();
    // Whether one of the covers is open: the stick is held still for it.
    bool covered() const;

private:
    // Reads the panel and the stick; starts the run on a fresh press.
    void watch(TapToStartStage stage);
    // Keeps the attempt number to the level on show (a new level starts at 1) and the label
    // to the number.
    void followLevel();
    void showAttempt();
    // Clicks the tap button from the gate's own hooks (the click is counted in `stage`).
    void clickFromGate(host::Button& b, TapToStartStage stage);
    // A scripted click is due now, in `stage`.
    bool scriptedNow(TapToStartStage stage) const;

    bool wasShown_ = false;
    bool watched_ = false;
    bool carried_ = false;  // the stick was held when the panel came back
    int shownAttempt_ = 0;  // the number this scene's label was last given
    float fallLeft_ = 0.0f;
    host::Vec2 pressAt_{0.0f};
    int stepsThisFrame_ = 0;  // fixed steps since the last update
    // The stage of a click the gate is making; a click without one came between frames.
    std::optional<TapToStartStage> clicking_;
};

// On the tap-to-start panel: tells the gate the moment the panel is shown.
class TapToStartPanelHook : public host::Component {
public:
    host::Ref<TapToStartGate> gate;
    void onEnable() override {
        if (TapToStartGate* g = gate.get()) g->panelShown();
    }
};
