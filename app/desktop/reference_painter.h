// Drawing in the 1080 x 1920 reference space straight onto an ImGui draw list, for the
// front-end's own cards (the ad cover, the pause card) that are not objects of the scene.
#pragma once

#include "app/desktop/letterbox.h"
#include "app/desktop/ui_painter.h"
#include "host/math.h"
#include "host/texts.h"

#include <imgui.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <string_view>

namespace desktop {

inline ImU32 imRgba(float r, float g, float b, float a = 1.0f) {
    return ImGui::ColorConvertFloat4ToU32(ImVec4(r, g, b, a));
}

class ReferencePainter {
public:
    // Texts are given in English and drawn in the language of `texts`.
    ReferencePainter(ImDrawList& draw, const Letterbox& box, UiFonts fonts, const host::Texts& texts)
        : draw_(draw), box_(box), fonts_(fonts), texts_(texts) {}

    ImVec2 at(float x, float y) const {
        const host::Vec2 p = box_.toWindow({x, y});
        return {p.x, p.y};
    }
    float px(float referenceLength) const { return referenceLength * box_.scale; }

    void rect(const host::Rect& r, ImU32 color, float radius) {
        draw_.AddRectFilled(at(r.x, r.y), at(r.x + r.width, r.y + r.height), color, px(radius));
    }

    // How wide a text already in the player's language draws, in reference pixels.
    float shownWidth(std::string_view t, float size, bool bold) const {
        if (t.empty() || !(box_.scale > 0)) return 0;
        return lineWidth(t, size, bold, fonts_, box_.scale);
    }

    // Text centred on the reference point (cx, cy), `size` reference pixels tall.
    void text(std::string_view english, float cx, float cy, float size, ImU32 color, bool bold) {
        shownText(texts_.text(english), cx, cy, size, color, bold);
    }
    // The same for a text already in the player's language.
    void shownText(std::string_view t, float cx, float cy, float size, ImU32 color, bool bold) {
        ImFont* font = bold && fonts_.bold ? fonts_.bold : fonts_.regular;
        if (!font || t.empty()) return;
        const float s = std::max(1.0f, px(size));
        const ImVec2 extent = font->CalcTextSizeA(s, FLT_MAX, 0.0f, t.data(), t.data() + t.size());
        const ImVec2 c = at(cx, cy);
        draw_.AddText(font, s,
                      ImVec2(std::round(c.x - extent.x * 0.5f), std::round(c.y - s * 0.5f)), color,
                      t.data(), t.data() + t.size());
    }

    ImDrawList& draw_;
    const Letterbox& box_;
    UiFonts fonts_;
    const host::Texts& texts_;
};

}  // namespace desktop
