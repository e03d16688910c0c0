// Section index: watching (open, frames, speed); keys and presses; painting; the window.
#include "app/desktop/replay_viewer.h"

#include "app/desktop/desktop.h"
#include "app/desktop/reference_painter.h"
#include "app/headless/command_line.h"
#include "app/headless/exit_signals.h"
#include "app/replay/replay_commands.h"
#include "app/replay/ghost.h"
#include "host/texts.h"
#include "runtime/languages.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string_view>

namespace app {
namespace {

// At most this much replay time is played in one window frame (a stall is not caught up).
constexpr double kMostOwed = 0.25;

const char* const kSpeedCaptions[] = {"x0.5", "x1", "x2", "x4"};

std::string clockText(double seconds) {
    const int centis = static_cast<int>(std::lround(std::max(0.0, seconds) * 100.0));
    char buf[32];
    std::snprintf(buf, sizeof buf, "%d:%02d.%02d", centis / 6000, centis / 100 % 60, centis % 100);
    return buf;
}

}  // namespace

// ---- watching ------------------------------------------------------------------------------

ReplayViewer::ReplayViewer(desktop::DesktopWindow& window, std::string language)
    : window_(window), language_(std::move(language)), view_(window) {
    view_.setSceneUi(false);
    runtime::EngineServices s;
    s.language = language_;
    empty_ = std::make_unique<runtime::Engine>(std::move(s));
}

host::Texts& ReplayViewer::texts() const { return empty_->texts(); }

bool ReplayViewer::open(const replay::Replay& r) {
    replay_ = r;
    refusal_.clear();
    playback_.reset();
    host::Message why;
    playback_ = replay::Playback::open(r, why);
    if (!playback_) {
        refuse(why);
        return false;
    }
    owed_ = watched_ = 0.0;
    return true;
}

void ReplayViewer::refuse(host::Message why) {
    playback_.reset();
    refusal_ = why.english();
    shownRefusal_ = why.in(texts());
    // Another version's run cannot be watched; where it carries its track its ghost races.
    if (replay_ && !replay_->ofThisVersion())
        (shownRefusal_ += '\n') += replay::otherVersionNote(*replay_).in(texts());
}

void ReplayViewer::restart() {
    if (replay_ && playback_) {
        open(*replay_);
        paused_ = false;
    }
}

void ReplayViewer::setSpeed(int index) { speed_ = std::clamp(index, 0, 3); }

bool ReplayViewer::over() const { return playback_ && playback_->done(); }

void ReplayViewer::stepOnce() {
    replay::Playback& p = *playback_;
    const std::size_t i = p.framesPlayed();
    const replay::Replay& r = p.replay();
    // A fall in the main scene restarts the course inside the very step of the fall: the
    // run's last picture is kept as the fall left it, not as the restart put it.
    const bool last = i + 1 == r.frames.size();
    host::GameObject* ball = last ? replay::runBall(p.engine()) : nullptr;
    host::Camera* camera = last ? p.engine().mainCamera() : nullptr;
    host::GameObject* eye = camera ? &camera->gameObject() : nullptr;
    const std::optional<host::Vec3> ballAt =
        ball ? std::optional<host::Vec3>(ball->position()) : std::nullopt;
    const host::Quat ballTurn = ball ? ball->rotation() : host::Quat{};
    const std::optional<host::Vec3> eyeAt =
        eye ? std::optional<host::Vec3>(eye->position()) : std::nullopt;
    const host::Quat eyeTurn = eye ? eye->rotation() : host::Quat{};
    if (i < r.frames.size()) watched_ += replay::ticksToSeconds(r.frames[i].ticks);
    p.step();
    const std::optional<replay::Result> result = p.outcome().result;
    if (p.done() && r.scene == replay::Scene::Main && result == replay::Result::Died && ballAt) {
        if (host::GameObject* b = replay::runBall(p.engine())) {
            b->setPosition(*ballAt);
            b->setRotation(ballTurn);
        }
        if (eye && eyeAt) {
            eye->setPosition(*eyeAt);
            eye->setRotation(eyeTurn);
        }
    }
}

void ReplayViewer::frame(float seconds) {
    if (playback_ && !paused_ && !playback_->done()) {
        owed_ = std::min(owed_ + static_cast<double>(seconds) * speed(), kMostOwed);
        const replay::Replay& r = playback_->replay();
        while (!playback_->done()) {
            const std::size_t i = playback_->framesPlayed();
            const double next = i < r.frames.size() ? replay::ticksToSeconds(r.frames[i].ticks) : 0.0;
            if (owed_ + 1e-9 < next) break;
            owed_ -= next;
            stepOnce();
        }
    }
    runtime::Engine& world = playback_ ? playback_->engine() : *empty_;
    view_.draw(world, [this](ImDrawList& list, const desktop::Letterbox& box, desktop::UiFonts fonts) {
        paint(list, box, fonts);
    });
    if (capture_) picture_ = window_.readPixels();
    window_.present();
}

std::optional<host::Vec3> ReplayViewer::ball() {
    if (!playback_) return std::nullopt;
    if (host::GameObject* b = replay::runBall(playback_->engine())) return b->position();
    return std::nullopt;
}

std::string ReplayViewer::hudLine() const {
    const double total = replay_ ? replay_->durationSeconds() : 0.0;
    return std::string(kSpeedCaptions[speed_]) + "   " + clockText(watched_) + " / " +
           clockText(total);
}

std::string ReplayViewer::endLine() const {
    if (!over()) return {};
    const std::optional<replay::Result> result = playback_->outcome().result;
    // What the run was recorded to do, when the playback stopped on its last frame without
    // an end of its own (a run left before it ended).
    const replay::Result how = result.value_or(replay_->result);
    const char* pattern = how == replay::Result::Passed  ? host::markText("Passed after %s s")
                          : how == replay::Result::Died  ? host::markText("Fell off after %s s")
                          : how == replay::Result::Timeout ? host::markText("Out of time after %s s")
                                                           : host::markText("Left after %s s");
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "%.2f", watched_);
    return host::tr(texts(), pattern, {seconds});
}

