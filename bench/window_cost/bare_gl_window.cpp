// The floor of the comparison: an SDL window of the given size with an OpenGL 3.3 core
// context (the one the game asks for) that clears and shows a frame 60 times a second and
// does nothing else. Its resident memory is what the driver and the libraries cost before
// any game; the cost script subtracts it. With "triangle" it also draws one triangle with a
// one-line shader program each frame (the compiler released after the link): what any
// window that shades a pixel pays for the driver's shader compiler and its compiled code,
// before any game. Runs until it is closed
// or sent SIGTERM.
//   bare_gl_window [WIDTH HEIGHT [triangle]]
#include <SDL.h>
#include <epoxy/gl.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <malloc.h>

namespace {

GLuint compile(GLenum kind, const char* source) {
    const GLuint s = glCreateShader(kind);
    glShaderSource(s, 1, &source, nullptr);
    glCompileShader(s);
    return s;
}

// A triangle placed from gl_VertexID, in one colour.
GLuint triangleProgram() {
    const GLuint p = glCreateProgram();
    glAttachShader(p, compile(GL_VERTEX_SHADER,
                              "#version 330 core\n"
                              "void main() { gl_Position = vec4(float(gl_VertexID % 2) - 0.5,"
                              " float(gl_VertexID / 2) - 0.5, 0.0, 1.0); }\n"));
    glAttachShader(p, compile(GL_FRAGMENT_SHADER,
                              "#version 330 core\nout vec4 c;\n"
                              "void main() { c = vec4(0.9, 0.5, 0.2, 1.0); }\n"));
    glLinkProgram(p);
    return p;
}

}  // namespace

int main(int argc, char** argv) {
    const int w = argc > 2 ? std::atoi(argv[1]) : 540;
    const int h = argc > 2 ? std::atoi(argv[2]) : 960;
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "bare_gl_window: %s\n", SDL_GetError());
        return 2;
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_Window* window = SDL_CreateWindow("bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w,
                                          h, SDL_WINDOW_OPENGL);
    SDL_GLContext context = window ? SDL_GL_CreateContext(window) : nullptr;
    if (!context) {
        std::fprintf(stderr, "bare_gl_window: %s\n", SDL_GetError());
        return 2;
    }
    SDL_GL_SetSwapInterval(1);
    const bool triangle = argc > 3 && std::strcmp(argv[3], "triangle") == 0;
    GLuint program = 0, vao = 0;
    if (triangle) {
        program = triangleProgram();
        glGenVertexArrays(1, &vao);
        // As a careful program does once its shaders are built: the compiler let go, the
        // heap it freed handed back.
        glReleaseShaderCompiler();
        malloc_trim(0);
    }
    std::printf("renderer: %s\n", reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
    std::fflush(stdout);
    for (bool quit = false; !quit;) {
        const Uint32 begin = SDL_GetTicks();
        SDL_Event e;
        while (SDL_PollEvent(&e))
            if (e.type == SDL_QUIT) quit = true;
        glClearColor(0.1f, 0.1f, 0.1f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        if (triangle) {
            glUseProgram(program);
            glBindVertexArray(vao);
            glDrawArrays(GL_TRIANGLES, 0, 3);
        }
        SDL_GL_SwapWindow(window);
        glFinish();
        const Uint32 spent = SDL_GetTicks() - begin;
        if (spent < 16) SDL_Delay(16 - spent);
    }
    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
