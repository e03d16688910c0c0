#include "app/desktop/save_notice.h"

#include "app/desktop/reference_painter.h"

#include <cmath>

namespace desktop {

void SaveNotice::update(const runtime::SqliteStore::SaveHealth& health) {
    if (framesLeft_ > 0) --framesLeft_;
    if (health.changes == seen_) return;
    seen_ = health.changes;
    if (health.failing)
        announce(kFailing, kFailingDetail, true);
    else
        announce(kWorking, nullptr, false);
}

void SaveNotice::announce(const char* text, const char* detail, bool bad, int frames) {
    text_ = text;
    detail_ = detail;
    bad_ = bad;
    framesLeft_ = frames;
}

float SaveNotice::fittedSize(std::string_view shown, float size, bool bold, UiFonts fonts,
                            float scale) {
    const float width = lineWidth(shown, size, bold, fonts, scale);
    return width > kLineWidth ? std::floor(size * kLineWidth / width) : size;
}

void SaveNotice::paint(ImDrawList& draw, const Letterbox& box, UiFonts fonts,
                       const host::Texts& texts) const {
    if (!showing()) return;
    ReferencePainter p(draw, box, fonts, texts);
    const host::Rect card{(1080 - kCardWidth) * 0.5f, 150, kCardWidth, detail_ ? 190.0f : 130.0f};
    p.rect(card, bad_ ? imRgba(0.78f, 0.22f, 0.25f, 0.94f) : imRgba(0.30f, 0.62f, 0.36f, 0.94f),
           36);
    const float cx = card.x + card.width * 0.5f;
    const std::string_view line = texts.text(text_);
    p.shownText(line, cx, card.y + 65, fittedSize(line, kTextSize, true, fonts, box.scale),
                imRgba(1, 1, 1), true);
    if (detail_) {
        const std::string_view detail = texts.text(detail_);
        p.shownText(detail, cx, card.y + 140, fittedSize(detail, kDetailSize, false, fonts, box.scale),
                    imRgba(1, 0.93f, 0.9f), false);
    }
}

}  // namespace desktop