// ---- keys and presses ----------------------------------------------------------------------

void ReplayViewer::key(SDL_Keycode k) {
    switch (k) {
        case SDLK_SPACE:
        case SDLK_p: paused_ = !paused_; break;
        case SDLK_1: setSpeed(0); break;
        case SDLK_2: setSpeed(1); break;
        case SDLK_3: setSpeed(2); break;
        case SDLK_4: setSpeed(3); break;
        case SDLK_MINUS:
        case SDLK_KP_MINUS:
        case SDLK_LEFT: setSpeed(speed_ - 1); break;
        case SDLK_PLUS:
        case SDLK_EQUALS:
        case SDLK_KP_PLUS:
        case SDLK_RIGHT: setSpeed(speed_ + 1); break;
        case SDLK_r: restart(); break;
        case SDLK_ESCAPE: close_ = true; break;
        case SDLK_F11: window_.toggleFullscreen(); break;
        default: break;
    }
}

void ReplayViewer::press(host::Vec2 p) {
    using L = ReplayViewerLayout;
    if (over() && L::kCard.contains(p)) {
        restart();
        return;
    }
    if (L::kPause.contains(p)) {
        if (over())
            restart();
        else
            paused_ = !paused_;
        return;
    }
    for (int i = 0; i < 4; ++i)
        if (L::speed(i).contains(p)) setSpeed(i);
}

bool ReplayViewer::handle(const SDL_Event& e) {
    if (e.type == SDL_QUIT) close_ = true;
    if (e.type == SDL_KEYDOWN && !e.key.repeat) key(e.key.keysym.sym);
    if (e.type == SDL_MOUSEBUTTONUP && e.button.button == SDL_BUTTON_LEFT) {
        const host::Vec2 at = window_.windowBox().toReference(
            {static_cast<float>(e.button.x), static_cast<float>(e.button.y)});
        press(at);
    }
    return close_;
}

// ---- painting ------------------------------------------------------------------------------

