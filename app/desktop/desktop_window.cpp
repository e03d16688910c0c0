#include "app/desktop/desktop_window.h"

#include "app/desktop/font_atlas.h"
#include "app/desktop/gl.h"
#include "app/desktop/program_cache.h"

#include <SDL.h>
#include <imgui.h>
#include <imgui_impl_opengl3.h>
#include <imgui_impl_sdl.h>
#include <stb_image_write.h>

#ifndef __EMSCRIPTEN__
#include <dlfcn.h>
#include <link.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <filesystem>
#include <iostream>
#include <thread>

namespace desktop {
namespace {

#ifndef __EMSCRIPTEN__
// The system's OpenGL driver keeps some allocations until the process ends. SDL unloads it
// when it quits, which would leave those blocks unreachable (and, to a leak checker,
// anonymous); once a context exists, every library loaded so far is kept for good.
void pinLoadedLibraries() {
    dl_iterate_phdr(
        [](dl_phdr_info* info, std::size_t, void*) {
            if (info->dlpi_name && info->dlpi_name[0] == '/')
                dlopen(info->dlpi_name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
            return 0;
        },
        nullptr);
}
#endif

// Mesa's software renderer (llvmpipe) starts one drawing thread per core by default. A
// frame of this game is small: each extra thread adds the cost of waking it and handing it
// its tiles. Measured in a 540 x 960 window, CPU a frame: play 10.0 ms with one thread,
// 11.4 with two, 13.4 with four, each at 60 frames a second; the farm with a full building's
// balls rolling 20.0 ms with one thread but only 50 frames a second, 19.4 with two, 22.5
// with four. Two keep 60 everywhere for the least CPU (battery, heat and cores left to other
// programs). A player's own LP_NUM_THREADS wins; other drivers ignore it.
constexpr const char* kSoftwareRendererThreads = "2";

void limitSoftwareRendererThreads() {
    if (std::thread::hardware_concurrency() > 2)
        setenv("LP_NUM_THREADS", kSoftwareRendererThreads, 0);
}

// The backend uploads the font atlas as white RGBA pixels with the glyphs' coverage in
// alpha, four bytes a texel of which three never vary (a software renderer keeps the whole
// texture in memory). The same texture is given one byte a texel, the coverage, read back
// through a swizzle as (1, 1, 1, coverage): the same values, so the same picture, in a
// quarter of the memory (about 3 MB less).
void keepFontTextureAsCoverage() {
    // WebGL2 has no texture swizzle: there the atlas stays as the backend made it.
    if (kGlEs) return;
    ImGuiIO& io = ImGui::GetIO();
    unsigned char* pixels = nullptr;
    int width = 0, height = 0;
    io.Fonts->GetTexDataAsAlpha8(&pixels, &width, &height);
    const auto texture = static_cast<GLuint>(reinterpret_cast<std::intptr_t>(io.Fonts->TexID));
    if (!pixels || texture == 0) return;
    GLint bound = 0, alignment = 4;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
    glBindTexture(GL_TEXTURE_2D, texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, width, height, 0, GL_RED, GL_UNSIGNED_BYTE, pixels);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_R, GL_ONE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_G, GL_ONE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_B, GL_ONE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_A, GL_RED);
    glPixelStorei(GL_UNPACK_ALIGNMENT, alignment);
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(bound));
}

}  // namespace

bool DesktopWindow::initVideo() {
    // With no Wayland session at all, SDL's Wayland probe only prints a complaint about
    // XDG_RUNTIME_DIR; skip it (a driver the player names still wins).
    if (!kGlEs && !std::getenv("SDL_VIDEODRIVER") && !std::getenv("WAYLAND_DISPLAY") &&
        !std::getenv("XDG_RUNTIME_DIR"))
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11,kmsdrm,offscreen,dummy");
    return SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
}

