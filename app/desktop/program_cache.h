// The window's GL programs, kept on disk as the driver's own binaries (the "shaders" folder
// in the data folder). A start that finds a program's binary loads it and never runs the
// driver's GLSL compiler: on Mesa's software renderer the compiler's state, once made, stays
// in memory for the rest of the process (about 6 MB) and takes time before the first frame.
// A binary that is missing, damaged, written for other shader text or by another driver is
// refused, and the program is compiled from its text as ever (and its binary written anew),
// so a bad file can cost a compile, never a wrong picture.
//
// Process-wide, like the GL context and ImGui's: the window sets the folder while it is open.
// The browser build keeps no binaries (WebGL2 has none) and compiles every time.
#pragma once

#include <filesystem>
#include <string>

namespace desktop {

// Where the binaries are kept; an empty path keeps none.
void setProgramCacheFolder(const std::filesystem::path& folder);

// A linked program from a vertex and a fragment shader's text, as the context takes it:
// loaded from its binary when a good one is kept, else compiled and linked (and its binary
// kept). Throws std::runtime_error with the driver's log when the text does not compile or
// link.
unsigned buildProgram(const std::string& vertexSource, const std::string& fragmentSource);

// Starts compiling and linking a program without waiting for the driver, in the browser
// only: there the GPU process works on it while the game goes on (asking for a program's
// status waits for it), and buildProgram with the same texts takes it, checked as ever.
// Elsewhere it does nothing (the desktop's programs come from kept binaries).
void prepareProgram(const std::string& vertexSource, const std::string& fragmentSource);

// Lets the driver's GLSL compiler state go (glReleaseShaderCompiler): on Mesa its built-in
// functions and types, several megabytes, which otherwise stay once any shader was compiled
// from text. A later compile makes them again. Does nothing where the call is missing.
void releaseShaderCompiler();

// What happened to the programs built so far (for tests and the timings line).
struct ProgramCacheCounts {
    int loaded = 0;    // from a kept binary
    int compiled = 0;  // from their text
    int refused = 0;   // kept binaries that could not be used
};
ProgramCacheCounts programCacheCounts();

// ImGui's OpenGL renderer backend compiles its own program with plain GL calls; these stand
// in for three of them (see imgui_gl_hooks.h), so that its program goes through the cache
// too. A shader "compiled" here waits until its program is linked: its text is compiled
// then only if the program has no good binary.
namespace gl_hooks {
void compileShader(unsigned shader);
void getShaderiv(unsigned shader, unsigned name, int* value);
void linkProgram(unsigned program);
}  // namespace gl_hooks

}  // namespace desktop
