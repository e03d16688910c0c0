#include "app/desktop/save_notice.h"

#include "app/desktop/reference_painter.h"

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

void SaveNotice::paint(ImDrawList& draw, const Letterbox& box, UiFonts fonts,
                       const host::Texts& texts) const {
    if (!showing()) return;
    ReferencePainter p(draw, box, fonts, texts);
    const host::Rect card{90, 150, 900, detail_ ? 190.0f : 130.0f};
    p.rect(card, bad_ ? imRgba(0.78f, 0.22f, 0.25f, 0.94f) : imRgba(0.30f, 0.62f, 0.36f, 0.94f),
           36);
    const float cx = card.x + card.width * 0.5f;
    p.text(text_, cx, card.y + 65, 56, imRgba(1, 1, 1), true);
    if (detail_) p.text(detail_, cx, card.y + 140, 40, imRgba(1, 0.93f, 0.9f), false);
}

}  // namespace desktop
