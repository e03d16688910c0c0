#include "app/desktop/letterbox.h"

#include "host/render.h"

#include <algorithm>
#include <cmath>

namespace desktop {

Letterbox Letterbox::fit(int windowWidth, int windowHeight) {
    Letterbox l;
    const float w = static_cast<float>(std::max(windowWidth, 1));
    const float h = static_cast<float>(std::max(windowHeight, 1));
    l.scale = std::min(w / host::kReferenceWidth, h / host::kReferenceHeight);
    // Whole pixels, so the 3-D viewport and the UI rect line up exactly.
    l.width = std::max(1.0f, std::round(host::kReferenceWidth * l.scale));
    l.height = std::max(1.0f, std::round(host::kReferenceHeight * l.scale));
    l.x = std::floor((w - l.width) * 0.5f);
    l.y = std::floor((h - l.height) * 0.5f);
    return l;
}

host::Vec2 Letterbox::toReference(host::Vec2 p) const {
    return {(p.x - x) * host::kReferenceWidth / width, (p.y - y) * host::kReferenceHeight / height};
}

host::Vec2 Letterbox::toWindow(host::Vec2 p) const {
    return {x + p.x * width / host::kReferenceWidth, y + p.y * height / host::kReferenceHeight};
}

void Letterbox::viewportRect(int windowHeight, int out[4]) const {
    out[0] = static_cast<int>(x);
    out[1] = windowHeight - static_cast<int>(y + height);
    out[2] = static_cast<int>(width);
    out[3] = static_cast<int>(height);
}

}  // namespace desktop
