// The game's window: an SDL2 window with an OpenGL 3.3 core context (loaded through
// libepoxy) and the Dear ImGui context that the UI is drawn with. One at a time per process
// (ImGui's context is process-wide). Works the same with SDL_VIDEODRIVER=offscreen, where
// nothing shows but every pixel can be read back.
#pragma once

#include "app/desktop/letterbox.h"
#include "app/desktop/ui_painter.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct SDL_Window;
struct ImDrawList;
struct ImDrawData;

namespace desktop {

struct WindowOptions {
    int width = 540;  // portrait, the reference space at half size
    int height = 960;
    bool vsync = true;
    const char* title = "Zigroll";
    // Where the GL programs' binaries are kept between starts (program_cache.h); empty: none.
    std::filesystem::path programCacheFolder;
    // A font atlas baked ahead (font_atlas.h), used when it matches the fonts and the screen;
    // empty: the fonts are always baked when the window opens.
    std::filesystem::path bakedFontAtlas;
};

struct Image8 {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba;  // rows from the top
    // The pixel at (x, y) from the top-left: {r, g, b, a}.
    const std::uint8_t* at(int x, int y) const {
        return rgba.data() + (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                              static_cast<std::size_t>(x)) *
                                 4;
    }
};

class DesktopWindow {
    struct Token {
        explicit Token() = default;
    };

public:
    // Starts SDL's video (counted: pair with SDL_QuitSubSystem(SDL_INIT_VIDEO)); false when
    // no video driver at all can start.
    static bool initVideo();
    // Null, with `error` set, when no window or no OpenGL 3.3 context can be made.
    static std::unique_ptr<DesktopWindow> open(const WindowOptions& options, std::string& error);

    explicit DesktopWindow(Token) {}
    ~DesktopWindow();
    DesktopWindow(const DesktopWindow&) = delete;
    DesktopWindow& operator=(const DesktopWindow&) = delete;

    SDL_Window* sdl() const { return window_; }
    // SDL's video driver ("x11", "wayland", "offscreen", ...).
    const char* videoDriver() const;

    void windowSize(int& w, int& h) const;
    void drawableSize(int& w, int& h) const;
    // Reference space in window coordinates (input) and in drawable pixels (drawing).
    Letterbox windowBox() const;
    Letterbox drawableBox() const;

    // An ImGui frame around the UI painting; the draw list covers the whole drawable.
    ImDrawList& beginUi();
    void endUi();
    // endUi in two halves: the UI's draw data made (no GL), then drawn.
    const ImDrawData& finishUi();
    void drawUi();
    // The fonts to paint with; they change when beginUi bakes them for a new window size.
    UiFonts fonts() const { return fonts_; }

    // The back buffer as drawn so far (call before present).
    Image8 readPixels() const;
    void present();
    // Full screen and back. Under X11 with a window manager (the window has a frame) the
    // manager is asked; with none running, a full-screen request is nobody's to carry out
    // (SDL reports the new size while the window keeps its old one), so the window itself is
    // made borderless and sized to its display (and put back after).
    void toggleFullscreen();
    bool fullscreen() const;

private:
    void bakeFonts(float size);
    // The fonts from the baked atlas, when it serves a window that wants `wanted` pixels: the
    // size it was baked at; none otherwise (the log says why).
    std::optional<float> loadBakedFonts(float wanted);

    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;  // SDL_GLContext
    bool imguiReady_ = false;
    bool cachingPrograms_ = false;  // this window set the program cache's folder
    UiFonts fonts_;
    float fontSize_ = 0;  // the size the atlas was baked at
    std::filesystem::path bakedFontAtlas_;
    // The window's place before it filled its display (the X11 way, see toggleFullscreen).
    bool filling_ = false;
    bool managedFull_ = false;  // full screen through the window manager
    int savedX_ = 0, savedY_ = 0, savedW_ = 0, savedH_ = 0;
};

// Writes an image as PNG; false (with `error`) when the file cannot be written.
bool writePng(const std::string& path, const Image8& image, std::string& error);

}  // namespace desktop
