#include "app/replay/ghost.h"

#include "app/replay/playback.h"
#include "app/replay/shelf.h"
#include "game/flow/game_engine.h"
#include "game/challenge/level_service.h"
#include "game/state/constants.h"
#include "host/render.h"

#include <algorithm>

namespace replay {

namespace {

constexpr float kBallSize = 1.0f;
const host::Color kGhostColor{0.75f, 0.9f, 1.0f, 0.38f};

// The track between its samples, a straight line from one to the next.
GhostPath pathOfTrack(const Replay& r) {
    GhostPath path;
    const std::size_t n = r.frames.size();
    const auto every = static_cast<std::size_t>(r.trackEvery);
    auto at = [&](std::size_t j) {
        const TrackPoint& p = r.track[std::min(j, r.track.size() - 1)];
        return host::Vec3{static_cast<float>(p[0]) / kTrackSteps,
                          static_cast<float>(p[1]) / kTrackSteps,
                          static_cast<float>(p[2]) / kTrackSteps};
    };
    path.places.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
        const std::size_t j = i / every;
        const std::size_t from = j * every, to = std::min(from + every, n - 1);
        const float t = to > from ? static_cast<float>(i - from) / static_cast<float>(to - from) : 0.0f;
        const host::Vec3 a = at(j), b = at(j + 1);
        path.places.push_back(a + (b - a) * t);
    }
    path.turns.assign(n, host::kIdentityRotation);
    return path;
}

}  // namespace

host::GameObject* runBall(runtime::Engine& e) {
    host::GameObject* manager = e.findWithTag(Constants::TAGS::GAME_MANAGER);
    if (!manager) return nullptr;
    if (auto* g = manager->getComponent<GameEngine>()) return g->PlayerObject.get();
    if (auto* l = manager->getComponent<LevelService>()) return l->PlayerObject.get();
    return nullptr;
}

std::optional<GhostPath> ghostPathOf(const Replay& r, std::string& error) {
    if (!r.track.empty()) {
        if (r.track.size() != trackSamples(r.frames.size(), r.trackEvery)) {
            error = "the ghost's track does not fit its run";
            return std::nullopt;
        }
        return pathOfTrack(r);
    }
    std::unique_ptr<Playback> p = Playback::open(r, error);
    if (!p) return std::nullopt;
    GhostPath path;
    path.places.reserve(r.frames.size());
    path.turns.reserve(r.frames.size());
    for (;;) {
        const bool more = p->step();
        if (host::GameObject* ball = runBall(p->engine())) {
            path.places.push_back(ball->position());
            path.turns.push_back(ball->rotation());
        }
        if (!more) break;
    }
    if (p->outcome().divergedAt) {
        error = "the ghost's replay diverged from its recording at second " +
                std::to_string(*p->outcome().divergedAt);
        return std::nullopt;
    }
    return path;
}

std::optional<Replay> Ghosts::sourceFor(const Replay& run) {
    // Another version's run on the same course races by its track (it cannot be played).
    auto fits = [&](const Replay& r) {
        return r.scene == run.scene && r.levelMode == run.levelMode && r.level == run.level &&
               r.courseFingerprint == run.courseFingerprint &&
               (r.ofThisVersion() || !r.track.empty());
    };
    if (raced_ && fits(*raced_)) return raced_;
    Shelf shelf(engine_.store(), engine_.log());
    std::vector<std::string> keys;
    if (run.scene == Scene::Challenge) {
        keys = {Shelf::ghostKey(run), Shelf::bestKey(run)};
    } else {
        // One brought in for this course, else the attempt just before this one.
        keys = {Shelf::ghostKey(run), Shelf::attemptKey(0)};
    }
    for (const std::string& key : keys) {
        if (!engine_.store().hasKey(key)) continue;
        Decoded d = shelf.load(key);
        if (d.replay && fits(*d.replay)) return std::move(d.replay);
    }
    return std::nullopt;
}

void Ghosts::show(const GhostPath& path) {
    path_ = path;
    if (host::GameObject* old = object_.get()) engine_.destroy(*old);
    host::GameObject& o = engine_.createObject(kGhostName);
    auto& look = o.addComponent<host::MeshRenderer>();
    look.shape = host::MeshShape::Sphere;
    look.size = host::Vec3{kBallSize};
    look.color = kGhostColor;
    look.castShadows = false;
    if (!path.places.empty()) o.setPosition(path.places.front());
    object_ = o;
}

void Ghosts::hide() {
    if (host::GameObject* o = object_.get()) engine_.destroy(*o);
    object_ = nullptr;
    path_.reset();
    ghostTap_.reset();
}

void Ghosts::afterFrame() {
    const Replay* run = recorder_.current();
    if (!run || engine_.store().getInt(kGhostsKey, 1) == 0) {
        if (object_.get() || path_) hide();
        run_ = 0;
        return;
    }
    if (recorder_.runsBegun() != run_) {
        run_ = recorder_.runsBegun();
        hide();
        if (std::optional<Replay> source = sourceFor(*run)) {
            std::string error;
            if (std::optional<GhostPath> path = ghostPathOf(*source, error)) {
                show(*path);
                ghostTap_ = source->tapFrame;
            }
            else
                engine_.log().warning("no ghost: " + error);
        }
    }
    host::GameObject* o = object_.get();
    if (!o || !path_ || path_->places.empty()) return;
    const std::size_t n = run->frames.size();
    std::size_t i = n == 0 ? 0 : n - 1;
    if (ghostTap_) {
        // Waiting on the panel, it waits at its own start; then it runs frame for frame.
        const std::size_t g = *ghostTap_;
        if (!run->tapFrame)
            i = std::min(i, g);
        else
            i = i >= *run->tapFrame ? g + (i - *run->tapFrame) : std::min(i, g);
    }
    i = std::min(i, path_->places.size() - 1);
    o->setPosition(path_->places[i]);
    o->setRotation(path_->turns[i]);
}

}  // namespace replay
