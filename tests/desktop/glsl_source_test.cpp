// One shader source for both contexts: desktop OpenGL 3.3 and OpenGL ES 3.0 (WebGL2).
#include "app/desktop/gl.h"

#include <gtest/gtest.h>

namespace {

TEST(GlslSource, DesktopKeepsTheSourceAndEsGetsItsVersionAndPrecisions) {
    const char* source = "#version 330 core\nout vec4 c;\nvoid main() { c = vec4(1.0); }\n";
    EXPECT_EQ(desktop::glslSource(source, false), source);
    EXPECT_EQ(desktop::glslSource(source, true),
              "#version 300 es\nprecision highp float;\nprecision highp int;\n"
              "precision highp sampler2DShadow;\n\nout vec4 c;\nvoid main() { c = vec4(1.0); }\n");
    // A source without the desktop version line is passed on as it stands.
    EXPECT_EQ(desktop::glslSource("void main() {}", true), "void main() {}");
}

}  // namespace
