// Showing and hiding scene objects the way every panel of the main scene is switched: only
// when the object is not already in the wanted state, so that work done on showing (a music
// start, a panel refresh) runs once per showing. A missing object is left alone.
#pragma once

#include "host/component.h"
#include "host/game_object.h"
#include "host/slot.h"

#include <concepts>

namespace flow {

inline void setShown(host::GameObject* object, bool shown) {
    if (object && object->activeSelf() != shown) object->setActive(shown);
}
inline void setShown(const host::Ref<host::GameObject>& object, bool shown) {
    setShown(object.get(), shown);
}
// The object a component (a label, a button) sits on.
template <std::derived_from<host::Component> T>
inline void setShown(const host::Ref<T>& component, bool shown) {
    if (T* c = component.get()) setShown(&c->gameObject(), shown);
}

}  // namespace flow
