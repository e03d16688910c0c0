/*
 * Holds a working copy of the stored choices, which the panel's controls edit. Most of them end in
 * changed, which saves the copy, applies it to the world and redraws the labels; the language
 * takes its own path in cycleLanguage. The copy is read again at start, on opening and in reload,
 * because a save writes the whole record and an old copy would undo choices changed elsewhere.
 */
#include "game/flow/settings_panel_controller.h"

#include "game/state/game_context.h"
#include "host/world.h"

#include <algorithm>
#include <string>

namespace {

// Skips the write when nothing would change. Equal text is not enough if the label still holds a
// phrase, so such a label is written again as plain text.
void setText(const host::Ref<host::Text>& ref, std::string text) {
    if (host::Text* t = ref.get(); t && (t->text != text || !t->phrase().empty()))
        t->setText(std::move(text));
}

// Compares phrases and not the visible text, which may be a translation and would then never equal
// the English.
void show(const host::Ref<host::Text>& ref, const char* english) {
    if (host::Text* t = ref.get(); t && t->phrase() != host::Phrase(english))
        t->show(host::Phrase(english));
}

// An unknown code is returned as its own name. The result then views the caller's characters, so
// they must outlive it; refresh copies it into a string at once.
std::string_view languageName(std::string_view code) {
    for (const host::Language& l : host::kLanguages)
        if (l.code == code) return l.name;
    return code;
}

}  // namespace

// Works on a screen of 1080 by 1920 with y growing downwards. A radius of 100 puts the centre at x
// 170 on the left or 910 on the right, and at y 1680. Any hand other than "left" counts as right.
host::Vec2 SettingsPanelController::fixedStickCentre(const Settings& s) {
    // Low on the screen, a thumb's reach in from the chosen side.
    const float r = s.stickRadius();
    const float x = s.stickHand == "left" ? 70.0f + r : 1080.0f - 70.0f - r;
    return {x, 1920.0f - 140.0f - r};
}

// Stored volumes run from 0 to 100 and the audio takes fractions, so 70 becomes 0.7. The mute is
// passed separately, which keeps the volumes for when it is lifted. A scene without a stick still
// gets all the other choices.
void SettingsPanelController::apply(host::World& world, const Settings& s) {
    host::Audio& audio = world.audio();
    audio.setMuted(s.muted != 0);
    audio.setVolumes(static_cast<float>(s.musicVolume) / 100.0f,
                     static_cast<float>(s.soundVolume) / 100.0f);
    world.input().screenKeys = s.screenKeys();
    world.input().vibrate = s.vibration != 0;
    GameContext::reducedMotion = s.reducedMotion();
    GameContext::colourBlindPalette = s.colourBlindPalette();
    if (host::GameObject* area = world.findWithTag("PlayerJoystick"))
        if (auto* stick = area->getComponent<host::OnScreenJoystick>()) {
            stick->radius = s.stickRadius();
            stick->fixed = s.fixedStick();
            stick->fixedCentre = fixedStickCentre(s);
        }
}

void SettingsPanelController::start() {
    settings_ = Settings::load(world());
    apply(world(), settings_);
    refresh();
}

void SettingsPanelController::openSettingsPanel() {
    settings_ = Settings::load(world());
    refresh();
    if (host::GameObject* p = SettingsPanel.get()) p->setActive(true);
    // Remembers whether this panel is the one that stopped the world. Opened over a menu that had
    // already set the time scale to 0, it leaves that 0 in place on closing.
    stoppedTime_ = world().time().timeScale() > 0.0f;
    world().time().setTimeScale(0.0f);
}

void SettingsPanelController::closeSettingsPanel() {
    if (host::GameObject* p = SettingsPanel.get()) p->setActive(false);
    if (stoppedTime_) world().time().setTimeScale(1.0f);
    stoppedTime_ = false;
}

// The step may be negative. The clamp keeps the volume in the range apply divides by 100: 95 and a
// step of 10 give 100, not 105.
void SettingsPanelController::changeMusicVolume(int step) {
    settings_.musicVolume = std::clamp(settings_.musicVolume + step, 0, 100);
    changed();
}

void SettingsPanelController::changeSoundVolume(int step) {
    settings_.soundVolume = std::clamp(settings_.soundVolume + step, 0, 100);
    changed();
}

void SettingsPanelController::toggleMute() {
    settings_.muted = settings_.muted ? 0 : 1;
    changed();
}

void SettingsPanelController::toggleVibration() {
    settings_.vibration = settings_.vibration ? 0 : 1;
    changed();
}

void SettingsPanelController::toggleStick() {
    settings_.stick = settings_.fixedStick() ? "floating" : "fixed";
    changed();
}

// Goes from small to medium to large and round again; any other stored value also leads to small.
void SettingsPanelController::cycleStickSize() {
    settings_.stickSize = settings_.stickSize == "small"    ? "medium"
                          : settings_.stickSize == "medium" ? "large"
                                                            : "small";
    changed();
}

