// Engine: the runtime's World. Owns the scene's objects, runs frames in a fixed order and
// holds the services. Front-ends (desktop window, headless driver, tests) build one, feed
// it input and a frame length, and call runFrame.
//
// Frame order:
//   1. input (pointer presses go to buttons and the on-screen joystick)
//   2. fixed steps while the scaled accumulator holds one (capped per frame): fixedUpdate of
//      all, one physics step, then trigger and collision callbacks
//   3. update   4. routines resumed   5. lateUpdate   6. render callback
//   7. end of frame: deferred destructions, then a pending scene load
#pragma once

#include "host/ui.h"
#include "host/world.h"
#include "runtime/physics_backend.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace runtime {

struct EngineServices {
    std::unique_ptr<host::Store> store;       // default: in-memory
    std::unique_ptr<host::Clock> clock;       // default: the system clock
    std::unique_ptr<host::Random> random;     // default: seeded with 0
    std::unique_ptr<host::Log> log;           // default: standard error
    std::unique_ptr<host::Audio> audio;       // default: silent
    std::unique_ptr<PhysicsBackend> physics;  // default: Bullet
    host::AdsSdk* ads = nullptr;              // not owned; may stay null
    std::string language = "en";              // the shown texts' language (runtime/languages.h)
};

class Engine final : public host::World {
public:
    explicit Engine(EngineServices services = {});
    ~Engine() override;
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // host::World
    host::Time& time() override;
    host::Input& input() override;
    host::Store& store() override;
    host::Clock& clock() override;
    host::Random& random() override;
    host::Physics& physics() override;
    host::Audio& audio() override;
    host::RenderSettings& renderSettings() override;
    host::Resources& resources() override;
    host::Log& log() override;
    host::AdsSdk* ads() override;
    host::Texts& texts() override;
    host::GhostShare* ghostShare() override { return ghostShare_; }
    // The front-end's sharing, or null; it must outlive the engine or be taken back first.
    void setGhostShare(host::GhostShare* share) { ghostShare_ = share; }
    host::GameObject& createObject(std::string name, host::GameObject* parent = nullptr) override;
    host::GameObject& instantiate(const host::Template& t, host::Vec3 position, host::Quat rotation,
                                  host::GameObject* parent = nullptr) override;
    using host::World::instantiate;
    void destroy(host::GameObject& object) override;
    host::GameObject* findWithTag(std::string_view tag) override;
    std::vector<host::GameObject*> findAllWithTag(std::string_view tag) override;
    host::GameObject* find(std::string_view nameOrPath) override;
    std::vector<host::GameObject*> roots() override;
    host::Camera* mainCamera() override;
    void loadScene(std::string name) override;
    const std::string& sceneName() const override;

    // Scene set-up functions by name.
    host::SceneRegistry& scenes();
    // Loads a scene at once (program start, tests); unknown names return false.
    bool loadSceneNow(const std::string& name);

    // Runs one frame of `unscaledSeconds` of real or simulated time.
    void runFrame(float unscaledSeconds);
    // Called at the render point of each frame (the desktop front-end draws there).
    void setRenderCallback(std::function<void()> callback);
    // At most this many fixed steps run in one frame; the rest of the time is dropped.
    void setMaxFixedStepsPerFrame(int steps);

    // Every object whose name or slash path from a root matches, active or not.
    std::vector<host::GameObject*> findAll(std::string_view nameOrPath);
    // The topmost active UI element under a reference-space point that catches the pointer,
    // and the button it belongs to (null when that element is no button).
    host::Button* buttonAt(host::Vec2 point);
    // The on-screen joystick of the scene, if any.
    host::OnScreenJoystick* joystickControl();

    // Replaces a service (tests, the driver). The engine owns what it is given.
    void setAds(host::AdsSdk* ads);

    struct Stats {
        std::size_t objects = 0;
        std::size_t components = 0;
        std::uint64_t fixedSteps = 0;
        // Grows whenever a rigid body comes or goes or an object moves under another parent.
        std::uint64_t bodyOrderChanges = 0;
    };
    Stats stats() const;
    // Every rigid body in the scene, active or not, in the order they were added (the tree's
    // order is the caller's to work out; it holds until bodyOrderChanges grows).
    const std::vector<host::RigidBody*>& rigidBodies() const;

    // The frame time not yet stepped (less than one fixed step). A replay's playback starts
    // with the recorded run's, so its frames step where the run's did.
    double fixedStepRemainder() const;
    void setFixedStepRemainder(double seconds);

private:
    host::GhostShare* ghostShare_ = nullptr;
    friend struct EngineAccess;  // the object system reaches its engine's state through it
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace runtime