std::unique_ptr<DesktopWindow> DesktopWindow::open(const WindowOptions& options,
                                                   std::string& error) {
    if (!initVideo()) {
        error = SDL_GetError();
        return nullptr;
    }
    limitSoftwareRendererThreads();
    auto w = std::make_unique<DesktopWindow>(Token{});
    // OpenGL ES 3.0 is WebGL2 in the browser.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, kGlEs ? 0 : 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK,
                        kGlEs ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
    w->window_ = SDL_CreateWindow(
        options.title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options.width,
        options.height, SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!w->window_) {
        error = std::string("no window: ") + SDL_GetError();
        return nullptr;
    }
    SDL_SetWindowMinimumSize(w->window_, 180, 320);
    w->context_ = SDL_GL_CreateContext(w->window_);
    if (!w->context_) {
        error = std::string("no OpenGL 3.3 context: ") + SDL_GetError();
        return nullptr;
    }
    SDL_GL_MakeCurrent(w->window_, w->context_);
#ifndef __EMSCRIPTEN__
    pinLoadedLibraries();
    if (epoxy_gl_version() < 33) {
        error = "OpenGL 3.3 is needed, this driver gives " +
                std::to_string(epoxy_gl_version() / 10) + "." +
                std::to_string(epoxy_gl_version() % 10);
        return nullptr;
    }
#endif
    // Adaptive vsync where the driver has it, else plain vsync; the frame cap covers none.
    if (options.vsync && SDL_GL_SetSwapInterval(-1) != 0) SDL_GL_SetSwapInterval(1);
    if (!options.vsync) SDL_GL_SetSwapInterval(0);

    setProgramCacheFolder(options.programCacheFolder);
    w->cachingPrograms_ = true;
    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;
    io.LogFilename = nullptr;
    ImGui_ImplSDL2_InitForOpenGL(w->window_, w->context_);
    ImGui_ImplOpenGL3_Init(kGlEs ? "#version 300 es" : "#version 330 core");
    w->imguiReady_ = true;
    w->bakedFontAtlas_ = options.bakedFontAtlas;
    w->bakeFonts(uiFontBakeSize(w->drawableBox().scale));
    return w;
}

