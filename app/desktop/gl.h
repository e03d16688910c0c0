// The OpenGL entry points of the window and the renderer: OpenGL 3.3 core through libepoxy on
// the desktop, OpenGL ES 3.0 (WebGL2) in the browser. Code written against both keeps to
// their common part; shaders are written once as GLSL 3.30 and given the header that the
// context takes (glslSource).
#pragma once

#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#else
#include <epoxy/gl.h>
#endif

#include <string>
#include <string_view>

namespace desktop {

// True when the context is OpenGL ES 3.0 (WebGL2) rather than desktop OpenGL 3.3.
#ifdef __EMSCRIPTEN__
inline constexpr bool kGlEs = true;
#else
inline constexpr bool kGlEs = false;
#endif

// A shader written as "#version 330 core" on its first line, as the context compiles it:
// unchanged on the desktop; for GLSL ES 3.00 the first line becomes "#version 300 es" with
// default precisions (high for floats and the shadow sampler, which ES needs spelt out).
inline std::string glslSource(std::string_view source, bool es = kGlEs) {
    constexpr std::string_view kDesktopVersion = "#version 330 core";
    if (!es || source.substr(0, kDesktopVersion.size()) != kDesktopVersion)
        return std::string(source);
    return "#version 300 es\nprecision highp float;\nprecision highp int;\n"
           "precision highp sampler2DShadow;\n" +
           std::string(source.substr(kDesktopVersion.size()));
}

}  // namespace desktop
