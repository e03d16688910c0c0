// SettingsPanelController: the settings panel ("SettingsPanel", hidden when built) and what
// the player's choices (game/state/settings.h) change outside it. Each scene has one: at its
// start it applies the stored choices (the sound's volumes and the mute, the keys, the stick,
// the camera's motion, the colours); the panel's controls change one choice each, store the
// record at once and apply it. Opening the panel stops the world, as the other menus do;
// closing it lets the world go on. A new language shows once the scene is built again, which
// the panel does at once outside a challenge run (a run in the middle is left as it is; the
// next scene shows the language).
#pragma once

#include "game/state/settings.h"
#include "host/component.h"
#include "host/game_object.h"
#include "host/slot.h"
#include "host/ui.h"

class SettingsPanelController : public host::Component {
public:
    host::Ref<host::GameObject> SettingsPanel;
    // The value shown beside each choice.
    host::Ref<host::Text> MusicVolumeText;
    host::Ref<host::Text> SoundVolumeText;
    host::Ref<host::Text> MuteText;
    host::Ref<host::Text> VibrationText;
    host::Ref<host::Text> StickText;
    host::Ref<host::Text> StickSizeText;
    host::Ref<host::Text> StickHandText;
    host::Ref<host::Text> KeysText;
    host::Ref<host::Text> MotionText;
    host::Ref<host::Text> PaletteText;
    host::Ref<host::Text> LanguageText;
    // Shown only where the device can vibrate.
    host::Ref<host::GameObject> VibrationRow;
    // The side of the stick matters only for a fixed one.
    host::Ref<host::Button> StickHandBtn;

    void start() override;

    void openSettingsPanel();
    void closeSettingsPanel();
    void changeMusicVolume(int step);
    void changeSoundVolume(int step);
    void toggleMute();
    void toggleVibration();
    void toggleStick();
    void cycleStickSize();
    void toggleStickHand();
    void toggleKeys();
    void toggleMotion();
    void togglePalette();
    void cycleLanguage();

    const Settings& current() const { return settings_; }
    // Applies the choices to the world: the audio's volumes and mute, the input's keys, the
    // scene's stick, the camera's motion and the colours (GameContext).
    static void apply(host::World& world, const Settings& settings);
    // Where a fixed stick's base sits, by its side and size, in reference space.
    static host::Vec2 fixedStickCentre(const Settings& settings);
    // Volume steps of the panel's - and + controls.
    static constexpr int kVolumeStep = 10;

private:
    void changed();
    void refresh();
    Settings settings_;
    bool stoppedTime_ = false;
};
