// The save notice: a short card at the top of the window when saving starts to fail (the
// disk is full, the data folder is read-only) and again when it works again, so that a
// player never plays on for hours believing the progress is kept. It follows the store's
// save health, and counts its time in frames, so exact runs show it the same each time.
#pragma once

#include "host/texts.h"

#include "app/desktop/letterbox.h"
#include "app/desktop/ui_painter.h"
#include "runtime/sqlite_store.h"

#include <cstdint>
#include <string>
#include <string_view>

struct ImDrawList;

namespace desktop {

class SaveNotice {
public:
    // How long a notice stays up: five seconds at 60 frames a second.
    static constexpr int kFramesShown = 300;
    static constexpr const char* kFailing = host::markText("Progress could not be saved");
    static constexpr const char* kFailingDetail = host::markText("The game tries again at every save");
    static constexpr const char* kWorking = host::markText("Progress is saved again");
    // The card across the top of the screen (reference space) and its two lines' sizes.
    static constexpr float kCardWidth = 1000;
    static constexpr float kTextSize = 56;
    static constexpr float kDetailSize = 40;
    // The room a line has: the card less a margin each side.
    static constexpr float kLineWidth = kCardWidth - 2 * 30;
    // The size a line is drawn at: its own, or less where its words are wider than the card
    // ("Progress will not be kept on this device").
    static float fittedSize(std::string_view shown, float size, bool bold, UiFonts fonts,
                            float scale);

    // Once a frame, with the store's state.
    void update(const runtime::SqliteStore::SaveHealth& health);
    // Shows a notice of another kind now (`detail` may be null; `bad` draws it in red).
    void announce(const char* text, const char* detail, bool bad, int frames = kFramesShown);
    bool showing() const { return framesLeft_ > 0; }
    // The notice's main line while it shows.
    const char* text() const { return text_; }
    void paint(ImDrawList& draw, const Letterbox& box, UiFonts fonts,
               const host::Texts& texts) const;

private:
    std::uint64_t seen_ = 0;  // the health's change count last shown
    bool bad_ = false;
    const char* text_ = kWorking;
    const char* detail_ = nullptr;
    int framesLeft_ = 0;
};

}  // namespace desktop
