// The replay viewer: a recorded run played again in the window, the camera following the
// replayed ball as it followed the player's, with no ball of the player's own in play. The
// player can pause, and watch at x0.5, x1, x2 or x4 (keys and the buttons along the foot);
// a line at the top says the speed and the time; at the end the run's end stays on the
// screen. A replay this game cannot play (another version, another course, a damaged file)
// says so in the window and is not played.
//
//   zigroll replay FILE [--lang LANG] [--frames N] [--screenshot FILE]
//
// Keys: Space or P pause and resume; 1, 2, 3, 4 pick x0.5, x1, x2, x4 (- and + step through
// them); R watches again from the start; Esc closes.
#pragma once

#include "app/desktop/desktop_window.h"
#include "app/desktop/game_view.h"
#include "app/replay/playback.h"
#include "app/replay/replay.h"
#include "host/math.h"
#include "host/ui.h"
#include "runtime/engine.h"

#include <SDL.h>

#include <array>
#include <memory>
#include <optional>
#include <string>

namespace app {

struct CommandLine;

// Where the viewer's controls sit, in the 1080 x 1920 reference space.
struct ReplayViewerLayout {
    static constexpr host::Rect kTop{0, 0, 1080, 190};
    static constexpr host::Rect kBar{0, 1690, 1080, 230};
    static constexpr host::Rect kPause{40, 1720, 200, 140};
    // x0.5, x1, x2, x4, left to right.
    static constexpr host::Rect speed(int i) { return {270.0f + i * 195.0f, 1720, 180, 140}; }
    // The end's (or a refusal's) card, above the middle where the ball is.
    static constexpr host::Rect kCard{60, 250, 960, 420};
    // A refusal's card: its headline, the reason and what the replay can still do.
    static constexpr host::Rect kRefusal{60, 250, 960, 620};
};

class ReplayViewer {
public:
    static constexpr std::array<float, 4> kSpeeds{0.5f, 1.0f, 2.0f, 4.0f};
    static constexpr int kNormalSpeed = 1;  // x1

    ReplayViewer(desktop::DesktopWindow& window, std::string language);

    // Stands up `replay` for watching; false when it cannot be played here (the window says
    // why). A replay that did not read at all comes with its reason instead.
    bool open(const replay::Replay& replay);
    void refuse(host::Message why);

    // One window frame of `seconds` of real time: the replay moves on by that much times
    // the speed (unless paused or over), and the picture is drawn.
    void frame(float seconds);
    // True when the window should close (Esc).
    bool handle(const SDL_Event& e);
    void key(SDL_Keycode key);
    // A press (released) at a reference-space point.
    void press(host::Vec2 referencePoint);

    void setPaused(bool paused) { paused_ = paused; }
    bool paused() const { return paused_; }
    void setSpeed(int index);
    float speed() const { return kSpeeds[static_cast<std::size_t>(speed_)]; }
    void restart();

    // What the viewer shows: the line at the top ("x2  0:07.50 / 0:16.07"), the end once
    // the run is over ("Passed after 16.07 s"), the reason a replay is not played.
    std::string hudLine() const;
    bool over() const;
    std::string endLine() const;
    const std::string& refusal() const { return refusal_; }  // in English
    // The reason as the card shows it, in the viewer's language, with what the replay can
    // still do (another version's ghost races by its track).
    const std::string& shownRefusal() const { return shownRefusal_; }
    double secondsWatched() const { return watched_; }
    // The ball of the run, where it stands now (none when nothing plays).
    std::optional<host::Vec3> ball();

    const desktop::Image8& captured() const { return picture_; }
    void capture(bool on) { capture_ = on; }
    bool closeRequested() const { return close_; }

private:
    void stepOnce();
    void paint(ImDrawList& list, const desktop::Letterbox& box, desktop::UiFonts fonts);
    host::Texts& texts() const;

    desktop::DesktopWindow& window_;
    std::string language_;
    desktop::GameView view_;
    std::optional<replay::Replay> replay_;
    std::unique_ptr<replay::Playback> playback_;
    std::unique_ptr<runtime::Engine> empty_;  // what is drawn when nothing plays
    std::string refusal_, shownRefusal_;
    int speed_ = kNormalSpeed;
    bool paused_ = false, close_ = false, capture_ = false;
    double owed_ = 0.0;     // replay time due but not yet played
    double watched_ = 0.0;  // replay time played
    desktop::Image8 picture_;
};

// `zigroll replay FILE` with a window: 0 when watched to the end or closed, 2 when the
// window or the file could not be had. Without a display it plays headless instead.
int runReplayViewer(const CommandLine& line);

}  // namespace app
