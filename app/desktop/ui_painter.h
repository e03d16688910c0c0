// Draws the scene's UI over the 3-D view with Dear ImGui's draw lists: every active canvas
// (lowest sortOrder first, then in scene order), and inside each its images (tint, rounded
// corners, named icons), texts (with bold runs, wrapped and aligned in their rects) and
// buttons (pressed and unpressable looks), and the on-screen joystick while a finger holds
// it. Only draws; hit-testing stays with the runtime.
#pragma once

#include "app/desktop/font_atlas.h"
#include "app/desktop/frame_signature.h"
#include "app/desktop/letterbox.h"
#include "app/desktop/rich_text.h"
#include "host/render.h"
#include "host/ui.h"
#include "host/world.h"

#include <array>
#include <functional>
#include <string_view>
#include <vector>

struct ImDrawList;
struct ImFont;

namespace desktop {

// How a label's text lays out in a rect `rectWidth` reference pixels wide, drawn at a
// window's `scale`: its widest line and its height, in reference pixels. A label whose extent
// exceeds its rect draws outside it.
struct TextExtent {
    float width = 0, height = 0;
};
TextExtent measureText(const host::Text& text, float rectWidth, UiFonts fonts, float scale);
// The width of one line of bold text `size` reference pixels tall, in reference pixels, drawn
// at `scale` (the window's own cards' captions).
float boldLineWidth(std::string_view text, float size, UiFonts fonts, float scale);
// The same for one line in either weight.
float lineWidth(std::string_view text, float size, bool bold, UiFonts fonts, float scale);
// Whether both fonts have a glyph of their own for the character.
bool fontsCarry(UiFonts fonts, unsigned codepoint);

class UiPainter {
public:
    UiPainter() = default;

    // Paints into `draw` with reference space mapped through `box` (window pixels of the
    // draw list's display), in `fonts`.
    void paint(host::World& world, ImDrawList& draw, const Letterbox& box, UiFonts fonts);

    // Draws a camera's picture into a rect of the draw list's display (window pixels from the
    // top-left: x, y, width, height). Called while the UI is rendered, at the place in the
    // drawing order where the camera's view sits.
    using CameraViewDrawer = std::function<void(const host::Camera&, const float rect[4])>;
    void setCameraViewDrawer(CameraViewDrawer drawer) { cameraView_ = std::move(drawer); }
    // Adds the camera views the last paint asked for (which camera, where) to a frame's
    // fingerprint.
    void signViews(FrameSignature& s) const {
        for (std::size_t i = 0; i < viewCount_; ++i) {
            s.add(views_[i].camera);
            s.add(views_[i].rect);
        }
    }

    // Active, interactable buttons in drawing order (the last one is drawn on top).
    static void buttonsInDrawOrder(host::World& world, std::vector<host::Button*>& out);

private:
    // How a pressed or unpressable button changes everything drawn inside it.
    struct Look {
        float scale = 1;  // about `centre`, reference space
        host::Vec2 centre{0};
        float dim = 1;  // 1, or below for an unpressable button
        float desaturate = 0;
    };

    void paintObject(host::GameObject& object, Look look);
    void paintImage(const host::Image& image, const host::Rect& r, const Look& look);
    void paintText(const host::Text& text, const host::Rect& r, const Look& look);
    void paintIcon(const std::string& icon, const host::Rect& r, host::Color tint);
    void paintJoystick(const host::OnScreenJoystick& stick);
    void paintCameraView(const host::CameraView& view, const host::Rect& r, const Look& look);
    host::Vec2 toScreen(host::Vec2 p, const Look& look) const;

    UiFonts fonts_;
    ImDrawList* draw_ = nullptr;
    Letterbox box_;
    std::vector<host::GameObject*> canvases_;
    std::vector<TextRun> runs_;
    // The views of this frame's UI, kept until the draw list is rendered.
    struct ViewRequest {
        UiPainter* painter;
        const host::Camera* camera;
        float rect[4];
    };
    static constexpr std::size_t kMaxCameraViews = 4;
    std::array<ViewRequest, kMaxCameraViews> views_{};
    std::size_t viewCount_ = 0;
    CameraViewDrawer cameraView_;
    TextLayout layout_;
};

}  // namespace desktop
