#include "app/desktop/pause_card.h"

#include "app/desktop/reference_painter.h"

namespace desktop {

std::vector<PauseAction> pauseActions(const PauseCardState& state) {
    std::vector<PauseAction> actions{PauseAction::Resume, PauseAction::Mute,
                                     PauseAction::Settings};
    if (state.vibration) actions.push_back(PauseAction::Vibration);
    if (state.sharper) actions.push_back(PauseAction::Sharper);
    if (state.canQuit) actions.push_back(PauseAction::Quit);
    if (actions.size() > static_cast<std::size_t>(PauseCardLayout::kSlots))
        actions.resize(PauseCardLayout::kSlots);
    return actions;
}

std::optional<PauseAction> pauseActionAt(const PauseCardState& state, host::Vec2 p) {
    const std::vector<PauseAction> actions = pauseActions(state);
    const int count = static_cast<int>(actions.size());
    for (std::size_t i = 0; i < actions.size(); ++i)
        if (PauseCardLayout::slot(count, static_cast<int>(i)).contains(p)) return actions[i];
    return std::nullopt;
}

std::optional<host::Rect> pauseActionRect(const PauseCardState& state, PauseAction action) {
    const std::vector<PauseAction> actions = pauseActions(state);
    const int count = static_cast<int>(actions.size());
    for (std::size_t i = 0; i < actions.size(); ++i)
        if (actions[i] == action) return PauseCardLayout::slot(count, static_cast<int>(i));
    return std::nullopt;
}

// Named and read as the settings panel's row: "on" means the game is silent.
const char* muteCaption(bool muted) {
    return muted ? host::markText("MUTE ALL: ON") : host::markText("MUTE ALL: OFF");
}

const char* vibrationCaption(bool on) {
    return on ? host::markText("VIBRATION: ON") : host::markText("VIBRATION: OFF");
}

const char* sharperCaption(bool on) {
    return on ? host::markText("SHARPER: ON") : host::markText("SHARPER: OFF");
}

const char* pauseFootnote(const PauseCardState& state) {
    return state.touch ? host::markText("Tap RESUME to play on") : host::markText("Esc or P resumes");
}

void paintMuteBadge(ImDrawList& draw, const Letterbox& box, UiFonts fonts,
                    const host::Texts& texts) {
    const host::Rect& r = MuteBadgeLayout::kBadge;
    ReferencePainter p(draw, box, fonts, texts);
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
                    UiFonts fonts, const host::Texts& texts) {
    using L = PauseCardLayout;
    ReferencePainter p(draw, box, fonts, texts);
    draw.AddRectFilled(ImVec2(box.x, box.y), ImVec2(box.x + box.width, box.y + box.height),
                       imRgba(0.02f, 0.03f, 0.08f, 0.6f));
    const std::vector<PauseAction> actions = pauseActions(state);
    // The card ends below its last control (all four slots make the full card).
    const int count = static_cast<int>(actions.size());
    const host::Rect card = L::card(count);
    p.rect(card, imRgba(0.98f, 0.97f, 0.94f), 48);
    const float cx = card.x + card.width * 0.5f;
    const ImU32 ink = imRgba(0.15f, 0.17f, 0.24f);
    p.text("PAUSED", cx, card.y + 90, 84, ink, true);

    const auto control = [&](const host::Rect& r, const char* caption, ImU32 color, float size) {
        p.rect(r, color, 36);
        p.text(caption, r.x + r.width * 0.5f, r.y + r.height * 0.5f, size, imRgba(1, 1, 1), true);
    };
    const ImU32 blue = imRgba(0.27f, 0.62f, 0.93f), grey = imRgba(0.55f, 0.56f, 0.62f);
    for (std::size_t i = 0; i < actions.size(); ++i) {
        const host::Rect r = L::slot(count, static_cast<int>(i));
        switch (actions[i]) {
            case PauseAction::Resume: control(r, "RESUME", imRgba(0.30f, 0.72f, 0.40f), 64); break;
            case PauseAction::Mute:
                control(r, muteCaption(state.muted), state.muted ? grey : blue, 48);
                break;
            case PauseAction::Settings: control(r, "SETTINGS", blue, 52); break;
            case PauseAction::Vibration: {
                const bool on = state.vibration.value_or(false);
                control(r, vibrationCaption(on), on ? blue : grey, 48);
                break;
            }
            case PauseAction::Sharper: {
                const bool on = state.sharper.value_or(false);
                control(r, sharperCaption(on), on ? blue : grey, 48);
                break;
            }
            case PauseAction::Quit: control(r, "QUIT", imRgba(0.78f, 0.22f, 0.25f), 52); break;
        }
    }
    p.text(pauseFootnote(state), cx, card.y + card.height - 30, 36,
           imRgba(0.45f, 0.47f, 0.55f), false);
}

}  // namespace desktop
