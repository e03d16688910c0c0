// The routine scheduler: owns every running routine of the world and resumes them once per
// frame, after `update`.
//
// Hazards it guards against:
//  - a routine may start or stop routines (its own included) while it runs: entries live on
//    the heap and are only removed when no resume is in progress, and a routine stopped while
//    it runs has its frame destroyed after it suspends, never under its own feet;
//  - a routine started during frame N (or between frames N and N+1) is first resumed in frame
//    N+1, so `nextFrame` always means the next frame and a wait counts only later frames.
#pragma once

#include "host/component.h"
#include "host/log.h"
#include "host/routine.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace runtime {

class RoutineScheduler {
public:
    explicit RoutineScheduler(host::Log& log) : log_(log) {}
    ~RoutineScheduler();
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    // Runs the routine at once up to its first wait; `frame` is the current frame number.
    host::RoutineStatus start(host::Component& owner, host::Routine routine, std::uint64_t frame);

    // Resumes every routine whose wait is over. Scaled waits count `deltaTime`, unscaled
    // waits `unscaledDeltaTime`.
    void resumeAll(float deltaTime, float unscaledDeltaTime, std::uint64_t frame);

    void stopOwnedBy(const host::Component& owner);
    // Stops routines whose owner is gone, destroyed, or no longer on an active object.
    void stopOrphans();
    void stopAll();

    std::size_t runningCount() const;

private:
    struct Entry {
        host::Ref<host::Component> owner;
        host::Routine routine;
        std::shared_ptr<host::RoutineState> state;
        std::uint64_t suspendedInFrame = 0;
        bool resuming = false;
    };

    void resume(Entry& e, std::uint64_t frame);
    void stop(Entry& e);
    void sweep();
    static bool ownerLive(const Entry& e);

    host::Log& log_;
    std::vector<std::unique_ptr<Entry>> entries_;
    int busy_ = 0;  // > 0 while a resume runs or the list is walked: no removals then
};

}  // namespace runtime
