// Engine: the services, the frame loop and the scene loads. The object tree and lifecycle
// live in the object system; routines in the routine scheduler; pointer routing in the UI
// system.
//
// Sections: services and construction / objects / finding / scenes / the frame.
#include "runtime/engine.h"

#include "runtime/languages.h"
#include "runtime/memory_store.h"
#include "runtime/object_system.h"
#include "runtime/seeded_random.h"
#include "runtime/silent_audio.h"
#include "runtime/stderr_log.h"
#include "runtime/system_clock.h"
#include "runtime/ui_system.h"

#include <cmath>
#include <optional>
#include <utility>

namespace runtime {

namespace {

// 1/60-second frames must give exactly one fixed step each, despite float rounding.
constexpr double kStepEpsilon = 1e-6;

template <class T, class D>
std::unique_ptr<T> orDefault(std::unique_ptr<T> given, D makeDefault) {
    return given ? std::move(given) : makeDefault();
}

}  // namespace

struct Engine::Impl {
    explicit Impl(Engine& engine, EngineServices s)
        : self(engine),
          store(orDefault(std::move(s.store), [] { return std::make_unique<MemoryStore>(); })),
          clock(orDefault(std::move(s.clock), [] { return std::make_unique<SystemClock>(); })),
          random(orDefault(std::move(s.random), [] { return std::make_unique<SeededRandom>(0); })),
          log(orDefault(std::move(s.log), [] { return std::make_unique<StderrLog>(); })),
          audio(orDefault(std::move(s.audio), [] { return std::make_unique<SilentAudio>(); })),
          physics(orDefault(std::move(s.physics), [] { return makeBulletPhysics(); })),
          ads(s.ads),
          texts(log.get()),
          objects(engine, time, *log, *physics) {
        if (!texts.use(s.language))
            log->warning("no language \"" + s.language + "\"; the game shows English");
    }

    Engine& self;
    // Services come first so that they outlive the objects (torn down first, below).
    std::unique_ptr<host::Store> store;
    std::unique_ptr<host::Clock> clock;
    std::unique_ptr<host::Random> random;
    std::unique_ptr<host::Log> log;
    std::unique_ptr<host::Audio> audio;
    std::unique_ptr<PhysicsBackend> physics;
    host::AdsSdk* ads;
    GameTexts texts;
    host::Time time;
    host::Input input;
    host::RenderSettings renderSettings;
    host::Resources resources;
    host::SceneRegistry scenes;

    std::string sceneName;
    std::optional<std::string> pendingScene;
    std::function<void()> render;
    int maxFixedSteps = 5;
    double accumulator = 0.0;
    std::uint64_t fixedSteps = 0;
    bool inFrame = false;
    bool loading = false;  // a scene's set-up function runs
    std::vector<PhysicsEvent> events;
    PointerRouter pointer;

    ObjectSystem objects;

    void visit(const std::function<void(host::GameObject&)>& f) {
        // Depth first in tree order, over a copy of the stack (callbacks are not run here).
        std::vector<host::GameObject*> stack;
        const auto& roots = objects.roots();
        for (auto it = roots.rbegin(); it != roots.rend(); ++it) stack.push_back(it->get());
        while (!stack.empty()) {
            host::GameObject* o = stack.back();
            stack.pop_back();
            f(*o);
            for (std::size_t i = o->childCount(); i-- > 0;) stack.push_back(o->child(i));
        }
    }

