// Shared set-up for the runtime's tests: an engine on deterministic services (no physics
// simulation, a log that keeps its lines) and a component that writes down every hook.
#pragma once

#include "host/world.h"
#include "runtime/testing/capturing_log.h"
#include "runtime/engine.h"
#include "runtime/testing/null_physics.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace testing_support {

using CapturingLog = runtime::CapturingLog;

// What happened, in order, as "id.hook" words.
struct Journal {
    std::vector<std::string> entries;
    void add(std::string e) { entries.push_back(std::move(e)); }
    std::string take() {
        std::string out;
        for (const auto& e : entries) out += (out.empty() ? "" : " ") + e;
        entries.clear();
        return out;
    }
};

// Records every lifecycle hook; `onUpdate` lets a test act from inside the frame.
class Recorder : public host::Component {
public:
    Recorder(Journal& journal, std::string id) : journal_(journal), id_(std::move(id)) {}
    void awake() override { note("awake"); }
    void onEnable() override { note("onEnable"); }
    void start() override { note("start"); }
    void fixedUpdate() override { note("fixedUpdate"); }
    void update() override {
        note("update");
        // A copy, so the action may clear or replace itself.
        if (auto action = onUpdate) action();
    }
    void lateUpdate() override { note("lateUpdate"); }
    void onDisable() override { note("onDisable"); }
    void onDestroy() override { note("onDestroy"); }
    void onTriggerEnter(host::Collider& other) override {
        note("triggerEnter(" + other.gameObject().name() + ")");
    }
    void onCollisionEnter(const host::Collision& c) override {
        note("collisionEnter(" + (c.gameObject ? c.gameObject->name() : "?") + ")");
    }

    std::function<void()> onUpdate;

private:
    void note(const char* hook) { journal_.add(id_ + "." + hook); }
    void note(const std::string& hook) { journal_.add(id_ + "." + hook); }
    Journal& journal_;
    std::string id_;
};

// Only awake/onEnable/start/onDisable/onDestroy: never on the per-frame lists.
class Quiet : public host::Component {
public:
    Quiet(Journal& journal, std::string id) : journal_(journal), id_(std::move(id)) {}
    void awake() override { journal_.add(id_ + ".awake"); }
    void onEnable() override { journal_.add(id_ + ".onEnable"); }
    void start() override { journal_.add(id_ + ".start"); }
    void onDisable() override { journal_.add(id_ + ".onDisable"); }
    void onDestroy() override { journal_.add(id_ + ".onDestroy"); }

private:
    Journal& journal_;
    std::string id_;
};

// An engine on test services, usable on its own (one per table case) or as a fixture.
struct TestWorld {
    TestWorld() : engine(services()) {}
    TestWorld(const TestWorld&) = delete;
    TestWorld& operator=(const TestWorld&) = delete;

    runtime::EngineServices services() {
        runtime::EngineServices s;
        auto p = std::make_unique<runtime::NullPhysics>();
        auto l = std::make_unique<CapturingLog>();
        physics = p.get();
        log = l.get();
        s.physics = std::move(p);
        s.log = std::move(l);
        return s;
    }

    void frames(int n, float dt = 1.0f / 60.0f) {
        for (int i = 0; i < n; ++i) engine.runFrame(dt);
    }

    runtime::NullPhysics* physics = nullptr;
    CapturingLog* log = nullptr;
    Journal journal;  // outlives the engine, which writes to it while it tears down
    runtime::Engine engine;
};

class EngineTest : public ::testing::Test, public TestWorld {};

}  // namespace testing_support
