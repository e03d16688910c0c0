// Showing and hiding scene objects the way every panel of the main scene is switched: only
// when the object is not already in the wanted state, so that work done on showing (a music
// start, a panel refresh) runs once per showing. A missing object is left alone.
#pragma once

#include "host/game_object.h"
#include "host/slot.h"

namespace flow {

inline void setShown(host::GameObject* object, bool shown) {
    if (object && object->activeSelf() != shown) object->setActive(shown);
}
inline void setShown(const host::Ref<host::GameObject>& object, bool shown) {
    setShown(object.get(), shown);
}

}  // namespace flow
