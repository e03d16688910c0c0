// Forced into ImGui's OpenGL renderer backend in the browser build. The backend reads the GL
// state it changes before drawing and sets it back after; in a browser most of those reads are
// answered from the page's own copy of the state, but the viewport, the scissor box and the
// blend settings go to the GPU process and wait for it to finish every command queued so far,
// the scene's drawing included: eight waits a frame. They are answered here instead, with the
// state the frame leaves (see imgui_gl_state.cpp).
#pragma once

#include <GLES3/gl3.h>

#ifdef __cplusplus
extern "C" {
#endif
void zigroll_imgui_get_integerv(GLenum name, GLint* value);
#ifdef __cplusplus
}
#endif

#undef glGetIntegerv
#define glGetIntegerv zigroll_imgui_get_integerv
