// What ImGui's renderer reads back of the GL state before it draws the UI (imgui_gl_state.h),
// without a wait for the GPU process. The values are the ones the frame leaves, and what the
// renderer sets them back to after the UI:
//   viewport     the whole drawing buffer (set so just before the UI is drawn);
//   scissor box  the same; the scene renderer sets its own box whenever it turns the test on;
//   blending     ImGui's own function and equation: the scene renderer sets its blend
//                function before it blends and never changes the equation from the default.
#include "app/web/imgui_gl_state.h"

#include <emscripten/html5.h>

#undef glGetIntegerv  // the GL call itself below

extern "C" void zigroll_imgui_get_integerv(GLenum name, GLint* value) {
    switch (name) {
        case GL_VIEWPORT:
        case GL_SCISSOR_BOX: {
            int w = 0, h = 0;
            emscripten_webgl_get_drawing_buffer_size(emscripten_webgl_get_current_context(), &w,
                                                     &h);
            value[0] = 0;
            value[1] = 0;
            value[2] = w;
            value[3] = h;
            return;
        }
        case GL_BLEND_SRC_RGB:
        case GL_BLEND_SRC_ALPHA:
            *value = name == GL_BLEND_SRC_RGB ? GL_SRC_ALPHA : GL_ONE;
            return;
        case GL_BLEND_DST_RGB:
        case GL_BLEND_DST_ALPHA:
            *value = GL_ONE_MINUS_SRC_ALPHA;
            return;
        case GL_BLEND_EQUATION_RGB:
        case GL_BLEND_EQUATION_ALPHA:
            *value = GL_FUNC_ADD;
            return;
        default:
            glGetIntegerv(name, value);
    }
}
