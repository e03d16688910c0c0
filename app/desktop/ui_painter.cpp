// Section index: canvas order; object walk; images and cards; icons; text; joystick.
#include "app/desktop/ui_painter.h"

#include "app/desktop/ad_cover.h"

#include <imgui.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <numbers>

namespace desktop {
namespace {

ImU32 toU32(host::Color c) {
    return ImGui::ColorConvertFloat4ToU32(
        ImVec4(std::clamp(c.r, 0.0f, 1.0f), std::clamp(c.g, 0.0f, 1.0f),
               std::clamp(c.b, 0.0f, 1.0f), std::clamp(c.a, 0.0f, 1.0f)));
}

host::Color applyLook(host::Color c, float dim, float desaturate) {
    const float grey = c.r * 0.3f + c.g * 0.59f + c.b * 0.11f;
    const host::Vec3 mixed =
        glm::mix(host::Vec3{c.r, c.g, c.b}, host::Vec3{grey}, desaturate) * dim;
    return {mixed.x, mixed.y, mixed.z, c.a};
}

// ---- canvas order --------------------------------------------------------------------------

void findCanvases(host::GameObject& o, std::vector<host::GameObject*>& out) {
    if (!o.activeSelf() || o.destroyPending()) return;
    if (const auto* c = o.getComponent<host::Canvas>(); c && c->enabled()) {
        out.push_back(&o);
        return;  // a canvas inside a canvas draws as part of it
    }
    for (std::size_t i = 0; i < o.childCount(); ++i) findCanvases(*o.child(i), out);
}

void canvasesInOrder(host::World& world, std::vector<host::GameObject*>& out) {
    out.clear();
    for (host::GameObject* root : world.roots()) findCanvases(*root, out);
    // Insertion sort: stable, and (unlike std::stable_sort) it needs no buffer each frame;
    // a scene has a handful of canvases.
    const auto order = [](host::GameObject* o) {
        return o->getComponent<host::Canvas>()->sortOrder;
    };
    for (std::size_t i = 1; i < out.size(); ++i)
        for (std::size_t j = i; j > 0 && order(out[j]) < order(out[j - 1]); --j)
            std::swap(out[j], out[j - 1]);
}

void collectButtons(host::GameObject& o, std::vector<host::Button*>& out) {
    if (!o.activeSelf() || o.destroyPending()) return;
    if (auto* b = o.getComponent<host::Button>(); b && b->enabled() && b->interactable)
        out.push_back(b);
    for (std::size_t i = 0; i < o.childCount(); ++i) collectButtons(*o.child(i), out);
}

}  // namespace

void UiPainter::buttonsInDrawOrder(host::World& world, std::vector<host::Button*>& out) {
    std::vector<host::GameObject*> canvases;
    canvasesInOrder(world, canvases);
    out.clear();
    for (host::GameObject* c : canvases) collectButtons(*c, out);
}

// ---- object walk ---------------------------------------------------------------------------

void UiPainter::paint(host::World& world, ImDrawList& draw, const Letterbox& box, UiFonts fonts) {
    fonts_ = fonts;
    draw_ = &draw;
    box_ = box;
    viewCount_ = 0;
    canvasesInOrder(world, canvases_);
    draw.PushClipRect(ImVec2(box.x, box.y), ImVec2(box.x + box.width, box.y + box.height), false);
    for (host::GameObject* canvas : canvases_) paintObject(*canvas, Look{});
    // An ad on the screen covers everything, the UI included.
    if (const auto ad = adOnScreen(world)) paintAdCover(*ad, draw, box, fonts, world.texts());
    draw.PopClipRect();
    draw_ = nullptr;
}

host::Vec2 UiPainter::toScreen(host::Vec2 p, const Look& look) const {
    return box_.toWindow(look.centre + (p - look.centre) * look.scale);
}

void UiPainter::paintObject(host::GameObject& object, Look look) {
    if (!object.activeSelf() || object.destroyPending()) return;
    const auto* rect = object.getComponent<host::UiRect>();
    if (rect) {
        const host::Rect r = rect->worldRect();
        if (const auto* button = object.getComponent<host::Button>(); button && button->enabled()) {
            if (!button->interactable) {
                look.dim *= 0.8f;
                look.desaturate = std::max(look.desaturate, 0.75f);
            } else if (button->pressedVisual) {
                // Pressed: a little smaller and darker, everything inside it too.
                const host::Vec2 c = r.center();
                look.centre = look.centre + (c - look.centre) * look.scale;
                look.scale *= 0.95f;
                look.dim *= 0.85f;
            }
        }
        if (const auto* image = object.getComponent<host::Image>(); image && image->enabled())
            paintImage(*image, r, look);
        if (const auto* text = object.getComponent<host::Text>(); text && text->enabled())
            paintText(*text, r, look);
        if (const auto* view = object.getComponent<host::CameraView>(); view && view->enabled())
            paintCameraView(*view, r, look);
    }
    for (std::size_t i = 0; i < object.childCount(); ++i) paintObject(*object.child(i), look);
    if (const auto* stick = object.getComponent<host::OnScreenJoystick>();
        stick && stick->enabled())
        paintJoystick(*stick);
}

// ---- camera views --------------------------------------------------------------------------

// The camera draws when the draw list is rendered, between what the UI drew before the view
// and what it draws after; then the UI's own render state is set again.
void UiPainter::paintCameraView(const host::CameraView& view, const host::Rect& r,
                                const Look& look) {
    const host::Camera* camera = view.camera.get();
    if (!camera || !camera->isActiveAndEnabled() || !cameraView_ || viewCount_ >= kMaxCameraViews)
        return;
    const host::Vec2 a = toScreen({r.x, r.y}, look);
    const host::Vec2 b = toScreen({r.x + r.width, r.y + r.height}, look);
    ViewRequest& req = views_[viewCount_++];
    req = {this, camera, {a.x, a.y, b.x - a.x, b.y - a.y}};
    draw_->AddCallback(
        [](const ImDrawList*, const ImDrawCmd* cmd) {
            const auto* q = static_cast<const ViewRequest*>(cmd->UserCallbackData);
            q->painter->cameraView_(*q->camera, q->rect);
        },
        &req);
    draw_->AddCallback(ImDrawCallback_ResetRenderState, nullptr);
}

// ---- images and cards ----------------------------------------------------------------------

void UiPainter::paintImage(const host::Image& image, const host::Rect& r, const Look& look) {
    const host::Color color = applyLook(image.color, look.dim, look.desaturate);
    if (color.a <= 0.002f) return;
    const host::Vec2 a = toScreen({r.x, r.y}, look);
    const host::Vec2 b = toScreen({r.x + r.width, r.y + r.height}, look);
    const float s = box_.scale * look.scale;
    if (!image.icon.empty()) {
        paintIcon(image.icon, {a.x, a.y, b.x - a.x, b.y - a.y}, color);
        return;
    }
    const float radius = std::min(image.cornerRadius * s, std::min(b.x - a.x, b.y - a.y) * 0.5f);
    // Rounded, opaque rects (cards, pill buttons) get a soft shadow below them.
    if (image.cornerRadius > 0 && color.a > 0.9f) {
        const float drop = std::max(2.0f, 10.0f * s);
        for (int i = 3; i >= 1; --i) {
            const float grow = drop * static_cast<float>(i) * 0.5f;
            draw_->AddRectFilled(ImVec2(a.x - grow * 0.5f, a.y + drop * 0.4f),
                                 ImVec2(b.x + grow * 0.5f, b.y + drop * 0.6f + grow * 0.5f),
                                 toU32({0, 0, 0, 0.07f * color.a}), radius + grow);
        }
    }
    draw_->AddRectFilled(ImVec2(a.x, a.y), ImVec2(b.x, b.y), toU32(color), radius);
}

// ---- icons ---------------------------------------------------------------------------------

// Named glyphs drawn from shapes, in their own colours multiplied by the image's tint.
void UiPainter::paintIcon(const std::string& icon, const host::Rect& r, host::Color tint) {
    const float size = std::min(r.width, r.height);
    const ImVec2 c(r.x + r.width * 0.5f, r.y + r.height * 0.5f);
    const float rad = size * 0.5f;
    const auto col = [&](float cr, float cg, float cb, float ca = 1.0f) {
        return toU32({cr * tint.r, cg * tint.g, cb * tint.b, ca * tint.a});
    };
    const float tau = 2.0f * std::numbers::pi_v<float>;
    if (icon == "coin") {
        draw_->AddCircleFilled(c, rad, col(0.85f, 0.6f, 0.08f), 32);
        draw_->AddCircleFilled(c, rad * 0.8f, col(1.0f, 0.8f, 0.2f), 32);
        draw_->AddCircle(c, rad * 0.55f, col(0.85f, 0.6f, 0.08f), 32, std::max(1.0f, rad * 0.1f));
    } else if (icon == "gem") {
        const ImVec2 pts[6] = {{c.x - rad * 0.9f, c.y - rad * 0.3f},
                               {c.x - rad * 0.5f, c.y - rad * 0.8f},
                               {c.x + rad * 0.5f, c.y - rad * 0.8f},
                               {c.x + rad * 0.9f, c.y - rad * 0.3f},
                               {c.x, c.y + rad * 0.9f},
                               {c.x - rad * 0.9f, c.y - rad * 0.3f}};
        draw_->AddConvexPolyFilled(pts, 5, col(0.2f, 0.75f, 1.0f));
        draw_->AddTriangleFilled(pts[0], pts[3], pts[4], col(0.1f, 0.55f, 0.9f));
        draw_->AddTriangleFilled({c.x - rad * 0.5f, c.y - rad * 0.8f},
                                 {c.x + rad * 0.5f, c.y - rad * 0.8f}, {c.x, c.y - rad * 0.3f},
                                 col(0.6f, 0.92f, 1.0f));
    } else if (icon == "star") {
        ImVec2 pts[10];
        for (int i = 0; i < 10; ++i) {
            const float t = tau * static_cast<float>(i) / 10.0f - std::numbers::pi_v<float> * 0.5f;
            const float rr = (i % 2 == 0) ? rad : rad * 0.45f;
            pts[i] = ImVec2(c.x + std::cos(t) * rr, c.y + std::sin(t) * rr);
        }
        for (int i = 0; i < 10; ++i)
            draw_->AddTriangleFilled(c, pts[i], pts[(i + 1) % 10], col(1.0f, 0.82f, 0.15f));
    } else if (icon == "energy" || icon == "bolt") {
        const ImVec2 a[3] = {{c.x + rad * 0.25f, c.y - rad},
                             {c.x - rad * 0.55f, c.y + rad * 0.15f},
                             {c.x + rad * 0.05f, c.y + rad * 0.15f}};
        const ImVec2 b[3] = {{c.x - rad * 0.05f, c.y - rad * 0.15f},
                             {c.x + rad * 0.55f, c.y - rad * 0.15f},
                             {c.x - rad * 0.25f, c.y + rad}};
        draw_->AddTriangleFilled(a[0], a[1], a[2], col(1.0f, 0.85f, 0.1f));
        draw_->AddTriangleFilled(b[0], b[1], b[2], col(1.0f, 0.85f, 0.1f));
        draw_->AddRectFilled({c.x - rad * 0.3f, c.y - rad * 0.15f},
                             {c.x + rad * 0.3f, c.y + rad * 0.15f}, col(1.0f, 0.85f, 0.1f));
    } else if (icon == "lock") {
        draw_->AddRectFilled({c.x - rad * 0.6f, c.y - rad * 0.1f},
                             {c.x + rad * 0.6f, c.y + rad * 0.8f}, col(0.75f, 0.75f, 0.8f),
                             rad * 0.15f);
        draw_->PathArcTo({c.x, c.y - rad * 0.15f}, rad * 0.38f, std::numbers::pi_v<float>, tau, 16);
        draw_->PathStroke(col(0.75f, 0.75f, 0.8f), 0, std::max(1.5f, rad * 0.16f));
    } else if (icon == "play" || icon == "ad" || icon == "video") {
        if (icon != "play")
            draw_->AddRectFilled({c.x - rad, c.y - rad * 0.7f}, {c.x + rad, c.y + rad * 0.7f},
                                 col(0.95f, 0.35f, 0.3f), rad * 0.25f);
        const float k = icon == "play" ? 0.8f : 0.4f;
        draw_->AddTriangleFilled({c.x - rad * k * 0.6f, c.y - rad * k},
                                 {c.x - rad * k * 0.6f, c.y + rad * k}, {c.x + rad * k, c.y},
                                 col(1, 1, 1));
    } else if (icon == "close") {
        const float t = std::max(2.0f, rad * 0.22f), k = rad * 0.55f;
        draw_->AddLine({c.x - k, c.y - k}, {c.x + k, c.y + k}, col(1, 1, 1), t);
        draw_->AddLine({c.x - k, c.y + k}, {c.x + k, c.y - k}, col(1, 1, 1), t);
    } else if (icon == "check") {
        const float t = std::max(2.0f, rad * 0.22f);
        const ImVec2 pts[3] = {{c.x - rad * 0.6f, c.y},
                               {c.x - rad * 0.15f, c.y + rad * 0.45f},
                               {c.x + rad * 0.65f, c.y - rad * 0.5f}};
        draw_->AddPolyline(pts, 3, col(1, 1, 1), 0, t);
    } else if (icon == "skull") {
        const ImU32 bone = col(0.96f, 0.94f, 0.9f), hole = col(0.1f, 0.08f, 0.12f);
        draw_->AddCircleFilled({c.x, c.y - rad * 0.12f}, rad * 0.78f, bone, 32);
        draw_->AddRectFilled({c.x - rad * 0.45f, c.y + rad * 0.3f},
                             {c.x + rad * 0.45f, c.y + rad * 0.85f}, bone, rad * 0.15f);
        draw_->AddCircleFilled({c.x - rad * 0.3f, c.y - rad * 0.1f}, rad * 0.2f, hole, 20);
        draw_->AddCircleFilled({c.x + rad * 0.3f, c.y - rad * 0.1f}, rad * 0.2f, hole, 20);
        draw_->AddTriangleFilled({c.x, c.y + rad * 0.12f}, {c.x - rad * 0.1f, c.y + rad * 0.3f},
                                 {c.x + rad * 0.1f, c.y + rad * 0.3f}, hole);
        for (int i = -1; i <= 1; i += 2)
            draw_->AddLine({c.x + rad * 0.15f * static_cast<float>(i), c.y + rad * 0.55f},
                           {c.x + rad * 0.15f * static_cast<float>(i), c.y + rad * 0.85f}, hole,
                           std::max(1.0f, rad * 0.07f));
    } else if (icon == "farm") {
        // A barn: red walls under a dark roof, a white door with its cross.
        const ImU32 wall = col(0.85f, 0.25f, 0.2f), roof = col(0.45f, 0.2f, 0.15f),
                    trim = col(1, 1, 1);
        draw_->AddRectFilled({c.x - rad * 0.75f, c.y - rad * 0.15f},
                             {c.x + rad * 0.75f, c.y + rad * 0.8f}, wall);
        draw_->AddTriangleFilled({c.x - rad * 0.95f, c.y - rad * 0.1f}, {c.x, c.y - rad * 0.9f},
                                 {c.x + rad * 0.95f, c.y - rad * 0.1f}, roof);
        const ImVec2 d0(c.x - rad * 0.3f, c.y + rad * 0.15f),
            d1(c.x + rad * 0.3f, c.y + rad * 0.8f);
        const float t = std::max(1.5f, rad * 0.08f);
        draw_->AddRect(d0, d1, trim, 0.0f, 0, t);
        draw_->AddLine(d0, d1, trim, t);
        draw_->AddLine({d0.x, d1.y}, {d1.x, d0.y}, trim, t);
    } else if (icon == "arrow-left" || icon == "arrow-right") {
        // A chevron pointing to its side.
        const float d = icon == "arrow-left" ? -1.0f : 1.0f;
        const float t = std::max(2.0f, rad * 0.28f);
        const ImVec2 pts[3] = {{c.x - d * rad * 0.25f, c.y - rad * 0.6f},
                               {c.x + d * rad * 0.35f, c.y},
                               {c.x - d * rad * 0.25f, c.y + rad * 0.6f}};
        draw_->AddPolyline(pts, 3, col(1, 1, 1), 0, t);
    } else if (icon == "shop") {
        // A shopping bag: its body, then the handle over the top.
        const ImU32 bag = col(1, 1, 1);
        draw_->AddRectFilled({c.x - rad * 0.75f, c.y - rad * 0.35f},
                             {c.x + rad * 0.75f, c.y + rad * 0.9f}, bag, rad * 0.18f);
        draw_->PathArcTo({c.x, c.y - rad * 0.35f}, rad * 0.42f, std::numbers::pi_v<float>, tau, 16);
        draw_->PathStroke(bag, 0, std::max(1.5f, rad * 0.14f));
        draw_->AddCircleFilled({c.x, c.y + rad * 0.25f}, rad * 0.16f, col(0.2f, 0.45f, 0.8f), 12);
    } else if (icon == "farm") {
        // A barn: the walls, the roof and a crossed door.
        const ImU32 wall = col(1, 1, 1), door = col(0.25f, 0.55f, 0.3f);
        draw_->AddRectFilled({c.x - rad * 0.75f, c.y - rad * 0.1f},
                             {c.x + rad * 0.75f, c.y + rad * 0.9f}, wall);
        draw_->AddTriangleFilled({c.x - rad * 0.95f, c.y}, {c.x, c.y - rad * 0.9f},
                                 {c.x + rad * 0.95f, c.y}, wall);
        const ImVec2 d0{c.x - rad * 0.3f, c.y + rad * 0.25f},
            d1{c.x + rad * 0.3f, c.y + rad * 0.9f};
        draw_->AddRectFilled(d0, d1, door);
        draw_->AddLine(d0, d1, wall, std::max(1.0f, rad * 0.08f));
        draw_->AddLine({d0.x, d1.y}, {d1.x, d0.y}, wall, std::max(1.0f, rad * 0.08f));
    } else if (icon == "calendar") {
        // A page with its binding and a grid of days, one ticked.
        const ImU32 page = col(1, 1, 1), ink = col(0.85f, 0.55f, 0.1f);
        draw_->AddRectFilled({c.x - rad * 0.85f, c.y - rad * 0.7f},
                             {c.x + rad * 0.85f, c.y + rad * 0.85f}, page, rad * 0.15f);
        draw_->AddRectFilled({c.x - rad * 0.85f, c.y - rad * 0.7f},
                             {c.x + rad * 0.85f, c.y - rad * 0.3f}, ink, rad * 0.15f);
        for (int i = -1; i <= 1; i += 2)
            draw_->AddLine({c.x + rad * 0.45f * static_cast<float>(i), c.y - rad * 0.95f},
                           {c.x + rad * 0.45f * static_cast<float>(i), c.y - rad * 0.5f}, page,
                           std::max(1.5f, rad * 0.14f));
        for (int row = 0; row < 2; ++row)
            for (int k = -1; k <= 1; ++k)
                draw_->AddCircleFilled({c.x + rad * 0.5f * static_cast<float>(k),
                                        c.y + rad * (0.05f + 0.45f * static_cast<float>(row))},
                                       rad * 0.1f, ink, 8);
    } else if (icon == "gear") {
        // Eight teeth round a wheel with a hole.
        const ImU32 metal = col(1, 1, 1);
        for (int k = 0; k < 8; ++k) {
            const float a0 = tau * static_cast<float>(k) / 8.0f;
            const ImVec2 dir(std::cos(a0), std::sin(a0)), side(-dir.y, dir.x);
            const float w = rad * 0.2f, in = rad * 0.55f, out = rad * 0.98f;
            const ImVec2 q[4] = {{c.x + dir.x * in - side.x * w, c.y + dir.y * in - side.y * w},
                                 {c.x + dir.x * out - side.x * w, c.y + dir.y * out - side.y * w},
                                 {c.x + dir.x * out + side.x * w, c.y + dir.y * out + side.y * w},
                                 {c.x + dir.x * in + side.x * w, c.y + dir.y * in + side.y * w}};
            draw_->AddConvexPolyFilled(q, 4, metal);
        }
        draw_->AddCircleFilled(c, rad * 0.72f, metal, 32);
        draw_->AddCircleFilled(c, rad * 0.3f, col(0.1f, 0.12f, 0.2f), 24);
    } else if (icon == "ball") {
        draw_->AddCircleFilled(c, rad, col(1, 1, 1), 32);
        draw_->AddCircleFilled({c.x - rad * 0.3f, c.y - rad * 0.3f}, rad * 0.3f, col(1, 1, 1, 0.5f),
                               16);
    } else {
        // An unknown glyph: a plain tinted disc keeps the layout readable.
        draw_->AddCircleFilled(c, rad, col(1, 1, 1), 24);
    }
}

// ---- text ----------------------------------------------------------------------------------

float boldLineWidth(std::string_view text, float size, UiFonts fonts, float scale) {
    return lineWidth(text, size, true, fonts, scale);
}

float lineWidth(std::string_view text, float size, bool bold, UiFonts fonts, float scale) {
    ImFont* font = bold && fonts.bold ? fonts.bold : fonts.regular;
    return font->CalcTextSizeA(std::max(1.0f, size * scale), FLT_MAX, 0.0f, text.data(),
                               text.data() + text.size())
               .x /
           scale;
}

bool fontsCarry(UiFonts fonts, unsigned codepoint) {
    if (codepoint > 0xFFFF) return false;
    const auto c = static_cast<ImWchar>(codepoint);
    return fonts.regular && fonts.regular->FindGlyphNoFallback(c) &&
           (!fonts.bold || fonts.bold->FindGlyphNoFallback(c));
}

TextExtent measureText(const host::Text& text, float rectWidth, UiFonts fonts, float scale) {
    std::vector<TextRun> runs;
    TextLayout layout;
    const float size = std::max(1.0f, text.fontSize * scale);
    parseRichText(text.text, text.bold, runs);
    layoutText(
        runs, text.wrap ? rectWidth * scale : 0.0f,
        [&](std::string_view t, bool bold) {
            ImFont* font = bold && fonts.bold ? fonts.bold : fonts.regular;
            return font->CalcTextSizeA(size, FLT_MAX, 0.0f, t.data(), t.data() + t.size()).x;
        },
        layout);
    TextExtent e;
    for (const TextLine& line : layout.lines) e.width = std::max(e.width, line.width / scale);
    // The last line's descent ends within its line height's share of the glyph size.
    e.height = layout.lines.empty()
                   ? 0.0f
                   : (size * 1.15f * static_cast<float>(layout.lines.size() - 1) + size) / scale;
    return e;
}

void UiPainter::paintText(const host::Text& text, const host::Rect& r, const Look& look) {
    if (text.text.empty()) return;
    const host::Color color = applyLook(text.color, look.dim, look.desaturate);
    if (color.a <= 0.002f) return;
    const float s = box_.scale * look.scale;
    const float size = std::max(1.0f, text.fontSize * s);
    const auto font = [this](bool bold) {
        return bold && fonts_.bold ? fonts_.bold : fonts_.regular;
    };
    parseRichText(text.text, text.bold, runs_);
    const host::Vec2 a = toScreen({r.x, r.y}, look);
    const float width = r.width * s;
    const float height = r.height * s;
    layoutText(
        runs_, text.wrap ? width : 0.0f,
        [&](std::string_view t, bool bold) {
            return font(bold)->CalcTextSizeA(size, FLT_MAX, 0.0f, t.data(), t.data() + t.size()).x;
        },
        layout_);
    const float lineHeight = size * 1.15f;
    const float total = lineHeight * static_cast<float>(layout_.lines.size());
    float y = a.y + (height - total) * 0.5f + (lineHeight - size) * 0.5f;
    const ImU32 col = toU32(color);
    // Light labels get a soft shadow below them, so they read over a bright sky or floor.
    const bool light = color.r * 0.3f + color.g * 0.59f + color.b * 0.11f > 0.7f;
    const float drop = std::max(1.0f, std::round(size * 0.045f));
    const ImU32 shadow = toU32({0, 0, 0, 0.3f * color.a});
    for (const TextLine& line : layout_.lines) {
        float x = a.x;
        if (text.align == host::TextAlign::Center) x += (width - line.width) * 0.5f;
        if (text.align == host::TextAlign::Right) x += width - line.width;
        for (std::size_t i = line.first; i < line.first + line.count; ++i) {
            const TextPiece& p = layout_.pieces[i];
            const ImVec2 at(std::round(x + p.x), std::round(y));
            if (light)
                draw_->AddText(font(p.bold), size, ImVec2(at.x, at.y + drop), shadow, p.text.data(),
                               p.text.data() + p.text.size());
            draw_->AddText(font(p.bold), size, at, col, p.text.data(),
                           p.text.data() + p.text.size());
        }
        y += lineHeight;
    }
}

// ---- joystick ------------------------------------------------------------------------------

// The base sits where the finger went down and the knob follows the finger, clamped to the
// base's rim. A fixed stick is drawn where it stays, at rest while no finger holds it, once
// the run is under way: while the scene holds it (the start panel, with the menu bar over
// the bottom of the screen, or a panel over the course) it steers nothing and is not shown.
void UiPainter::paintJoystick(const host::OnScreenJoystick& stick) {
    if (!stick.touching && (!stick.fixed || stick.held)) return;
    const host::Vec2 base = stick.touching ? stick.touchOrigin : stick.fixedCentre;
    const host::Vec2 origin = box_.toWindow(base);
    host::Vec2 knob = stick.touching ? stick.knob : base;
    const host::Vec2 d = knob - base;
    if (glm::length(d) > stick.radius) knob = base + glm::normalize(d) * stick.radius;
    const host::Vec2 k = box_.toWindow(knob);
    const float r = stick.radius * box_.scale;
    draw_->AddCircleFilled(ImVec2(origin.x, origin.y), r, toU32({0, 0, 0, 0.22f}), 48);
    draw_->AddCircle(ImVec2(origin.x, origin.y), r, toU32({1, 1, 1, 0.55f}), 48,
                     std::max(1.5f, 5 * box_.scale));
    draw_->AddCircleFilled(ImVec2(k.x, k.y), r * 0.45f, toU32({1, 1, 1, 0.85f}), 32);
    draw_->AddCircle(ImVec2(k.x, k.y), r * 0.45f, toU32({0, 0, 0, 0.2f}), 32,
                     std::max(1.0f, 3 * box_.scale));
}

}  // namespace desktop