void ReplayViewer::paint(ImDrawList& list, const desktop::Letterbox& box, desktop::UiFonts fonts) {
    using L = ReplayViewerLayout;
    using desktop::imRgba;
    const host::Texts& t = texts();
    desktop::ReferencePainter p(list, box, fonts, t);
    const ImU32 white = imRgba(1, 1, 1), dim = imRgba(1, 1, 1, 0.75f);
    const ImU32 shade = imRgba(0.03f, 0.04f, 0.10f, 0.72f);

    if (!refusal_.empty()) {
        // The reason as the replay's reader gave it, wrapped inside the card.
        p.rect(L::kRefusal, imRgba(0.98f, 0.97f, 0.94f), 48);
        const ImU32 ink = imRgba(0.15f, 0.17f, 0.24f);
        // The two refusals a player meets most, said plainly; the reader's reason under it.
        const char* headline =
            refusal_.find("another version") != std::string::npos
                ? host::markText("This replay is from another version of the game")
            : refusal_.find("another course") != std::string::npos
                ? host::markText("This replay was recorded on another course")
                : host::markText("This replay is not played");
        // Wrapped to the card's width (a translation may be longer than a line).
        const auto wrapped = [&](std::string_view text, ImFont* font, float size, float y) {
            if (!font) return;
            list.AddText(font, p.px(size), p.at(L::kRefusal.x + 60, y), ink, text.data(),
                         text.data() + text.size(), p.px(L::kRefusal.width - 120));
        };
        wrapped(t.text(headline), fonts.bold ? fonts.bold : fonts.regular, 48, L::kRefusal.y + 50);
        wrapped(shownRefusal_, fonts.regular, 36, L::kRefusal.y + 200);
        p.text("Esc closes", 540, L::kRefusal.y + L::kRefusal.height - 50, 36,
               imRgba(0.45f, 0.47f, 0.55f), false);
        return;
    }
    if (!replay_) return;

    // The top: what is watched, the speed and the time.
    p.rect(L::kTop, shade, 0);
    const std::string title =
        replay_->scene == replay::Scene::Challenge
            ? host::tr(t, "REPLAY: challenge level %d", {replay_->level})
        : replay_->levelMode == 1 ? host::tr(t, "REPLAY: hard level %d", {replay_->level})
                                  : host::tr(t, "REPLAY: level %d", {replay_->level});
    p.text(title, 540, 62, 48, white, true);
    p.text(hudLine(), 540, 140, 46, dim, false);

    // The foot: pause (or again, at the end) and the four speeds.
    p.rect(L::kBar, shade, 0);
    const ImU32 blue = imRgba(0.27f, 0.62f, 0.93f), grey = imRgba(0.35f, 0.37f, 0.45f);
    const host::Rect& pr = L::kPause;
    p.rect(pr, imRgba(0.30f, 0.72f, 0.40f), 30);
    const float cx = pr.x + pr.width * 0.5f, cy = pr.y + pr.height * 0.5f;
    if (over()) {
        p.text("AGAIN", cx, cy, 40, white, true);
    } else if (paused_) {
        // A triangle: press to play.
        list.AddTriangleFilled(p.at(cx - 24, cy - 34), p.at(cx + 34, cy), p.at(cx - 24, cy + 34),
                               white);
    } else {
        p.rect({cx - 30, cy - 34, 20, 68}, white, 4);
        p.rect({cx + 10, cy - 34, 20, 68}, white, 4);
    }
    for (int i = 0; i < 4; ++i) {
        const host::Rect r = L::speed(i);
        p.rect(r, i == speed_ ? blue : grey, 30);
        p.text(kSpeedCaptions[i], r.x + r.width * 0.5f, r.y + r.height * 0.5f, 50, white, true);
    }
    p.text("Space pauses, 1 to 4 set the speed, R plays again, Esc closes", 540, 1885, 28, dim,
           false);

    if (over()) {
        p.rect(L::kCard, imRgba(0.98f, 0.97f, 0.94f, 0.95f), 48);
        const ImU32 ink = imRgba(0.15f, 0.17f, 0.24f);
        p.text(endLine(), 540, L::kCard.y + 150, 56, ink, true);
        p.text("R or a click: watch again", 540, L::kCard.y + 280, 40, imRgba(0.45f, 0.47f, 0.55f), false);
    } else if (paused_) {
        p.rect({340, 260, 400, 130}, shade, 40);
        p.text("PAUSED", 540, 325, 72, white, true);
    }
}

