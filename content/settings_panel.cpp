#include "content/settings_panel.h"

#include "content/floors.h"
#include "content/ui_kit.h"
#include "game/flow/settings_panel_controller.h"

#include <string>

namespace content {
namespace {

using namespace kit;
using namespace kit::palette;

constexpr float kRowHeight = 112.0f, kRowGap = 12.0f, kFirstRow = 170.0f, kFoot = 48.0f;

// A row of the card: its caption on the left, its control(s) built by the caller on the
// right. The controller stacks the rows shown (SettingsPanelController::stackRows).
host::GameObject& settingsRow(host::GameObject& card, SettingsPanelController& c,
                              const std::string& name, const std::string& caption) {
    const float y = kFirstRow + static_cast<float>(c.Rows.size()) * (kRowHeight + kRowGap);
    host::GameObject& r = ui(card, name, {0, 0}, {1, 0}, {0, y}, {-60.0f, kRowHeight}, {0.5f, 0});
    fill(r, rgba(0.93f, 0.95f, 0.98f), 24.0f).raycastTarget = false;
    label(r, name + "Caption", {{0, 0}, {0.5f, 1}, {0, 0.5f}, {30, 0}, {-30, 0}}, caption, 44.0f,
          kInk, true, host::TextAlign::Left);
    c.Rows.emplace_back(r);
    return r;
}

// A choice's control: a button on the right half of the row showing the value chosen.
host::Button& choice(host::GameObject& r, const std::string& operation,
                     std::function<void()> action, host::Ref<host::Text>& value) {
    host::Button& b =
        button(r, operation + "Btn", {{1, 0.5f}, {1, 0.5f}, {1, 0.5f}, {-14, 0}, {450, 90}},
               kAccent, "", 40.0f, operation, std::move(action));
    value = *b.gameObject().getComponentInChildren<host::Text>(true);
    return b;
}

// A volume's control: - and + around its value.
void volume(host::GameObject& r, const std::string& name, SettingsPanelController& c,
            void (SettingsPanelController::*change)(int), host::Ref<host::Text>& value) {
    const host::Ref<SettingsPanelController> ref(&c);
    const auto step = [ref, change](int by) {
        return [ref, change, by] {
            if (SettingsPanelController* s = ref.get()) (s->*change)(by);
        };
    };
    const int k = SettingsPanelController::kVolumeStep;
    button(r, name + "DownBtn", {{1, 0.5f}, {1, 0.5f}, {1, 0.5f}, {-354, 0}, {110, 90}}, kAccent,
           "-", 60.0f, name + "Down", step(-k));
    value = label(r, name + "Text", {{1, 0.5f}, {1, 0.5f}, {1, 0.5f}, {-134, 0}, {220, 90}}, "100",
                  52.0f, kInk, true);
    button(r, name + "UpBtn", {{1, 0.5f}, {1, 0.5f}, {1, 0.5f}, {-14, 0}, {110, 90}}, kAccent, "+",
           60.0f, name + "Up", step(k));
}

}  // namespace

SettingsPanel buildSettingsPanel(host::World& world, host::GameObject& canvas,
                                 host::GameObject& owner) {
    SettingsPanel out;
    auto& c = owner.addComponent<SettingsPanelController>();
    out.controller = &c;
    host::GameObject& panel = overlay(canvas, "SettingsPanel", kDim);
    out.panel = &panel;
    c.SettingsPanel = panel;
    host::GameObject& card = ui(panel, "SettingsCard", centred({0, 30}, {980, 1590}));
    fill(card, kCard, 48.0f);
    label(card, "SettingsTitle", {{0, 0}, {1, 0}, {0.5f, 0}, {-60, 40}, {-200, 110}}, "SETTINGS",
          76.0f, kInk, true);
    const host::Ref<SettingsPanelController> ref(&c);
    const auto call = [ref](void (SettingsPanelController::*op)()) {
        return [ref, op] {
            if (SettingsPanelController* s = ref.get()) (s->*op)();
        };
    };
    closeControl(card, "closeSettingsPanel", call(&SettingsPanelController::closeSettingsPanel));

    using S = SettingsPanelController;
    c.layout = {kFirstRow, kRowHeight + kRowGap, kRowGap, kFoot};
    c.SettingsCard = card.getComponent<host::UiRect>();
    // The sound first: everything on or off, then each volume.
    choice(settingsRow(card, c, "MuteRow", "Mute all"), "toggleMute", call(&S::toggleMute),
           c.MuteText);
    volume(settingsRow(card, c, "MusicRow", "Music"), "musicVolume", c, &S::changeMusicVolume,
           c.MusicVolumeText);
    volume(settingsRow(card, c, "SoundRow", "Effects"), "soundVolume", c,
           &S::changeSoundVolume, c.SoundVolumeText);
    host::GameObject& vibration = settingsRow(card, c, "VibrationRow", "Vibration");
    choice(vibration, "toggleVibration", call(&S::toggleVibration), c.VibrationText);
    c.VibrationRow = vibration;
    choice(settingsRow(card, c, "StickRow", "Stick"), "toggleStick", call(&S::toggleStick),
           c.StickText);
    choice(settingsRow(card, c, "StickSizeRow", "Stick size"), "cycleStickSize",
           call(&S::cycleStickSize), c.StickSizeText);
    c.StickHandBtn = choice(settingsRow(card, c, "StickHandRow", "Fixed stick side"),
                            "toggleStickHand", call(&S::toggleStickHand), c.StickHandText);
    host::GameObject& keys = settingsRow(card, c, "KeysRow", "Keys");
    choice(keys, "toggleKeys", call(&S::toggleKeys), c.KeysText);
    c.KeysRow = keys;
    choice(settingsRow(card, c, "MotionRow", "Camera motion"), "toggleMotion",
           call(&S::toggleMotion), c.MotionText);
    choice(settingsRow(card, c, "PaletteRow", "Colours"), "togglePalette",
           call(&S::togglePalette), c.PaletteText);
    choice(settingsRow(card, c, "GhostsRow", "Ghosts"), "toggleGhosts", call(&S::toggleGhosts),
           c.GhostsText);
    choice(settingsRow(card, c, "LanguageRow", "Language"), "cycleLanguage",
           call(&S::cycleLanguage), c.LanguageText);
    c.repaint = repaintHazards;
    // Applied now, as the scene is built, so that what the scene makes at its start (the
    // first course's obstacles) already follows the choices.
    SettingsPanelController::apply(world, Settings::load(world));
    return out;
}

void settingsGear(host::GameObject& bar, SettingsPanel panel, host::Vec2 offset) {
    host::GameObject& o = ui(bar, "openSettingsPanelBtn", centred(offset, {110, 110}));
    fill(o, rgba(0, 0, 0, 0.35f), 55.0f);
    auto& b = o.addComponent<host::Button>();
    const host::Ref<SettingsPanelController> ref(panel.controller);
    b.addListener("openSettingsPanel", [ref] {
        if (SettingsPanelController* s = ref.get()) s->openSettingsPanel();
    });
    glyph(ui(o, "openSettingsPanelIcon", centred({0, 0}, {80, 80})), kWhite, 0.0f, "gear");
}

}  // namespace content
