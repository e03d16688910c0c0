// SettingsPanelController: the settings panel ("SettingsPanel", hidden when built) and what
// the player's choices (game/state/settings.h) change outside it. Each scene has one: at its
// start it applies the stored choices (the sound's volumes and the mute, the keys, the stick,
// the camera's motion, the colours); the panel's controls change one choice each, store the
// record at once and apply it. Opening the panel stops the world, as the other menus do;
// closing it lets the world go on. A new language shows at once on every text of the screen
// (host::useLanguage); the panel stays open and a run in the middle goes on.
#pragma once

#include "game/state/settings.h"
#include "host/component.h"
#include "host/game_object.h"
#include "host/slot.h"
#include "host/ui.h"

#include <functional>
#include <vector>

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
    host::Ref<host::Text> GhostsText;
    // Shown only where the device can vibrate.
    host::Ref<host::GameObject> VibrationRow;
    // Shown only where the device has keys (a phone has none).
    host::Ref<host::GameObject> KeysRow;
    // The side of the stick matters only for a fixed one.
    host::Ref<host::Button> StickHandBtn;
    // The card and its rows, top to bottom: the rows shown are stacked without a gap and the
    // card ends a margin below the last of them.
    struct Layout {
        float firstRow = 0;  // the first row's top, from the card's top
        float rowStep = 0;   // a row's height and the gap under it
        float rowGap = 0;
        float foot = 0;      // under the last row
    };
    host::Ref<host::UiRect> SettingsCard;
    std::vector<host::Ref<host::GameObject>> Rows;
    Layout layout;
    // Paints what is on screen in the palette chosen (the course already built).
    std::function<void(host::World&, bool colourBlind)> repaint;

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
    void toggleGhosts();
    // Reads the stored choices again (they were changed outside the panel).
    void reload();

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
    void stackRows();
    Settings settings_;
    bool stoppedTime_ = false;
};
