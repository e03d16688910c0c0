// Routines: C++20 coroutines owned by a component, resumed once per frame after `update`.
//
//   host::Routine blink() {
//       while (true) { co_await host::waitSeconds(0.5f); toggle(); }
//   }
//   startRoutine(blink());
//
// A routine stops when its component's object becomes inactive in the hierarchy or is
// destroyed. `waitSeconds` counts scaled game time, so it stands still at time scale 0;
// `nextFrame` always resumes on the next frame.
#pragma once

#if __has_include(<coroutine>)
#include <coroutine>
#else
// The browser build's compiler (emscripten 3.1.6) keeps them under std::experimental.
#include <experimental/coroutine>
#endif
#include <exception>
#include <memory>
#include <utility>

namespace host {

namespace coro {
#if __has_include(<coroutine>)
using std::coroutine_handle;
using std::suspend_always;
#else
using std::experimental::coroutine_handle;
using std::experimental::suspend_always;
#endif
}  // namespace coro

enum class RoutineState { Running, Done, Stopped };

// What a routine is suspended on; the runtime's scheduler reads it each frame.
struct RoutineWait {
    enum class Kind { NextFrame, Seconds, SecondsUnscaled } kind = Kind::NextFrame;
    float remaining = 0.0f;
};

class Routine {
public:
    struct promise_type {
        RoutineWait wait;
        std::exception_ptr error;

        Routine get_return_object() {
            return Routine{coro::coroutine_handle<promise_type>::from_promise(*this)};
        }
        coro::suspend_always initial_suspend() noexcept { return {}; }
        coro::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
    };
    using Handle = coro::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            destroy();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { destroy(); }

    Handle handle() const { return handle_; }
    bool valid() const { return static_cast<bool>(handle_); }

private:
    void destroy() {
        if (handle_) handle_.destroy();
        handle_ = {};
    }
    Handle handle_;
};

struct NextFrameAwaiter {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept {
        h.promise().wait = {RoutineWait::Kind::NextFrame, 0.0f};
    }
    void await_resume() const noexcept {}
};

struct WaitSecondsAwaiter {
    float seconds;
    bool unscaled = false;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept {
        h.promise().wait = {
            unscaled ? RoutineWait::Kind::SecondsUnscaled : RoutineWait::Kind::Seconds, seconds};
    }
    void await_resume() const noexcept {}
};

inline NextFrameAwaiter nextFrame() { return {}; }
inline WaitSecondsAwaiter waitSeconds(float seconds) { return {seconds, false}; }
inline WaitSecondsAwaiter waitSecondsUnscaled(float seconds) { return {seconds, true}; }

// Shared view of a running routine's state, kept by whoever started it.
class RoutineStatus {
public:
    RoutineStatus() = default;
    explicit RoutineStatus(std::shared_ptr<RoutineState> s) : state_(std::move(s)) {}
    RoutineState state() const { return state_ ? *state_ : RoutineState::Done; }
    bool running() const { return state() == RoutineState::Running; }

private:
    std::shared_ptr<RoutineState> state_;
};

}  // namespace host
