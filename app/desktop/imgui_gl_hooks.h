// Forced into ImGui's OpenGL renderer backend (compiled from the package's own source, after
// <epoxy/gl.h>): its program is compiled, linked and kept through the program cache like the
// renderer's own (see program_cache.h). Three GL calls are taken over; every other one is the
// driver's.
#pragma once

#include <epoxy/gl.h>

#include "app/desktop/program_cache.h"

#undef glCompileShader
#define glCompileShader desktop::gl_hooks::compileShader
#undef glGetShaderiv
#define glGetShaderiv desktop::gl_hooks::getShaderiv
#undef glLinkProgram
#define glLinkProgram desktop::gl_hooks::linkProgram
