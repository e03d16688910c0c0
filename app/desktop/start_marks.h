// Marks on the page's performance timeline at the steps of the game's start (the browser's
// trace and the bench read them); nothing elsewhere.
#pragma once

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace desktop {

inline void startMark(const char* name) {
#ifdef __EMSCRIPTEN__
    EM_ASM({ performance.mark(UTF8ToString($0)); }, name);
#else
    (void)name;
#endif
}

}  // namespace desktop