    // `setup` is a copy: a set-up function may register scenes while it runs.
    void loadNow(const std::string& name, host::SceneSetup setup);
};

struct EngineAccess {
    static ObjectSystem& objects(host::World& world) {
        return static_cast<Engine&>(world).impl_->objects;
    }
};

ObjectSystem& objectSystemOf(host::World& world) { return EngineAccess::objects(world); }

Engine::Engine(EngineServices services)
    : impl_(std::make_unique<Impl>(*this, std::move(services))) {}

Engine::~Engine() { impl_->objects.shutdown(); }

host::Time& Engine::time() { return impl_->time; }
host::Input& Engine::input() { return impl_->input; }
host::Store& Engine::store() { return *impl_->store; }
host::Clock& Engine::clock() { return *impl_->clock; }
host::Random& Engine::random() { return *impl_->random; }
host::Physics& Engine::physics() { return *impl_->physics; }
host::Audio& Engine::audio() { return *impl_->audio; }
host::RenderSettings& Engine::renderSettings() { return impl_->renderSettings; }
host::Resources& Engine::resources() { return impl_->resources; }
host::Log& Engine::log() { return *impl_->log; }
host::Texts& Engine::texts() { return impl_->texts; }
host::AdsSdk* Engine::ads() { return impl_->ads; }
void Engine::setAds(host::AdsSdk* ads) { impl_->ads = ads; }
host::SceneRegistry& Engine::scenes() { return impl_->scenes; }
const std::string& Engine::sceneName() const { return impl_->sceneName; }
void Engine::setRenderCallback(std::function<void()> callback) {
    impl_->render = std::move(callback);
}
void Engine::setMaxFixedStepsPerFrame(int steps) { impl_->maxFixedSteps = steps < 1 ? 1 : steps; }

Engine::Stats Engine::stats() const {
    return {impl_->objects.objectCount(), impl_->objects.componentCount(), impl_->fixedSteps,
            impl_->objects.bodyOrderChanges()};
}

const std::vector<host::RigidBody*>& Engine::rigidBodies() const {
    return impl_->objects.rigidBodies();
}

// --- Objects ----------------------------------------------------------------------------

host::GameObject& Engine::createObject(std::string name, host::GameObject* parent) {
    return impl_->objects.create(std::move(name), parent);
}

host::GameObject& Engine::instantiate(const host::Template& t, host::Vec3 position,
                                      host::Quat rotation, host::GameObject* parent) {
    ObjectSystem& objects = impl_->objects;
    host::GameObject& o = objects.create(t.name, parent);
    // Nothing in the copy wakes before it is complete and in place.
    objects.beginBuild(o);
    try {
        if (t.build) t.build(o);
    } catch (...) {
        objects.endBuild();
        objects.requestDestroy(o);
        throw;
    }
    objects.endBuild();
    o.setPosition(position);
    o.setRotation(rotation);
    objects.wake(o);
    return o;
}

void Engine::destroy(host::GameObject& object) { impl_->objects.requestDestroy(object); }

// --- Finding ----------------------------------------------------------------------------

namespace {

// A name matches an object whose name it is, or a slash path that ends the object's path
// from its root ("Canvas/Panel/Title" matches "Panel/Title" and "Title"); a leading slash
// asks for the whole path from the root.
bool pathMatches(const host::GameObject& o, std::string_view query) {
    if (query.empty()) return false;
    if (query.find('/') == std::string_view::npos) return o.name() == query;
    const bool absolute = query.front() == '/';
    if (absolute) query.remove_prefix(1);
    const std::string path = o.path();
    if (path == query) return true;
    if (absolute || path.size() <= query.size()) return false;
    return path.compare(path.size() - query.size(), query.size(), query) == 0 &&
           path[path.size() - query.size() - 1] == '/';
}

}  // namespace

host::GameObject* Engine::findWithTag(std::string_view tag) {
    host::GameObject* found = nullptr;
    impl_->visit([&](host::GameObject& o) {
        if (!found && o.compareTag(tag) && o.activeInHierarchy()) found = &o;
    });
    return found;
}

std::vector<host::GameObject*> Engine::findAllWithTag(std::string_view tag) {
    std::vector<host::GameObject*> out;
    impl_->visit([&](host::GameObject& o) {
        if (o.compareTag(tag) && o.activeInHierarchy()) out.push_back(&o);
    });
    return out;
}

host::GameObject* Engine::find(std::string_view nameOrPath) {
    host::GameObject* found = nullptr;
    impl_->visit([&](host::GameObject& o) {
        if (!found && pathMatches(o, nameOrPath) && o.activeInHierarchy()) found = &o;
    });
    return found;
}

std::vector<host::GameObject*> Engine::findAll(std::string_view nameOrPath) {
    std::vector<host::GameObject*> out;
    impl_->visit([&](host::GameObject& o) {
        if (pathMatches(o, nameOrPath)) out.push_back(&o);
    });
    return out;
}

std::vector<host::GameObject*> Engine::roots() {
    std::vector<host::GameObject*> out;
    for (const auto& r : impl_->objects.roots()) out.push_back(r.get());
    return out;
}

host::Camera* Engine::mainCamera() { return impl_->objects.mainCamera(); }

host::Button* Engine::buttonAt(host::Vec2 point) {
    return buttonOn(uiElementAt(impl_->objects.roots(), point));
}

host::OnScreenJoystick* Engine::joystickControl() { return findJoystick(impl_->objects.roots()); }

// --- Scenes -----------------------------------------------------------------------------

void Engine::loadScene(std::string name) {
    if (!impl_->scenes.find(name)) {
        impl_->log->error("no scene named '" + name + "'");
        return;
    }
    impl_->pendingScene = std::move(name);
}

bool Engine::loadSceneNow(const std::string& name) {
    const host::SceneSetup* setup = impl_->scenes.find(name);
    if (!setup) {
        impl_->log->error("no scene named '" + name + "'");
        return false;
    }
    // Mid-frame the tree is being walked, and a set-up function is still building: the load
    // waits for the end of the frame.
    if (impl_->inFrame || impl_->loading) {
        impl_->pendingScene = name;
        return true;
    }
    impl_->loadNow(name, *setup);
    return true;
}

void Engine::Impl::loadNow(const std::string& name, host::SceneSetup setup) {
    pendingScene.reset();
    objects.processDestroys();
    objects.destroyRoots(true);
    // The backend starts empty; the survivors' colliders and bodies come back.
    physics->clear();
    objects.registerPhysicsAgain();
    renderSettings.reset();
    sceneName = name;
    // Every object of the scene exists before the first awake.
    objects.beginSceneBuild();
    loading = true;
    try {
        setup(self);
    } catch (const std::exception& e) {
        log->error("set-up of scene '" + name + "' failed: " + e.what());
    } catch (...) {
        log->error("set-up of scene '" + name + "' failed");
    }
    loading = false;
    objects.endSceneBuild();
    std::vector<host::GameObject*> roots;
    for (const auto& r : objects.roots()) roots.push_back(r.get());
    for (host::GameObject* r : roots)
        if (r->slotRegistry()) objects.wake(*r);
}

// --- The frame ----------------------------------------------------------------------------

double Engine::fixedStepRemainder() const { return impl_->accumulator; }

void Engine::setFixedStepRemainder(double seconds) {
    impl_->accumulator = seconds >= 0.0 && seconds < host::Time::kFixedDeltaTime ? seconds : 0.0;
}

void Engine::runFrame(float unscaledSeconds) {
    Impl& m = *impl_;
    if (m.inFrame) {
        m.log->error("runFrame called from inside a frame; ignored");
        return;
    }
    // Cleared however the frame ends (a render callback may throw).
    struct FrameScope {
        bool& flag;
        explicit FrameScope(bool& f) : flag(f) { flag = true; }
        ~FrameScope() { flag = false; }
    } scope(m.inFrame);
    // A clock that went backwards (or a broken front-end) must not run time in reverse.
    if (!(unscaledSeconds > 0.0f) || !std::isfinite(unscaledSeconds)) unscaledSeconds = 0.0f;
    m.time.beginFrame(unscaledSeconds);

    m.pointer.process(m.input, m.objects.roots(), m.objects);
    m.objects.runStarts();

    m.accumulator += m.time.deltaTime();
    const double step = host::Time::kFixedDeltaTime;
    int steps = 0;
    while (m.accumulator + kStepEpsilon >= step && steps < m.maxFixedSteps) {
        m.objects.runFixedUpdate();
        m.events.clear();
        m.physics->step(host::Time::kFixedDeltaTime, m.events);
        m.objects.dispatch(m.events);
        m.accumulator -= step;
        ++steps;
        ++m.fixedSteps;
    }
    // A long frame (a hitch, a debugger) drops the time it could not step.
    if (m.accumulator + kStepEpsilon >= step) m.accumulator = 0.0;
    if (m.accumulator < 0.0) m.accumulator = 0.0;

    m.objects.runStarts();
    m.objects.runUpdate();
    m.objects.routines().resumeAll(m.time.deltaTime(), m.time.unscaledDeltaTime(),
                                   m.time.frameCount());
    m.objects.runLateUpdate();
    if (m.render) m.render();

    m.objects.processDestroys();
    if (m.pendingScene) {
        const std::string name = *std::exchange(m.pendingScene, std::nullopt);
        if (const host::SceneSetup* setup = m.scenes.find(name)) m.loadNow(name, *setup);
    }
    m.input.endFrame();
}

}  // namespace runtime
