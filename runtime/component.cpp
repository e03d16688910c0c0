// Component members that need the world: enabling, routines, and the two components whose
// behaviour reads a service (sound sources, the on-screen joystick).
#include "host/component.h"

#include "host/audio.h"
#include "host/game_object.h"
#include "host/ui.h"
#include "host/world.h"
#include "runtime/object_system.h"

namespace host {

void Component::setEnabled(bool on) {
    if (enabled_ == on) return;
    enabled_ = on;
    if (object_) runtime::objectSystemOf(*world_).enabledChanged(*this);
}

bool Component::isActiveAndEnabled() const {
    return enabled_ && object_ && !internal_.destroyed && object_->activeInHierarchy();
}

RoutineStatus Component::startRoutine(Routine routine) {
    if (!object_) return RoutineStatus{};
    return runtime::objectSystemOf(*world_).startRoutine(*this, std::move(routine));
}

void Component::stopAllRoutines() {
    if (object_) runtime::objectSystemOf(*world_).routines().stopOwnedBy(*this);
}

void AudioSource::play() {
    ++playCount_;
    if (loop) {
        world().audio().startLoop(this, clip, volume);
        playing_ = true;
    } else {
        world().audio().playOneShot(clip, volume);
    }
}

void AudioSource::stop() {
    if (!playing_) return;
    world().audio().stopLoop(this);
    playing_ = false;
}

float OnScreenJoystick::horizontal() const { return held ? 0.0f : world().input().joystick().x; }
float OnScreenJoystick::vertical() const { return held ? 0.0f : world().input().joystick().y; }

}  // namespace host