void SettingsPanelController::toggleStickHand() {
    settings_.stickHand = settings_.stickHand == "left" ? "right" : "left";
    changed();
}

void SettingsPanelController::toggleKeys() {
    settings_.keys = settings_.screenKeys() ? "course" : "screen";
    changed();
}

void SettingsPanelController::toggleMotion() {
    settings_.motion = settings_.reducedMotion() ? "full" : "reduced";
    changed();
}

void SettingsPanelController::togglePalette() {
    settings_.palette = settings_.colourBlindPalette() ? "standard" : "colourblind";
    changed();
    // apply only sets the palette flag, so what is already drawn needs this call. It comes after
    // changed, when GameContext holds the new palette, and is skipped if no function was set.
    if (repaint) repaint(world(), settings_.colourBlindPalette());
}

// apply does nothing with this choice; here it is only stored and shown.
void SettingsPanelController::toggleGhosts() {
    settings_.ghosts = settings_.ghosts ? 0 : 1;
    changed();
}

// Updates the copy and the labels without calling apply.
void SettingsPanelController::reload() {
    settings_ = Settings::load(world());
    refresh();
}

void SettingsPanelController::cycleLanguage() {
    // The languages in turn, from the one shown now.
    const std::string_view now = world().texts().language();
    // The bound is tested before the entry is read. The remainder below wraps the last language
    // round to the first.
    std::size_t i = 0;
    while (i < host::kLanguages.size() && host::kLanguages[i].code != now) ++i;
    const std::string_view next = host::kLanguages[(i + 1) % host::kLanguages.size()].code;
    settings_.language = std::string(next);
    // Shown before it is stored: what follows a save (the browser page's own texts) reads
    // the language then in use. Every text on the screen changes with it; the panel stays
    // open and a run in the middle goes on.
    const bool shown = host::useLanguage(world(), next);
    Settings::save(world(), settings_);
    // The choice is stored either way; the labels are redrawn only if useLanguage reports success.
    if (shown) refresh();
}

void SettingsPanelController::changed() {
    Settings::save(world(), settings_);
    apply(world(), settings_);
    refresh();
}

void SettingsPanelController::refresh() {
    host::World& w = world();
    const Settings& s = settings_;
    const auto onOff = [](bool on) { return on ? host::markText("On") : host::markText("Off"); };
    setText(MusicVolumeText, std::to_string(s.musicVolume));
    setText(SoundVolumeText, std::to_string(s.soundVolume));
    // "On" here means that the sound is muted.
    show(MuteText, onOff(s.muted != 0));
    show(VibrationText, onOff(s.vibration != 0));
    show(StickText, s.fixedStick() ? host::markText("Fixed") : host::markText("Floating"));
    show(StickSizeText, s.stickSize == "small"   ? host::markText("Small")
                        : s.stickSize == "large" ? host::markText("Large")
                                                 : host::markText("Medium"));
    show(StickHandText, s.stickHand == "left" ? host::markText("Left") : host::markText("Right"));
    show(KeysText, s.screenKeys() ? host::markText("Screen arrows")
                                  : host::markText("Along the course"));
    show(MotionText, s.reducedMotion() ? host::markText("Reduced") : host::markText("Full"));
    show(PaletteText, s.colourBlindPalette() ? host::markText("Colour-blind safe")
                                             : host::markText("Standard"));
    setText(LanguageText, std::string(languageName(w.texts().language())));
    show(GhostsText, onOff(s.ghosts != 0));
    const auto showRow = [](const host::Ref<host::GameObject>& ref, bool shown) {
        if (host::GameObject* row = ref.get(); row && row->activeSelf() != shown)
            row->setActive(shown);
    };
    showRow(VibrationRow, w.input().canVibrate);
    showRow(KeysRow, w.input().hasKeys);
    if (host::Button* b = StickHandBtn.get()) b->interactable = s.fixedStick();
    // Must follow the two showRow calls, since stacking counts only the rows active now.
    stackRows();
}

// Hidden rows take no space. With firstRow 100, rowStep 90, rowGap 10 and foot 30, three shown
// rows sit at 100, 190 and 280, and y ends at 370.
void SettingsPanelController::stackRows() {
    float y = layout.firstRow;
    for (const host::Ref<host::GameObject>& ref : Rows) {
        host::GameObject* row = ref.get();
        if (!row || !row->activeSelf()) continue;
        if (auto* r = row->getComponent<host::UiRect>()) r->offset.y = y;
        y += layout.rowStep;
    }
    // y already includes the gap under the last row, so it is taken off before the foot is added:
    // 370 - 10 + 30 makes the card 390 high.
    if (host::UiRect* card = SettingsCard.get()) card->size.y = y - layout.rowGap + layout.foot;
}