DesktopWindow::~DesktopWindow() {
    if (imguiReady_) {
        ImGui_ImplOpenGL3_Shutdown();
        ImGui_ImplSDL2_Shutdown();
        ImGui::DestroyContext();
    }
    if (cachingPrograms_) setProgramCacheFolder({});
    if (context_) SDL_GL_DeleteContext(context_);
    if (window_) SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

const char* DesktopWindow::videoDriver() const {
    const char* d = SDL_GetCurrentVideoDriver();
    return d ? d : "";
}

void DesktopWindow::windowSize(int& w, int& h) const { SDL_GetWindowSize(window_, &w, &h); }
void DesktopWindow::drawableSize(int& w, int& h) const { SDL_GL_GetDrawableSize(window_, &w, &h); }

Letterbox DesktopWindow::windowBox() const {
    // The drawable's letterbox in window coordinates: the same rect the picture is drawn in,
    // whatever the display's scale.
    int w, h, dw, dh;
    windowSize(w, h);
    drawableSize(dw, dh);
    Letterbox box = Letterbox::fit(dw, dh);
    if (dw > 0 && w > 0 && dw != w) {
        const float f = static_cast<float>(w) / static_cast<float>(dw);
        box.x *= f;
        box.y *= f;
        box.width *= f;
        box.height *= f;
        box.scale *= f;
    }
    return box;
}

Letterbox DesktopWindow::drawableBox() const {
    int w, h;
    drawableSize(w, h);
    return Letterbox::fit(w, h);
}

std::optional<float> DesktopWindow::loadBakedFonts(float wanted) {
    const std::string where = bakedFontAtlas_.string();
    const std::optional<std::string> bytes = readFontFile(bakedFontAtlas_);
    const auto refused = [&](const std::string& why) {
        std::cerr << "desktop: the fonts are baked now: the baked atlas " << where << ' ' << why
                  << '\n';
        return std::nullopt;
    };
    if (!bytes) return refused("cannot be read");
    const std::optional<float> size = savedFontAtlasSize(*bytes);
    if (!size) return refused("is not a font atlas of this version");
    // A screen far from the sizes it was baked for (a desktop-sized page) gets its own bake.
    if (!uiFontSizeServes(*size, wanted))
        return refused("is for " + std::to_string(static_cast<int>(*size)) + " px, this screen wants " +
                       std::to_string(static_cast<int>(wanted)) + " px");
    const std::optional<std::uint64_t> key = uiFontAtlasKey();
    if (!key) return refused("has no fonts to match");
    std::string problem;
    const std::optional<UiFonts> fonts = loadFontAtlas(*ImGui::GetIO().Fonts, *bytes, *key, problem);
    if (!fonts) return refused("is refused: " + problem);
    // Used without a word: every other way out says why the fonts are baked instead.
    fonts_ = *fonts;
    return size;
}

void DesktopWindow::bakeFonts(float size) {
    ImGuiIO& io = ImGui::GetIO();
    if (fontSize_ > 0) ImGui_ImplOpenGL3_DestroyFontsTexture();
    std::optional<float> baked;
    if (!bakedFontAtlas_.empty()) baked = loadBakedFonts(size);
    if (!baked) fonts_ = addUiFonts(*io.Fonts, size);
    // The first time, the backend's shaders are made with the font texture (else its first
    // NewFrame would make them and bake the atlas once more).
    if (fontSize_ > 0) {
        ImGui_ImplOpenGL3_CreateFontsTexture();
    } else {
        ImGui_ImplOpenGL3_CreateDeviceObjects();
    }
    keepFontTextureAsCoverage();
    // The atlas lives on in the GL texture, the glyphs' metrics in the fonts: neither the CPU
    // copy of the pixels nor the font files read to bake them (about 1.5 MB) are needed after
    // the upload. A new bake reads the files again.
    io.Fonts->ClearTexData();
    io.Fonts->ClearInputData();
    fontSize_ = baked.value_or(size);
}

ImDrawList& DesktopWindow::beginUi() {
    const float wanted = uiFontBakeSize(drawableBox().scale);
    if (!uiFontSizeServes(fontSize_, wanted)) bakeFonts(wanted);
    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplSDL2_NewFrame();
    // Frames run back to back (a script's, or the browser's coarse clock) can find the clock
    // unmoved; ImGui needs a time step above zero.
    ImGuiIO& io = ImGui::GetIO();
    if (io.DeltaTime <= 0.0f) io.DeltaTime = 1.0f / 1000.0f;
    // The draw list is in drawable pixels, whatever the window's scale factor.
    int dw, dh;
    drawableSize(dw, dh);
    io.DisplaySize = ImVec2(static_cast<float>(dw), static_cast<float>(dh));
    io.DisplayFramebufferScale = ImVec2(1, 1);
    ImGui::NewFrame();
    return *ImGui::GetBackgroundDrawList();
}

void DesktopWindow::endUi() {
    finishUi();
    drawUi();
}

const ImDrawData& DesktopWindow::finishUi() {
    ImGui::Render();
    return *ImGui::GetDrawData();
}

void DesktopWindow::drawUi() {
    int dw, dh;
    drawableSize(dw, dh);
    glViewport(0, 0, dw, dh);
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
}

Image8 DesktopWindow::readPixels() const {
    Image8 img;
    drawableSize(img.width, img.height);
    img.rgba.resize(static_cast<std::size_t>(img.width) * static_cast<std::size_t>(img.height) * 4);
    std::vector<std::uint8_t> rows(img.rgba.size());
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, img.width, img.height, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
    // GL's rows run from the bottom.
    const std::size_t stride = static_cast<std::size_t>(img.width) * 4;
    for (int y = 0; y < img.height; ++y)
        std::memcpy(img.rgba.data() + static_cast<std::size_t>(y) * stride,
                    rows.data() + static_cast<std::size_t>(img.height - 1 - y) * stride, stride);
    // The picture is opaque, whatever alpha the blending left in the buffer.
    for (std::size_t i = 3; i < img.rgba.size(); i += 4) img.rgba[i] = 255;
    return img;
}

// At most one frame in flight: without a display to pace it (offscreen), a software renderer
// would queue frame after frame ahead of the screen, and memory with them. Waiting here also
// makes the measured frame time the whole frame's.
void DesktopWindow::present() {
    SDL_GL_SwapWindow(window_);
    // The browser shows the canvas when the frame function returns, and paces the frames.
    if (!kGlEs) glFinish();
}

bool DesktopWindow::fullscreen() const {
    return filling_ || managedFull_ ||
           (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
}

void DesktopWindow::toggleFullscreen() {
    if (std::string_view(videoDriver()) != "x11") {
        SDL_SetWindowFullscreen(window_, fullscreen() ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
        return;
    }
    if (managedFull_) {
        managedFull_ = false;
        SDL_SetWindowFullscreen(window_, 0);
        return;
    }
    if (filling_) {
        filling_ = false;
        SDL_SetWindowBordered(window_, SDL_TRUE);
        SDL_SetWindowSize(window_, savedW_, savedH_);
        SDL_SetWindowPosition(window_, savedX_, savedY_);
        return;
    }
    // A window manager frames the window (it reports the frame's extents): the request is
    // its to carry out, and it fills the screen exactly. Placing the window by hand under one
    // lands it off by the frame (the title bar's height too high).
    int top = 0, left = 0, bottom = 0, right = 0;
    if (SDL_GetWindowBordersSize(window_, &top, &left, &bottom, &right) == 0 &&
        top + left + bottom + right > 0) {
        if (SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP) == 0)
            managedFull_ = true;
        return;
    }
    SDL_Rect display;
    if (SDL_GetDisplayBounds(std::max(0, SDL_GetWindowDisplayIndex(window_)), &display) != 0)
        return;
    SDL_GetWindowPosition(window_, &savedX_, &savedY_);
    SDL_GetWindowSize(window_, &savedW_, &savedH_);
    filling_ = true;
    SDL_SetWindowBordered(window_, SDL_FALSE);
    SDL_SetWindowPosition(window_, display.x, display.y);
    SDL_SetWindowSize(window_, display.w, display.h);
}

bool writePng(const std::string& path, const Image8& image, std::string& error) {
    if (image.width <= 0 || image.height <= 0) {
        error = "there is no picture to write";
        return false;
    }
    if (!stbi_write_png(path.c_str(), image.width, image.height, 4, image.rgba.data(),
                        image.width * 4)) {
        error = "cannot write " + path;
        return false;
    }
    return true;
}

}  // namespace desktop