// ---- the window ----------------------------------------------------------------------------

namespace {

struct ViewerOptions {
    std::optional<std::string> language;
    std::optional<int> frames;
    std::optional<std::string> screenshot;
};

bool readViewerOptions(const CommandLine& line, ViewerOptions& o) {
    o.language = line.options.language;
    const std::vector<std::string>& a = line.otherArgs;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (i + 1 >= a.size()) {
            std::cerr << "zigroll: " << a[i] << " needs a value\n";
            return false;
        }
        if (a[i] == "--screenshot") {
            o.screenshot = a[++i];
        } else if (a[i] == "--frames") {
            int n = 0;
            const std::string& v = a[++i];
            const auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), n);
            if (ec != std::errc{} || end != v.data() + v.size() || n < 0) {
                std::cerr << "zigroll: --frames needs a whole number of frames, not \"" << v << "\"\n";
                return false;
            }
            o.frames = n;
        } else {
            std::cerr << "zigroll: unknown option \"" << a[i] << "\" for replay\n";
            return false;
        }
    }
    return true;
}

}  // namespace

int runReplayViewer(const CommandLine& line) {
    ViewerOptions o;
    if (!readViewerOptions(line, o)) return 2;
    const bool exact = o.frames || o.screenshot;
    if (!exact && noDisplay()) {
        // Nothing to show a window on: the replay is played headless, a line a second.
        SDL_Quit();
        return runReplayFile(line.replayFile, std::cout, std::cerr);
    }
    desktop::WindowOptions wo;
    wo.vsync = !exact;
    wo.title = "Zigroll replay";
    std::string error;
    std::unique_ptr<desktop::DesktopWindow> window = desktop::DesktopWindow::open(wo, error);
    if (!window) {
        std::cerr << "zigroll: no window: " << error
                  << "; play it headless instead: zigroll replay FILE --headless\n";
        SDL_Quit();
        return 2;
    }
    const std::string language =
        o.language.value_or(std::string(runtime::systemLanguage([](const char* n) { return std::getenv(n); })));
    int code = 0;
    {
        ReplayViewer viewer(*window, runtime::isGameLanguage(language) ? language : "en");
        const replay::Decoded d = readReplayFile(line.replayFile);
        if (!d.replay) {
            viewer.refuse(d.why);
            code = 2;
        } else if (!viewer.open(*d.replay)) {
            code = 2;
        }
        if (code != 0) {
            std::string said = viewer.shownRefusal();
            for (std::size_t nl; (nl = said.find('\n')) != std::string::npos;) said.replace(nl, 1, ". ");
            std::cerr << "zigroll: " << line.replayFile << ": " << said << '\n';
        }
        if (exact) {
            const int frames = std::max(1, o.frames.value_or(60));
            for (int i = 0; i < frames; ++i) {
                viewer.capture(o.screenshot && i == frames - 1);
                viewer.frame(1.0f / 60.0f);
            }
            if (o.screenshot && !desktop::writePng(*o.screenshot, viewer.captured(), error)) {
                std::cerr << "zigroll: " << error << '\n';
                code = 2;
            }
        } else {
            using Clock = std::chrono::steady_clock;
            Clock::time_point last = Clock::now();
            while (!viewer.closeRequested() && exitSignal() == 0) {
                SDL_Event e;
                while (SDL_PollEvent(&e)) viewer.handle(e);
                const Clock::time_point now = Clock::now();
                const float dt = std::min(std::chrono::duration<float>(now - last).count(), 0.1f);
                last = now;
                viewer.frame(dt);
                // 60 frames a second, whether the display waits for its refresh or not.
                const double rest =
                    1.0 / 60.0 - std::chrono::duration<double>(Clock::now() - now).count();
                if (rest > 0.0005) SDL_Delay(static_cast<Uint32>(rest * 1000.0));
            }
        }
    }
    window.reset();
    SDL_Quit();
    return code;
}

}  // namespace app
