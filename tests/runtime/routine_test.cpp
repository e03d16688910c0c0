// Routines: when they resume, how time scale affects their waits, and when they stop.
#include "engine_fixture.h"

#include <stdexcept>

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// Sets a flag when the routine's frame is destroyed (its locals go).
struct DropFlag {
    bool* dropped;
    ~DropFlag() { *dropped = true; }
};

class Owner : public host::Component {
public:
    host::Routine frames(int* counter) {
        while (true) {
            ++*counter;
            co_await host::nextFrame();
        }
    }
    host::Routine waitThen(float seconds, bool unscaled, int* steps) {
        ++*steps;  // runs at once, up to the wait
        co_await (unscaled ? host::waitSecondsUnscaled(seconds) : host::waitSeconds(seconds));
        ++*steps;
    }
    host::Routine guarded(bool* dropped) {
        DropFlag flag{dropped};
        while (true) co_await host::nextFrame();
    }
    host::Routine throws() {
        co_await host::nextFrame();
        throw std::runtime_error("no level file");
    }
    host::Routine deactivatesItself(int* after) {
        co_await host::nextFrame();
        gameObject().setActive(false);
        ++*after;  // still runs: the routine stops at its next wait
        co_await host::nextFrame();
        ++*after;
    }
};

struct RoutineWorld : testing_support::TestWorld {
    Owner& owner = engine.createObject("Owner").addComponent<Owner>();
};

class RoutineTest : public ::testing::Test, public RoutineWorld {};

TEST_F(RoutineTest, RunsAtOnceUpToTheFirstWaitThenOncePerFrame) {
    int count = 0;
    auto status = owner.startRoutine(owner.frames(&count));
    EXPECT_EQ(count, 1);
    EXPECT_TRUE(status.running());
    frames(3);
    EXPECT_EQ(count, 4);
}

TEST_F(RoutineTest, StartedDuringAFrameFirstResumesInTheNext) {
    int count = 0;
    auto& trigger = engine.createObject("T").addComponent<testing_support::Recorder>(journal, "t");
    trigger.onUpdate = [&] {
        trigger.onUpdate = nullptr;
        owner.startRoutine(owner.frames(&count));
    };
    frames(1);
    EXPECT_EQ(count, 1);
    frames(1);
    EXPECT_EQ(count, 2);
}

TEST_F(RoutineTest, WaitsCountScaledOrUnscaledTime) {
    struct Case {
        float timeScale;
        bool unscaled;
        int framesToWait;  // of 1/60 s for a one-second wait; 0: never within 600 frames
    };
    for (const Case& c : {Case{1.0f, false, 60}, Case{0.5f, false, 120}, Case{0.0f, false, 0},
                          Case{0.0f, true, 60}, Case{2.0f, true, 60}}) {
        engine.time().setTimeScale(c.timeScale);
        int steps = 0;
        auto status = owner.startRoutine(owner.waitThen(1.0f, c.unscaled, &steps));
        int waited = 0;
        while (steps < 2 && waited < 600) {
            frames(1);
            ++waited;
        }
        const std::string label =
            "scale " + std::to_string(c.timeScale) + (c.unscaled ? " unscaled" : " scaled");
        if (c.framesToWait == 0) {
            EXPECT_EQ(steps, 1) << label;
            EXPECT_TRUE(status.running()) << label;
            owner.stopAllRoutines();
        } else {
            EXPECT_EQ(waited, c.framesToWait) << label;
            EXPECT_EQ(status.state(), host::RoutineState::Done) << label;
        }
    }
}

TEST_F(RoutineTest, FrameWaitsGoOnAtTimeScaleZero) {
    engine.time().setTimeScale(0.0f);
    int count = 0;
    owner.startRoutine(owner.frames(&count));
    frames(5);
    EXPECT_EQ(count, 6);
}

TEST_F(RoutineTest, StopsWhenTheObjectGoesInactiveOrIsDestroyedOrOnRequest) {
    struct Case {
        const char* what;
        std::function<void(RoutineWorld&)> stop;
    };
    const Case cases[] = {
        {"own object off", [](RoutineWorld& t) { t.owner.gameObject().setActive(false); }},
        {"parent off",
         [](RoutineWorld& t) {
             auto& parent = t.engine.createObject("Parent");
             t.owner.gameObject().setParent(&parent);
             parent.setActive(false);
         }},
        {"destroyed",
         [](RoutineWorld& t) {
             t.engine.destroy(t.owner.gameObject());
             t.frames(1);
         }},
        {"stopAllRoutines", [](RoutineWorld& t) { t.owner.stopAllRoutines(); }},
    };
    for (const Case& c : cases) {
        RoutineWorld t;
        bool dropped = false;
        auto status = t.owner.startRoutine(t.owner.guarded(&dropped));
        t.frames(2);
        ASSERT_TRUE(status.running()) << c.what;
        c.stop(t);
        EXPECT_EQ(status.state(), host::RoutineState::Stopped) << c.what;
        EXPECT_TRUE(dropped) << c.what;  // locals are released at once
    }
}

TEST_F(RoutineTest, DisablingTheComponentAloneKeepsItsRoutinesRunning) {
    int count = 0;
    auto status = owner.startRoutine(owner.frames(&count));
    owner.setEnabled(false);
    frames(2);
    EXPECT_TRUE(status.running());
    EXPECT_EQ(count, 3);
}

TEST_F(RoutineTest, DoesNotStartOnAnInactiveObject) {
    owner.gameObject().setActive(false);
    int count = 0;
    auto status = owner.startRoutine(owner.frames(&count));
    EXPECT_EQ(count, 0);
    EXPECT_EQ(status.state(), host::RoutineState::Stopped);
    EXPECT_TRUE(log->contains("warning: routine not started: 'Owner' is inactive"));
}

TEST_F(RoutineTest, ExceptionIsLoggedAndTheRoutineEndsDone) {
    auto status = owner.startRoutine(owner.throws());
    frames(1);
    EXPECT_EQ(status.state(), host::RoutineState::Done);
    EXPECT_TRUE(log->contains("error: routine failed in 'Owner': no level file"));
    frames(1);  // nothing left to resume
}

TEST_F(RoutineTest, ARoutineMaySwitchOffItsOwnObject) {
    int after = 0;
    auto status = owner.startRoutine(owner.deactivatesItself(&after));
    frames(3);
    EXPECT_EQ(after, 1);
    EXPECT_EQ(status.state(), host::RoutineState::Stopped);
}

TEST_F(RoutineTest, DefaultStatusAndEmptyRoutineReadAsDone) {
    EXPECT_EQ(host::RoutineStatus{}.state(), host::RoutineState::Done);
    EXPECT_EQ(owner.startRoutine(host::Routine{}).state(), host::RoutineState::Done);
}

}  // namespace
