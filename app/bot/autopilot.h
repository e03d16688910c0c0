// Autopilot: steers the ball along the current course through the joystick alone, as a
// careful player would.
//
// It reads the course from the stored level pattern and the pieces standing in the scene
// under "dynamicLevel", lays a path from piece to piece (the middle of corners, a lane across
// each body piece), and each frame turns the gap between the ball's velocity and the wanted
// one into a joystick deflection. Before a stretch with moving parts it waits at a safe spot
// until its look-ahead says a lane is clear all the way through: the look-ahead runs each
// moving part's own rule forward in time (spinners, turning walls, pendulums, shuttles,
// growing walls) and tests the ball's passage against the parts' colliders. Parts whose
// behaviour is switched off are taken as standing still.
//
// The autopilot never moves the ball or the parts itself; it only chooses the joystick.
#pragma once

#include "host/game_object.h"
#include "host/math.h"
#include "host/slot.h"
#include "host/world.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace bot {

class Autopilot {
public:
    struct Settings {
        float cruiseSpeed = 10.0f;    // plain floors
        float obstacleSpeed = 6.5f;   // floors with parts to pass
        float narrowSpeed = 6.0f;     // floors under 3 wide
        float cornerSpeed = 6.0f;     // at the middle of a corner
        float breakingSpeed = 12.0f;  // over a floor that falls away
        float brake = 11.0f;          // deceleration planned for, units per second squared
        float clearance = 0.2f;       // kept between the ball and any part
        float horizon = 8.0f;         // seconds of look-ahead for a passage
        // The point on the path the ball heads for lies this far ahead: a base distance and
        // seconds at the speed it has (a longer look ahead steers more calmly).
        float aimAhead = 1.0f;
        float aimAheadSeconds = 0.1f;
        // The object whose children are the course's pieces, in course order.
        std::string course = "dynamicLevel";
        // How hard a gap between the ball's velocity and the wanted one is steered out
        // (joystick per unit of speed); a slow hand needs a gentler touch to stay steady.
        float gain = 0.8f;
        // Past its look-ahead the autopilot takes a passage as clear (a player who looks only
        // a moment ahead and goes), instead of waiting for one it can see through whole.
        bool goesPastHorizon = false;
        // Goes out of its way for the stars; a player who plays safe keeps to its own line
        // and takes only the stars that lie on it.
        bool chasesStars = true;
        // A player's hands cannot stop the ball dead on a spot (a key held for a correction
        // pushes it on a little, then back): the wait before moving parts ends once the ball
        // is near the spot and slow, and the look-ahead times the passage from the ball's
        // speed towards the stage (a ball drifting back first has to turn round).
        bool stopsRoughly = false;
    };

    explicit Autopilot(host::World& world);
    Autopilot(host::World& world, Settings settings);
    ~Autopilot();
    Autopilot(const Autopilot&) = delete;
    Autopilot& operator=(const Autopilot&) = delete;

    // The joystick for the coming frame. Reads the scene; re-plans when the course changed.
    host::Vec2 steer();

    // The ground velocity (x, z) the last steer() aimed for: what the stick it gave works
    // towards (zero when there is no course or ball).
    host::Vec2 wantedVelocity() const { return wanted_; }

    // What the autopilot is doing, for the driver's log and tests.
    enum class Phase { NoCourse, Rolling, Waiting, Finishing };
    Phase phase() const { return phase_; }
    // Number of pieces of the course in use (0 before the first one is read).
    std::size_t pieceCount() const;
    // Ground type of the piece the ball is over (empty when none).
    std::string currentPieceType() const;
    // Its place in the course, from 0 (the start); -1 when none.
    int currentPieceIndex() const;

private:
    struct Piece;
    struct Waypoint;
    struct Mover;

    bool courseChanged() const;
    void readCourse();
    void readStars();
    void buildPath();
    bool planStage(std::size_t holdIndex);
    host::Vec2 follow(host::Vec3 position, host::Vec3 velocity);

    host::World& world_;
    Settings settings_;
    std::vector<std::unique_ptr<Piece>> pieces_;
    std::vector<Waypoint> path_;
    std::size_t segment_ = 0;
    Phase phase_ = Phase::NoCourse;
    host::Vec2 wanted_{0.0f};
    host::Ref<host::GameObject> firstPiece_;
    host::Ref<host::GameObject> lastPiece_;
    // The last course read, and how many times in a row it came back.
    std::vector<std::string> lastCourse_;
    int retries_ = 0;
    // When each shuttle was last seen to begin a stop, by the shuttle's object.
    std::map<const host::GameObject*, double> stopSeenAt_;
};

}  // namespace bot
