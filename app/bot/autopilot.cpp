// Autopilot: course reading, the path, the look-ahead over moving parts, and the steering.
//
// Sections: 1. the course as the autopilot sees it  2. motion of the moving parts
// 3. clearance of a passage  4. the path and its stages  5. steering
#include "app/bot/autopilot.h"

#include "game/course/level_info.h"
#include "game/play/big_small_wall_obstacle.h"
#include "game/play/broken_ground.h"
#include "game/play/ground_movement.h"
#include "game/play/ground_rotational_movement.h"
#include "game/play/pendulum.h"
#include "game/play/rotator.h"
#include "game/play/star_controller.h"
#include "game/state/constants.h"
#include "host/physics.h"

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cmath>
#include <limits>

namespace bot {

namespace {

using host::Mat4;
using host::Quat;
using host::Vec3;

constexpr float kFrame = 1.0f / 60.0f;
constexpr float kSurfaceAbove = 24.5f;  // a piece's walking surface above its origin
constexpr float kHalfLength = 3.0f;     // half the run of a body piece
constexpr float kBallRadius = 0.5f;
// Entry and exit points of a lane lie this far from a body piece's middle, leaving 2 units
// about each seam to change lanes.
constexpr float kLaneEnds = 2.0f;
// Where the ball waits on a body piece before the next one: this far past its middle, or by
// its end when the piece has moving parts of its own.
constexpr float kHoldPastMiddle = 1.6f;
constexpr float kWaitNearEnd = 2.6f;

Vec3 flat(Vec3 v) { return {v.x, 0.0f, v.z}; }

Mat4 localMatrix(Vec3 position, Quat rotation, Vec3 scale) {
    return glm::translate(Mat4(1.0f), position) * glm::mat4_cast(rotation) *
           glm::scale(Mat4(1.0f), scale);
}

Mat4 parentMatrix(const host::GameObject& o) {
    return o.parent() ? o.parent()->localToWorld() : Mat4(1.0f);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// 1. The course
// ---------------------------------------------------------------------------------------------

// A part that moves by one of the obstacle behaviours: `track` holds, for each frame from
// now, the move of the part's frame in world space (identity for a part standing still).
struct Autopilot::Mover {
    host::Ref<host::GameObject> object;
    std::vector<Mat4> track;
};

struct Autopilot::Piece {
    std::string type;
    host::Ref<host::GameObject> object;
    Vec3 centre{0.0f};  // the middle of its top, at y = 0
    Vec3 along{1, 0, 0};
    Vec3 across{0, 0, 1};
    float width = 6.0f;
    bool body = false;
    bool breaking = false;
    bool timed = false;    // has parts that move
    bool safeEnd = false;  // none of them ever comes near the spot by its far end
    float lane = 0.0f;
    // A star over this piece: its lane is the one to take, whatever else would be nearer.
    bool hasStar = false;
    float starLane = 0.0f;
    // Solid colliders of the parts on the piece (not the pillar itself), each with the index
    // of its mover in `movers` (-1 when it stands still).
    std::vector<std::pair<host::Ref<host::Collider>, int>> parts;
    std::vector<Mover> movers;

    float maxLane() const { return std::max(0.0f, width * 0.5f - 0.75f); }
    Vec3 at(float x, float z) const { return centre + along * x + across * z; }
};

struct Autopilot::Waypoint {
    Vec3 point{0.0f};
    float limit = 10.0f;  // speed on the way to this point
    float pass = 10.0f;   // speed when at it
    int piece = -1;
    // A hold before a stage of pieces with moving parts: the ball stops here until the
    // stage's passage is clear.
    bool hold = false;
    bool cleared = true;
    float clearedPass = 0.0f;                   // `pass` once the stage is clear
    std::size_t stageFirst = 0, stageLast = 0;  // piece indices
    double waitingSince = -1.0;                 // game time the ball began to wait here
    int tries = 0;                              // look-aheads run for this hold
};

Autopilot::Autopilot(host::World& world) : Autopilot(world, Settings{}) {}
Autopilot::Autopilot(host::World& world, Settings settings) : world_(world), settings_(settings) {}
Autopilot::~Autopilot() = default;

std::size_t Autopilot::pieceCount() const { return pieces_.size(); }

std::string Autopilot::currentPieceType() const {
    if (segment_ + 1 >= path_.size()) return pieces_.empty() ? "" : pieces_.back()->type;
    const int p = path_[segment_ + 1].piece;
    return p >= 0 ? pieces_[static_cast<std::size_t>(p)]->type : "";
}

int Autopilot::currentPieceIndex() const {
    if (pieces_.empty()) return -1;
    if (segment_ + 1 >= path_.size()) return static_cast<int>(pieces_.size()) - 1;
    return path_[segment_ + 1].piece;
}

namespace {

std::vector<host::GameObject*> livePieces(host::World& world, const std::string& course) {
    std::vector<host::GameObject*> out;
    if (host::GameObject* parent = world.find(course))
        for (std::size_t i = 0; i < parent->childCount(); ++i)
            if (!parent->child(i)->destroyPending()) out.push_back(parent->child(i));
    return out;
}

bool isBodyType(const std::string& type) {
    namespace G = Constants::GROUND_TYPE;
    return type != G::START_GROUND && type != G::FINISH_GROUND && type != G::CORNER_GROUND;
}

// The behaviour that moves this object, if it is on and one the autopilot knows.
bool movesByItself(const host::GameObject& o) {
    auto on = [](const host::Component* c) { return c && c->isActiveAndEnabled(); };
    return on(o.getComponent<Rotator>()) || on(o.getComponent<GroundRotationalMovement>()) ||
           on(o.getComponent<Pendulum>()) || on(o.getComponent<GroundMovement>()) ||
           on(o.getComponent<BigSmallWallObstacle>());
}

}  // namespace

bool Autopilot::courseChanged() const {
    const std::vector<host::GameObject*> now = livePieces(world_, settings_.course);
    if (now.empty()) return !pieces_.empty();
    return firstPiece_.get() != now.front() || lastPiece_.get() != now.back();
}

void Autopilot::readCourse() {
    pieces_.clear();
    path_.clear();
    segment_ = 0;
    stopSeenAt_.clear();
    const std::vector<host::GameObject*> scene = livePieces(world_, settings_.course);
    // The same course again (a death brings it back piece for piece): try it another way.
    std::vector<std::string> names;
    for (host::GameObject* o : scene) names.push_back(o->name());
    retries_ = names == lastCourse_ ? retries_ + 1 : 0;
    lastCourse_ = names;
    firstPiece_ = scene.empty() ? nullptr : scene.front();
    lastPiece_ = scene.empty() ? nullptr : scene.back();
    if (scene.size() < 2) return;

    // The stored pattern names the pieces in course order; the scene holds them in the same
    // order. A pattern that does not match what stands (a course being rebuilt) gives way to
    // the scene's own names.
    std::vector<std::string> types;
    if (auto pattern = LevelInfo::getLevelPatterns(world_);
        pattern && pattern->size() == scene.size())
        for (const FloorInfo& f : *pattern) types.push_back(f.floorType);
    for (std::size_t i = 0; i < scene.size(); ++i)
        if (types.size() <= i || types[i] != scene[i]->name()) {
            types.clear();
            for (host::GameObject* o : scene) types.push_back(o->name());
            break;
        }

    for (std::size_t i = 0; i < scene.size(); ++i) {
        auto piece = std::make_unique<Piece>();
        host::GameObject& o = *scene[i];
        piece->type = types[i];
        piece->object = o;
        piece->centre = flat(o.transformPoint({0.0f, kSurfaceAbove, 0.0f}));
        piece->body = isBodyType(piece->type);
        piece->breaking = o.getComponent<BrokenGround>() != nullptr;
        if (auto* pillar = o.getComponent<host::BoxCollider>(); pillar && !pillar->isTrigger)
            piece->width = pillar->size.z * std::abs(o.lossyScale().z);
        // Every solid collider below the piece's own object is a part to keep clear of.
        std::vector<host::GameObject*> stack;
        for (std::size_t c = 0; c < o.childCount(); ++c) stack.push_back(o.child(c));
        while (!stack.empty()) {
            host::GameObject* part = stack.back();
            stack.pop_back();
            if (!part->activeInHierarchy()) continue;
            for (std::size_t c = 0; c < part->childCount(); ++c) stack.push_back(part->child(c));
            for (const auto& comp : part->components()) {
                auto* collider = dynamic_cast<host::Collider*>(comp.get());
                if (!collider || collider->isTrigger || !collider->isActiveAndEnabled()) continue;
                int mover = -1;
                for (host::GameObject* m = part; m && m != &o; m = m->parent()) {
                    if (!movesByItself(*m)) continue;
                    for (std::size_t k = 0; k < piece->movers.size(); ++k)
                        if (piece->movers[k].object.get() == m) mover = static_cast<int>(k);
                    if (mover < 0) {
                        piece->movers.push_back({host::Ref<host::GameObject>(*m), {}});
                        mover = static_cast<int>(piece->movers.size()) - 1;
                    }
                    break;
                }
                piece->parts.emplace_back(host::Ref<host::Collider>(*collider), mover);
            }
        }
        piece->timed = !piece->movers.empty();
        pieces_.push_back(std::move(piece));
    }
    // Directions of travel: a body piece runs from the piece before it to the one after.
    for (std::size_t i = 0; i < pieces_.size(); ++i) {
        Piece& p = *pieces_[i];
        const Vec3 from = i > 0 ? pieces_[i - 1]->centre : p.centre;
        const Vec3 to = i + 1 < pieces_.size() ? pieces_[i + 1]->centre : p.centre;
        Vec3 d = to - from;
        if (glm::length(d) < 1e-3f) d = Vec3{0, 0, 1};
        p.along = glm::normalize(d);
        p.across = Vec3{p.along.z, 0.0f, -p.along.x};
    }
    readStars();
    buildPath();
}

namespace {

void collectStars(host::GameObject& o, std::vector<host::GameObject*>& out) {
    if (!o.activeInHierarchy() || o.destroyPending()) return;
    if (o.getComponent<StarController>()) out.push_back(&o);
    for (std::size_t i = 0; i < o.childCount(); ++i) collectStars(*o.child(i), out);
}

}  // namespace

// Each star belongs to the body piece it stands over; the ball takes that star's lane.
void Autopilot::readStars() {
    if (!settings_.chasesStars) return;
    std::vector<host::GameObject*> stars;
    for (host::GameObject* root : world_.roots()) collectStars(*root, stars);
    for (host::GameObject* star : stars) {
        const Vec3 at = flat(star->position());
        for (auto& ptr : pieces_) {
            Piece& p = *ptr;
            const Vec3 d = at - p.centre;
            if (!p.body || std::abs(glm::dot(d, p.along)) > kHalfLength + 0.01f ||
                std::abs(glm::dot(d, p.across)) > p.width * 0.5f)
                continue;
            p.hasStar = true;
            p.starLane = std::clamp(glm::dot(d, p.across), -p.maxLane(), p.maxLane());
            p.lane = p.starLane;
            break;
        }
    }
}

// ---------------------------------------------------------------------------------------------
// 2. Motion of the moving parts
// ---------------------------------------------------------------------------------------------

namespace {

// Local transforms of a moving object for `frames` frames from now, by its behaviour's rule.
std::vector<Mat4> localTrack(const host::GameObject& o, int frames, double now, double stopSeenAt) {
    std::vector<Mat4> out;
    out.reserve(static_cast<std::size_t>(frames) + 1);
    const Vec3 p0 = o.localPosition();
    const Quat q0 = o.localRotation();
    const Vec3 s0 = o.localScale();
    auto on = [](const host::Component* c) { return c && c->isActiveAndEnabled(); };

    if (const auto* r = o.getComponent<Rotator>(); on(r)) {
        const float rate = 100.0f * r->speed * (r->isReverseRotate ? -1.0f : 1.0f);
        for (int f = 0; f <= frames; ++f)
            out.push_back(localMatrix(
                p0, q0 * glm::angleAxis(glm::radians(rate * kFrame * f), Vec3{0, 0, 1}), s0));
    } else if (const auto* g = o.getComponent<GroundRotationalMovement>(); on(g)) {
        const float rate = g->turnSpeed * (g->rotateReverse ? -1.0f : 1.0f);
        for (int f = 0; f <= frames; ++f)
            out.push_back(localMatrix(
                p0, q0 * glm::angleAxis(glm::radians(rate * kFrame * f), Vec3{0, 1, 0}), s0));
    } else if (const auto* pe = o.getComponent<Pendulum>(); on(pe)) {
        for (int f = 0; f <= frames; ++f) {
            const double phase = now + kFrame * f + static_cast<double>(pe->random) * pe->speed;
            const float angle = pe->limit * static_cast<float>(std::sin(phase));
            out.push_back(localMatrix(p0, host::eulerToQuat({0.0f, 0.0f, angle}), s0));
        }
    } else if (const auto* m = o.getComponent<GroundMovement>(); on(m)) {
        Vec3 p = p0;
        bool toTarget = m->toTarget;
        bool paused = m->isPause;
        float left = paused ? m->stopDuration - static_cast<float>(now - stopSeenAt) : 0.0f;
        for (int f = 0; f <= frames; ++f) {
            out.push_back(localMatrix(p, q0, s0));
            if (paused) {
                left -= kFrame;
                if (left <= 0.0f) paused = false;
                continue;
            }
            const Vec3 goal = toTarget ? m->targetPosition : m->startPosition;
            const float d = glm::distance(p, goal);
            if (d > GroundMovement::kArrived) {
                p = d <= m->MoveSpeed ? goal : p + (goal - p) / d * m->MoveSpeed;
            } else {
                toTarget = !toTarget;
                paused = true;
                left = m->stopDuration + kFrame;
            }
        }
    } else if (const auto* w = o.getComponent<BigSmallWallObstacle>(); on(w)) {
        Vec3 s = s0;
        bool up = w->scalingUp;
        for (int f = 0; f <= frames; ++f) {
            out.push_back(localMatrix(p0, q0, s));
            const Vec3 goal = up ? w->targetScale : w->startScale;
            s += (goal - s) * std::clamp(w->scaleSpeed * kFrame, 0.0f, 1.0f);
            if (std::abs(glm::length(goal) - glm::length(s)) <= BigSmallWallObstacle::kTurnDistance)
                up = !up;
        }
    } else {
        out.assign(static_cast<std::size_t>(frames) + 1, localMatrix(p0, q0, s0));
    }
    return out;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// 3. Clearance of a passage
// ---------------------------------------------------------------------------------------------

namespace {

// Distance from a point to a collider placed by `world` (its object's world matrix).
//
// The ball's test point is lifted by the clearance (plus a hair): parts flush with the floor
// (a push pad, a sunk bar) then never count as in the way, while anything standing above the
// floor still does; parts overhead are kept twice the clearance away.
float distanceTo(const host::Collider& c, const Mat4& world, Vec3 p) {
    if (const auto* box = dynamic_cast<const host::BoxCollider*>(&c)) {
        const Vec3 local = Vec3(glm::inverse(world) * host::Vec4(p, 1.0f));
        const Vec3 half = box->size * 0.5f;
        const Vec3 nearest = glm::clamp(local, box->center - half, box->center + half);
        return glm::distance(Vec3(world * host::Vec4(nearest, 1.0f)), p);
    }
    if (const auto* sphere = dynamic_cast<const host::SphereCollider*>(&c)) {
        const Vec3 centre = Vec3(world * host::Vec4(sphere->center, 1.0f));
        const float scale = std::max({glm::length(Vec3(world[0])), glm::length(Vec3(world[1])),
                                      glm::length(Vec3(world[2]))});
        return glm::distance(centre, p) - sphere->radius * scale;
    }
    return std::numeric_limits<float>::max();
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// 4. The path and its stages
// ---------------------------------------------------------------------------------------------

void Autopilot::buildPath() {
    path_.clear();
    segment_ = 0;
    if (pieces_.size() < 2) return;
    namespace G = Constants::GROUND_TYPE;

    auto speedOf = [&](const Piece& p) {
        if (p.breaking) return settings_.breakingSpeed;
        if (p.width < 3.0f) return settings_.narrowSpeed;
        if (!p.parts.empty()) return settings_.obstacleSpeed;
        return settings_.cruiseSpeed;
    };
    // A piece with moving parts may still have a spot by its far end that none of them ever
    // reaches (beyond a pendulum's swing, past a spinner's sweep): the ball can wait there,
    // which splits a long run of moving parts into stages that each find their window.
    const int frames = static_cast<int>(settings_.horizon * 60.0f) + 120;
    const double now = world_.time().time();
    for (auto& ptr : pieces_) {
        Piece& p = *ptr;
        p.safeEnd = false;
        if (!p.body || !p.timed || p.breaking) continue;
        std::vector<std::vector<Mat4>> tracks;
        for (const Mover& m : p.movers) {
            const host::GameObject* o = m.object.get();
            std::vector<Mat4> track;
            if (o) {
                const std::vector<Mat4> local = localTrack(*o, frames, now, now);
                const Mat4 parent = parentMatrix(*o);
                const Mat4 undo = glm::inverse(parent * local.front());
                for (const Mat4& l : local) track.push_back(parent * l * undo);
            }
            tracks.push_back(std::move(track));
        }
        bool safe = true;
        const float m = p.maxLane();
        for (float lane : {0.0f, 0.75f, -0.75f, 1.5f, -1.5f, m, -m}) {
            if (std::abs(lane) > m + 1e-4f || !safe) continue;
            const Vec3 at = p.at(kWaitNearEnd, lane) + Vec3{0, kBallRadius + 0.27f, 0};
            for (int f = 0; f <= frames && safe; f += 2)
                for (const auto& [collider, mover] : p.parts) {
                    const host::Collider* c = collider.get();
                    if (!c) continue;
                    Mat4 placed = c->gameObject().localToWorld();
                    if (mover >= 0 && !tracks[static_cast<std::size_t>(mover)].empty())
                        placed =
                            tracks[static_cast<std::size_t>(mover)][static_cast<std::size_t>(f)] *
                            placed;
                    if (distanceTo(*c, placed, at) < kBallRadius + 0.25f) {
                        safe = false;
                        break;
                    }
                }
        }
        p.safeEnd = safe;
    }
    // Pieces the ball has to time its way over, and pieces it may wait on (or by the end of).
    auto hazard = [](const Piece& p) { return p.body && (p.timed || p.breaking); };
    auto waitable = [](const Piece& p) {
        return !p.body || (!p.breaking && (!p.timed || p.safeEnd));
    };

    // Lanes of the pieces whose parts stand still: the clear lane nearest the middle.
    for (auto& ptr : pieces_) {
        Piece& p = *ptr;
        if (!p.body || p.timed || p.parts.empty() || p.hasStar) continue;
        const float m = p.maxLane();
        for (float lane : {0.0f, 0.75f, -0.75f, 1.5f, -1.5f, m, -m}) {
            if (std::abs(lane) > m + 1e-4f) continue;
            bool clear = true;
            for (float x = -3.4f; x <= 3.4f && clear; x += 0.1f) {
                const Vec3 ball =
                    p.at(x, lane) + Vec3{0, kBallRadius + settings_.clearance + 0.02f, 0};
                for (const auto& [collider, mover] : p.parts) {
                    const host::Collider* c = collider.get();
                    if (c && distanceTo(*c, c->gameObject().localToWorld(), ball) <
                                 kBallRadius + settings_.clearance) {
                        clear = false;
                        break;
                    }
                }
            }
            if (clear) {
                p.lane = lane;
                break;
            }
        }
    }

    // Holds: before each piece with moving parts (or a breaking floor) that follows a piece
    // the ball may wait on, covering the run of such pieces that starts there. A stage with a
    // breaking floor needs a run-up: its hold stands further back (before the middle of a
    // body piece, or one piece earlier when the piece before is a corner).
    struct Hold {
        Vec3 point{0.0f};
        std::size_t first = 0, last = 0;
        bool beforeMiddle = false;  // on a body piece: before its middle, not past it
    };
    std::map<std::size_t, Hold> holds;  // by the piece the ball waits on
    for (std::size_t i = 1; i < pieces_.size(); ++i) {
        const Piece& p = *pieces_[i];
        if (!hazard(p) || !waitable(*pieces_[i - 1])) continue;
        Hold h;
        h.first = i;
        h.last = i;
        // On to the next spot to wait at: a piece with parts but a safe end closes the stage.
        while (!pieces_[h.last]->safeEnd && h.last + 1 < pieces_.size() &&
               hazard(*pieces_[h.last + 1]))
            ++h.last;
        bool breaking = false;
        for (std::size_t k = h.first; k <= h.last; ++k) breaking = breaking || pieces_[k]->breaking;
        std::size_t at = i - 1;
        if (breaking && !pieces_[at]->body && at > 0 && waitable(*pieces_[at - 1]) &&
            !pieces_[at - 1]->timed && holds.count(at - 1) == 0)
            --at;
        const Piece& w = *pieces_[at];
        h.beforeMiddle = breaking && w.body && !w.timed;
        h.point =
            !w.body
                ? w.centre
                : w.at(h.beforeMiddle ? -1.5f : (w.timed ? kWaitNearEnd : kHoldPastMiddle), w.lane);
        holds[at] = h;
    }
    auto holdPoint = [&](const Hold& h, float limit, float pass, std::size_t piece) {
        Waypoint w;
        w.point = h.point;
        w.limit = limit;
        w.pass = 0.0f;
        w.clearedPass = pass;
        w.piece = static_cast<int>(piece);
        w.hold = true;
        w.cleared = false;
        w.stageFirst = h.first;
        w.stageLast = h.last;
        return w;
    };

    for (std::size_t i = 0; i < pieces_.size(); ++i) {
        const Piece& p = *pieces_[i];
        const int index = static_cast<int>(i);
        const auto hold = holds.find(i);
        if (!p.body) {
            const float v = i == 0 || p.type == G::FINISH_GROUND ? settings_.cruiseSpeed
                                                                 : settings_.cornerSpeed;
            path_.push_back(hold != holds.end() ? holdPoint(hold->second, v, v, i)
                                                : Waypoint{p.centre, v, v, index});
            continue;
        }
        const float v = speedOf(p);
        path_.push_back({p.at(-kLaneEnds, p.lane), v, v, index});
        if (hold != holds.end() && hold->second.beforeMiddle)
            path_.push_back(holdPoint(hold->second, v, v, i));
        if (hold != holds.end() && !hold->second.beforeMiddle)
            path_.push_back(holdPoint(hold->second, v, v, i));  // in place of the exit
        else
            path_.push_back({p.at(kLaneEnds, p.lane), v, v, index});
    }
}

// Whether the stage behind hold `holdIndex` is clear for a ball leaving now from where it
// is; when it is, the stage's lanes are set.
bool Autopilot::planStage(std::size_t holdIndex) {
    Waypoint& hold = path_[holdIndex];
    host::GameObject* ball = world_.find(Constants::PLAYER);
    if (!ball) return false;
    const Vec3 position = flat(ball->position());
    const auto* body = ball->getComponent<host::RigidBody>();
    float v0 = body ? glm::length(flat(body->velocity())) : 0.0f;
    float turnRound = 0.0f;  // seconds a ball drifting back needs to come to a stop
    if (settings_.stopsRoughly && body && segment_ + 1 < path_.size()) {
        Vec3 ahead = flat(path_[segment_ + 1].point) - position;
        if (glm::length(ahead) < 0.3f && segment_ + 2 < path_.size())
            ahead = flat(path_[segment_ + 2].point) - position;
        if (glm::length(ahead) > 1e-3f) {
            const float along = glm::dot(flat(body->velocity()), glm::normalize(ahead));
            v0 = std::max(0.0f, along);
            turnRound = std::max(0.0f, -along) / 12.0f;  // the look-ahead's own acceleration
        }
    }

    const int frames = static_cast<int>(settings_.horizon * 60.0f);
    const double now = world_.time().time();
    for (std::size_t i = hold.stageFirst; i <= hold.stageLast; ++i) {
        for (Mover& m : pieces_[i]->movers) {
            m.track.clear();
            host::GameObject* o = m.object.get();
            if (!o) continue;
            const auto seen = stopSeenAt_.find(o);
            const std::vector<Mat4> local =
                localTrack(*o, frames, now, seen != stopSeenAt_.end() ? seen->second : now);
            const Mat4 parent = parentMatrix(*o);
            const Mat4 undo = glm::inverse(parent * local.front());
            m.track.reserve(local.size());
            for (const Mat4& l : local) m.track.push_back(parent * l * undo);
        }
    }

    // The stage's entry: the first waypoint of its first piece.
    std::size_t entry = holdIndex + 1;
    while (entry < path_.size() && path_[entry].piece != static_cast<int>(hold.stageFirst)) ++entry;
    if (entry >= path_.size()) return false;

    // One try at a steady speed over the stage's pieces (a breaking floor always fast) and a
    // clearance; fills `lanes` when the whole stage is clear.
    std::vector<float> lanes;
    auto attempt = [&](float stageSpeed, float clearance) {
        lanes.clear();
        // Time along the path: the ball speeds up at a steady rate to each stretch's speed
        // and slows to each point's passing speed.
        const float accel = 12.0f;
        float t = turnRound;
        float v = v0;
        auto advance = [&](float distance, float target) {
            for (float d = 0.0f; d < distance; d += 0.05f) {
                v = std::min(target, std::sqrt(v * v + 2.0f * accel * 0.05f));
                t += 0.05f / std::max(v, 0.5f);
            }
        };
        Vec3 from = position;
        for (std::size_t k = segment_ + 1; k <= entry; ++k) {
            advance(glm::distance(from, path_[k].point), path_[k].limit);
            from = path_[k].point;
            if (k < entry) v = std::min(v, path_[k].hold ? path_[k].clearedPass : path_[k].pass);
        }
        // From the lane's entry point back to 0.4 before the seam.
        t = std::max(0.0f, t - (kHalfLength + 0.4f - kLaneEnds) / std::max(v, 0.5f));
        float lane = pieces_[static_cast<std::size_t>(hold.piece)]->lane;
        for (std::size_t i = hold.stageFirst; i <= hold.stageLast; ++i) {
            Piece& p = *pieces_[i];
            const float target = p.breaking ? settings_.breakingSpeed : stageSpeed;
            const float tEnter = t;
            const float speed = std::max(std::min(v, target), 0.5f);
            const float m = p.maxLane();
            // A floor without parts (a breaking one) is crossed down its middle, lined up for
            // whatever narrow floor may follow.
            if (p.parts.empty()) {
                lane = p.hasStar ? p.starLane : 0.0f;
                lanes.push_back(lane);
                advance(2.0f * kHalfLength, target);
                continue;
            }
            bool found = false;
            // The lanes nearest the one the ball is in first: a wide change of lane at a seam
            // is where a ball overshoots.
            std::vector<float> order{0.0f, 0.75f, -0.75f, 1.5f, -1.5f, m, -m};
            if (p.hasStar) order = {p.starLane};
            std::stable_sort(order.begin(), order.end(), [lane](float a, float b) {
                return std::abs(a - lane) < std::abs(b - lane);
            });
            for (float l : order) {
                if (std::abs(l) > m + 1e-4f) continue;
                bool clear = true;
                for (float x = -kHalfLength - 0.4f; x <= kHalfLength + 0.4f && clear;
                     x += speed * kFrame) {
                    const float when = tEnter + (x + kHalfLength + 0.4f) / speed;
                    const int f = std::min(frames, static_cast<int>(std::lround(when * 60.0f)));
                    const Vec3 at = p.at(x, l) + Vec3{0, kBallRadius + clearance + 0.02f, 0};
                    for (const auto& [collider, mover] : p.parts) {
                        const host::Collider* c = collider.get();
                        if (!c) continue;
                        Mat4 placed = c->gameObject().localToWorld();
                        if (mover >= 0) {
                            const Mover& mv = p.movers[static_cast<std::size_t>(mover)];
                            if (!mv.track.empty())
                                placed = mv.track[static_cast<std::size_t>(std::min<int>(
                                             f, static_cast<int>(mv.track.size()) - 1))] *
                                         placed;
                        }
                        if (distanceTo(*c, placed, at) < kBallRadius + clearance) {
                            clear = false;
                            break;
                        }
                    }
                }
                if (clear) {
                    lane = l;
                    found = true;
                    break;
                }
            }
            if (!found) return false;
            lanes.push_back(lane);
            advance(2.0f * kHalfLength, target);
            if (t > settings_.horizon) {
                if (!settings_.goesPastHorizon) return false;
                // The rest of the stage lies beyond what this player looks at: taken as clear,
                // in the lane the ball is in.
                while (lanes.size() < hold.stageLast - hold.stageFirst + 1)
                    lanes.push_back(lanes.back());
                return true;
            }
        }
        return true;
    };

    // The usual speed first, then slower and faster ones: parts that move in step (pendulums
    // swing together, walls grow together) let a ball through at one speed and not another.
    // After a long wait the ball accepts a closer shave.
    const float waited = hold.waitingSince >= 0.0 ? static_cast<float>(now - hold.waitingSince) : 0;
    // Each retry of the same course keeps a wider berth and starts from another speed.
    const float clearance =
        waited > 20.0f ? 0.08f : settings_.clearance + 0.1f * std::min(retries_, 3);
    std::vector<float> speeds{settings_.obstacleSpeed, 9.0f, 5.0f, 11.0f, 4.0f};
    // A stage with a breaking floor is run fast all the way: a ball slowed by a part just
    // before the floor is still on it when it goes.
    for (std::size_t i = hold.stageFirst; i <= hold.stageLast; ++i)
        if (pieces_[i]->breaking) speeds = {11.0f, 9.0f};
    std::rotate(speeds.begin(), speeds.begin() + retries_ % static_cast<int>(speeds.size()),
                speeds.end());
    float chosen = 0.0f;
    for (float speed : speeds) {
        if (attempt(speed, clearance)) {
            chosen = speed;
            break;
        }
    }
    if (chosen <= 0.0f) return false;

    // Clear all the way: the lanes and the speed go into the path.
    for (std::size_t i = hold.stageFirst; i <= hold.stageLast; ++i) {
        Piece& p = *pieces_[i];
        p.lane = lanes[i - hold.stageFirst];
        for (Waypoint& w : path_)
            if (w.piece == static_cast<int>(i) && !w.hold) {
                const float x = glm::dot(w.point - p.centre, p.along) < 0 ? -kLaneEnds : kLaneEnds;
                w.point = p.at(x, p.lane);
                if (!p.breaking) w.limit = w.pass = chosen;
            } else if (w.piece == static_cast<int>(i) && p.safeEnd) {
                // The wait by this piece's end, in the lane the ball comes by (safe in any).
                w.point = p.at(kWaitNearEnd, p.lane);
                w.limit = chosen;
            }
    }
    return true;
}

// ---------------------------------------------------------------------------------------------
// 5. Steering
// ---------------------------------------------------------------------------------------------

host::Vec2 Autopilot::steer() {
    wanted_ = host::Vec2{0.0f};
    if (courseChanged() || pieces_.empty()) readCourse();
    if (path_.size() < 2) {
        phase_ = Phase::NoCourse;
        return {0.0f, 0.0f};
    }
    host::GameObject* ball = world_.find(Constants::PLAYER);
    if (!ball) {
        phase_ = Phase::NoCourse;
        return {0.0f, 0.0f};
    }
    // Shuttles: when each began its current stop.
    const double now = world_.time().time();
    for (const auto& piece : pieces_)
        for (const Mover& m : piece->movers)
            if (const host::GameObject* o = m.object.get())
                if (const auto* g = o->getComponent<GroundMovement>()) {
                    auto it = stopSeenAt_.find(o);
                    if (!g->isPause)
                        stopSeenAt_.erase(o);
                    else if (it == stopSeenAt_.end())
                        stopSeenAt_.emplace(o, now);
                }
    const auto* body = ball->getComponent<host::RigidBody>();
    return follow(ball->position(), body ? body->velocity() : Vec3{0.0f});
}

host::Vec2 Autopilot::follow(Vec3 position, Vec3 velocity) {
    const Vec3 p = flat(position);
    const Vec3 v = flat(velocity);

    // Move on along the path while the ball is past the end of its segment.
    while (segment_ + 1 < path_.size()) {
        const Waypoint& end = path_[segment_ + 1];
        if (end.hold && !end.cleared) break;
        const Vec3 a = path_[segment_].point;
        const Vec3 b = end.point;
        const Vec3 ab = b - a;
        const float len2 = glm::dot(ab, ab);
        const float u = len2 > 1e-6f ? glm::dot(p - a, ab) / len2 : 1.0f;
        if (u < 1.0f && glm::distance(p, b) > 0.3f) break;
        ++segment_;
    }
    if (segment_ + 1 >= path_.size()) {
        phase_ = Phase::Finishing;
        const Vec3 to = path_.back().point - p;
        const Vec3 want =
            glm::length(to) > 1e-3f ? glm::normalize(to) * settings_.cornerSpeed : Vec3{0.0f};
        wanted_ = {want.x, want.z};
        const Vec3 e = (want - v) * settings_.gain;
        return {std::clamp(e.x, -1.0f, 1.0f), std::clamp(e.z, -1.0f, 1.0f)};
    }

    // A hold ahead: try to clear its stage (from afar too, so the ball need not stop).
    Waypoint& next = path_[segment_ + 1];
    phase_ = Phase::Rolling;
    if (next.hold && !next.cleared) {
        const float away = glm::distance(p, next.point);
        if (away < 1.0f && next.waitingSince < 0.0) next.waitingSince = world_.time().time();
        // Past moving parts the ball leaves from a standstill at the hold, where the
        // look-ahead's timing is surest.
        bool moving = false, breaking = false;
        for (std::size_t i = next.stageFirst; i <= next.stageLast; ++i) {
            moving = moving || pieces_[i]->timed;
            breaking = breaking || pieces_[i]->breaking;
        }
        // A breaking floor wants a run-up: that stage is taken on the run as well.
        moving = moving && !breaking;
        const float near = settings_.stopsRoughly ? 1.2f : 0.6f;
        const float slow = settings_.stopsRoughly ? 2.5f : 1.5f;
        const bool ready = moving ? away < near && glm::length(v) < slow : away < 6.0f;
        // The look-ahead every third frame: the windows it looks for last far longer.
        if (ready && next.tries++ % 3 == 0 && planStage(segment_ + 1)) {
            next.cleared = true;
            next.pass = next.clearedPass;
        } else if (away < 1.0f) {
            phase_ = Phase::Waiting;
        }
    }

    // The point to head for: a little ahead on the path, never past a hold still closed.
    const float speedNow = glm::length(v);
    float ahead = settings_.aimAhead + settings_.aimAheadSeconds * speedNow;
    const Vec3 a = path_[segment_].point;
    const Vec3 b = path_[segment_ + 1].point;
    const Vec3 ab = b - a;
    const float len = glm::length(ab);
    const float u = len > 1e-4f ? std::clamp(glm::dot(p - a, ab) / (len * len), 0.0f, 1.0f) : 1.0f;
    Vec3 target = a + ab * u;
    float leftOnSegment = len * (1.0f - u);
    std::size_t k = segment_ + 1;
    while (true) {
        if (ahead <= leftOnSegment || k + 1 >= path_.size() ||
            (path_[k].hold && !path_[k].cleared)) {
            const Vec3 to = path_[k].point - target;
            const float l = glm::length(to);
            target += l > 1e-5f ? to / l * std::min(ahead, l) : Vec3{0.0f};
            break;
        }
        ahead -= leftOnSegment;
        target = path_[k].point;
        leftOnSegment = glm::distance(path_[k].point, path_[k + 1].point);
        ++k;
    }

    // Speed: the segment's own, less what is needed to slow down for what comes.
    float want = path_[segment_ + 1].limit;
    float distance = glm::distance(p, path_[segment_ + 1].point);
    for (std::size_t j = segment_ + 1; j < path_.size() && distance < 40.0f; ++j) {
        const float pass = (path_[j].hold && !path_[j].cleared) ? 0.0f : path_[j].pass;
        want = std::min(want, std::sqrt(pass * pass + 2.0f * settings_.brake * distance));
        if (path_[j].hold && !path_[j].cleared) {
            want = std::min(want, 3.0f * distance);
            break;
        }
        if (j + 1 < path_.size()) distance += glm::distance(path_[j].point, path_[j + 1].point);
    }
    const Vec3 to = target - p;
    const float toLength = glm::length(to);
    const Vec3 wanted = toLength > 1e-4f ? to / toLength * want : Vec3{0.0f};
    wanted_ = {wanted.x, wanted.z};
    const Vec3 e = (wanted - v) * settings_.gain;
    return {std::clamp(e.x, -1.0f, 1.0f), std::clamp(e.z, -1.0f, 1.0f)};
}

}  // namespace bot
