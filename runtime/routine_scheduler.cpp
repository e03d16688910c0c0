/*
 * Runs coroutine routines on behalf of components, one entry per routine. `start` records an entry
 * and runs it at once; `resumeAll` then walks the entries on each call, stops those whose owner is
 * no longer live, counts down waits and hands the ready ones to `resume`. The shared `state` moves
 * from Running to Done or Stopped, and that change is what the walks test. Finished entries stay
 * in the list until `sweep` erases them, which happens only when `busy_` is back at 0.
 */
#include "runtime/routine_scheduler.h"

#include "host/game_object.h"

#include <algorithm>
#include <exception>
#include <string>

namespace runtime {

namespace {

// Waits are summed frame times; a little slack keeps 60 frames of 1/60 s equal to 1 second.
constexpr float kWaitEpsilon = 1e-5f;

std::string describe(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "unknown exception";
    }
}

}  // namespace

RoutineScheduler::~RoutineScheduler() { entries_.clear(); }

bool RoutineScheduler::ownerLive(const Entry& e) {
    host::Component* c = e.owner.get();
    return c && !c->internal().destroyed && c->gameObject().activeInHierarchy();
}

host::RoutineStatus RoutineScheduler::start(host::Component& owner, host::Routine routine,
                                            std::uint64_t frame) {
    if (!routine.valid()) return host::RoutineStatus{};
    auto state = std::make_shared<host::RoutineState>(host::RoutineState::Running);
    // A routine refused here is never resumed: its caller gets a status that already reads
    // Stopped, and no entry is made.
    if (owner.internal().destroyed || !owner.gameObject().activeInHierarchy()) {
        log_.warning("routine not started: '" + owner.gameObject().path() + "' is inactive");
        *state = host::RoutineState::Stopped;
        return host::RoutineStatus{state};
    }
    auto entry = std::make_unique<Entry>();
    entry->owner = &owner;
    entry->routine = std::move(routine);
    entry->state = state;
    Entry& e = *entry;
    entries_.push_back(std::move(entry));
    resume(e, frame);
    // The routine may have finished inside its first `resume`, so its entry can be erased here;
    // the status is built from the local `state`, not from `e`.
    if (busy_ == 0) sweep();
    return host::RoutineStatus{state};
}

void RoutineScheduler::resume(Entry& e, std::uint64_t frame) {
    ++busy_;
    e.resuming = true;
    e.routine.handle().resume();
    e.resuming = false;
    --busy_;
    if (*e.state == host::RoutineState::Stopped) {
        e.routine = host::Routine{};  // stopped from inside itself: safe to drop now
        return;
    }
    auto h = e.routine.handle();
    if (h.done()) {
        // The error lives in the promise, inside the coroutine frame, so it is logged before the
        // routine is dropped below.
        if (h.promise().error) {
            const std::string where = e.owner ? " in '" + e.owner->gameObject().path() + "'" : "";
            log_.error("routine failed" + where + ": " + describe(h.promise().error));
        }
        *e.state = host::RoutineState::Done;
        e.routine = host::Routine{};
        return;
    }
    e.suspendedInFrame = frame;
}

void RoutineScheduler::resumeAll(float deltaTime, float unscaledDeltaTime, std::uint64_t frame) {
    ++busy_;
    // Routines started during this walk were already run up to their first wait.
    const std::size_t n = entries_.size();
    for (std::size_t i = 0; i < n; ++i) {
        Entry& e = *entries_[i];
        if (*e.state != host::RoutineState::Running || e.resuming) continue;
        if (!ownerLive(e)) {
            stop(e);
            continue;
        }
        // Tested before the wait is touched: a routine suspended in frame 7 is skipped by a walk
        // for frame 7 without losing any time, and first counts down in frame 8.
        if (e.suspendedInFrame >= frame) continue;
        host::RoutineWait& wait = e.routine.handle().promise().wait;
        switch (wait.kind) {
            case host::RoutineWait::Kind::NextFrame: break;
            case host::RoutineWait::Kind::Seconds:
                // A wait of 0.5 s with frames of 0.2 s goes to 0.3, 0.1, then -0.1, so the third
                // frame resumes the routine.
                wait.remaining -= deltaTime;
                if (wait.remaining > kWaitEpsilon) continue;
                break;
            case host::RoutineWait::Kind::SecondsUnscaled:
                wait.remaining -= unscaledDeltaTime;
                if (wait.remaining > kWaitEpsilon) continue;
                break;
        }
        resume(e, frame);
    }
    --busy_;
    if (busy_ == 0) sweep();
}

void RoutineScheduler::stop(Entry& e) {
    if (*e.state != host::RoutineState::Running) return;
    *e.state = host::RoutineState::Stopped;
    // Destroying the frame runs the destructors of the routine's locals; a routine that is
    // executing right now is dropped once it suspends (see resume).
    if (!e.resuming) e.routine = host::Routine{};
}

void RoutineScheduler::stopOwnedBy(const host::Component& owner) {
    // Dropping a routine runs destructors that may call back into the scheduler; the raised count
    // keeps such a call from erasing entries under this loop, and re-reading the size covers
    // entries added meanwhile.
    ++busy_;
    for (std::size_t i = 0; i < entries_.size(); ++i)
        if (entries_[i]->owner.get() == &owner) stop(*entries_[i]);
    --busy_;
    if (busy_ == 0) sweep();
}

void RoutineScheduler::stopOrphans() {
    ++busy_;
    for (std::size_t i = 0; i < entries_.size(); ++i)
        if (*entries_[i]->state == host::RoutineState::Running && !ownerLive(*entries_[i]))
            stop(*entries_[i]);
    --busy_;
    if (busy_ == 0) sweep();
}

void RoutineScheduler::stopAll() {
    ++busy_;
    for (std::size_t i = 0; i < entries_.size(); ++i) stop(*entries_[i]);
    --busy_;
    if (busy_ == 0) sweep();
}

std::size_t RoutineScheduler::runningCount() const {
    return static_cast<std::size_t>(
        std::count_if(entries_.begin(), entries_.end(),
                      [](const auto& e) { return *e->state == host::RoutineState::Running; }));
}

void RoutineScheduler::sweep() {
    // An entry still marked `resuming` is kept even when stopped, since `resume` goes on using it
    // after the coroutine suspends.
    entries_.erase(
        std::remove_if(
            entries_.begin(), entries_.end(),
            [](const auto& e) { return *e->state != host::RoutineState::Running && !e->resuming; }),
        entries_.end());
}

}  // namespace runtime
