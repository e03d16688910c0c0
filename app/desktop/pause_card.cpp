#include "app/desktop/pause_card.h"

#include "app/desktop/reference_painter.h"

namespace desktop {

std::optional<PauseAction> pauseActionAt(host::Vec2 p) {
    using L = PauseCardLayout;
    if (L::kResume.contains(p)) return PauseAction::Resume;
    if (L::kMute.contains(p)) return PauseAction::Mute;
    if (L::kKeys.contains(p)) return PauseAction::Keys;
    if (L::kQuit.contains(p)) return PauseAction::Quit;
    return std::nullopt;
}

const char* muteCaption(bool muted) { return muted ? "SOUND: OFF" : "SOUND: ON"; }

const char* keysCaption(KeySteering steering) {
    return steering == KeySteering::Course ? "KEYS: ALONG THE COURSE" : "KEYS: SCREEN ARROWS";
}

void paintMuteBadge(ImDrawList& draw, const Letterbox& box, UiFonts fonts) {
    const host::Rect& r = MuteBadgeLayout::kBadge;
    ReferencePainter p(draw, box, fonts);
    p.rect(r, imRgba(0.05f, 0.06f, 0.12f, 0.7f), r.height * 0.5f);
    // A speaker, struck through.
    const float cx = r.x + 40, cy = r.y + r.height * 0.5f;
    const ImU32 white = imRgba(1, 1, 1, 0.95f);
    p.rect({cx - 14, cy - 8, 10, 16}, white, 2);
    draw.AddTriangleFilled(p.at(cx - 6, cy - 8), p.at(cx + 8, cy - 20), p.at(cx + 8, cy + 20),
                           white);
    draw.AddTriangleFilled(p.at(cx - 6, cy - 8), p.at(cx + 8, cy + 20), p.at(cx - 6, cy + 8),
                           white);
    draw.AddLine(p.at(cx - 20, cy + 20), p.at(cx + 20, cy - 20), imRgba(0.95f, 0.35f, 0.3f),
                 std::max(2.0f, p.px(6)));
    p.text("SOUND OFF", r.x + 185, cy, 30, white, true);
}

void paintPauseCard(const PauseCardState& state, ImDrawList& draw, const Letterbox& box,
                    UiFonts fonts) {
    using L = PauseCardLayout;
    ReferencePainter p(draw, box, fonts);
    draw.AddRectFilled(ImVec2(box.x, box.y), ImVec2(box.x + box.width, box.y + box.height),
                       imRgba(0.02f, 0.03f, 0.08f, 0.6f));
    p.rect(L::kCard, imRgba(0.98f, 0.97f, 0.94f), 48);
    const float cx = L::kCard.x + L::kCard.width * 0.5f;
    const ImU32 ink = imRgba(0.15f, 0.17f, 0.24f);
    p.text("PAUSED", cx, L::kCard.y + 90, 84, ink, true);

    const auto control = [&](const host::Rect& r, const char* caption, ImU32 color, float size) {
        p.rect(r, color, 36);
        p.text(caption, r.x + r.width * 0.5f, r.y + r.height * 0.5f, size, imRgba(1, 1, 1), true);
    };
    control(L::kResume, "RESUME", imRgba(0.30f, 0.72f, 0.40f), 64);
    control(L::kMute, muteCaption(state.muted),
            state.muted ? imRgba(0.55f, 0.56f, 0.62f) : imRgba(0.27f, 0.62f, 0.93f), 52);
    control(L::kKeys, keysCaption(state.steering), imRgba(0.27f, 0.62f, 0.93f), 40);
    control(L::kQuit, "QUIT", imRgba(0.78f, 0.22f, 0.25f), 52);
    p.text("Esc or P resumes", cx, L::kCard.y + L::kCard.height - 30, 36,
           imRgba(0.45f, 0.47f, 0.55f), false);
}

}  // namespace desktop
