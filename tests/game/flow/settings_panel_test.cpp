// The settings panel in the main scene: each control changes what it says and what it is
// for (the keys, the stick, the camera's motion, the sound), the choice is stored at once,
// and the panel stops the world while it is open. Across a restart: settings_script_test.
#include "game/flow/main_scene_fixture.h"
#include "game/flow/settings_panel_controller.h"
#include "game/state/settings.h"

namespace {

class SettingsPanelTest : public testing_support::MainSceneTest {
protected:
    void tap(const std::string& name) {
        auto* b = object(name).getComponent<host::Button>();
        ASSERT_NE(b, nullptr) << name;
        ASSERT_TRUE(b->interactable) << name;
        b->click();
        frames(1);
    }
    Settings stored() { return Settings::load(*engine_); }
    host::OnScreenJoystick& stick() {
        return *engine_->findWithTag("PlayerJoystick")->getComponent<host::OnScreenJoystick>();
    }
};

TEST_F(SettingsPanelTest, TheGearOpensItAndItStopsTheWorldUntilClosed) {
    boot();
    ASSERT_FALSE(shown("SettingsPanel"));
    tap("openSettingsPanelBtn");
    EXPECT_TRUE(shown("SettingsPanel"));
    EXPECT_EQ(engine_->time().timeScale(), 0.0f);
    EXPECT_EQ(text("toggleKeysBtnText"), "Along the course");
    EXPECT_EQ(text("musicVolumeText"), "100");
    tap("closeSettingsPanelBtn");
    EXPECT_FALSE(shown("SettingsPanel"));
    EXPECT_EQ(engine_->time().timeScale(), 1.0f);
}

TEST_F(SettingsPanelTest, EachControlChangesWhatItSaysAndStoresIt) {
    boot();
    tap("openSettingsPanelBtn");
    for (int i = 0; i < 3; ++i) tap("musicVolumeDownBtn");
    EXPECT_EQ(text("musicVolumeText"), "70");
    for (int i = 0; i < 12; ++i) tap("soundVolumeDownBtn");
    EXPECT_EQ(text("soundVolumeText"), "0") << "no lower than 0";
    tap("soundVolumeUpBtn");
    EXPECT_EQ(text("soundVolumeText"), "10");
    tap("toggleMuteBtn");
    EXPECT_EQ(text("toggleMuteBtnText"), "Off");
    EXPECT_TRUE(engine_->audio().muted());
    tap("toggleKeysBtn");
    EXPECT_EQ(text("toggleKeysBtnText"), "Screen arrows");
    EXPECT_TRUE(engine_->input().screenKeys);
    tap("toggleMotionBtn");
    EXPECT_EQ(text("toggleMotionBtnText"), "Reduced");
    EXPECT_TRUE(GameContext::reducedMotion);
    tap("togglePaletteBtn");
    EXPECT_EQ(text("togglePaletteBtnText"), "Colour-blind safe");
    EXPECT_TRUE(GameContext::colourBlindPalette);

    const Settings s = stored();
    EXPECT_EQ(s.musicVolume, 70);
    EXPECT_EQ(s.soundVolume, 10);
    EXPECT_EQ(s.muted, 1);
    EXPECT_EQ(s.keys, "screen");
    EXPECT_EQ(s.motion, "reduced");
    EXPECT_EQ(s.palette, "colourblind");
}

TEST_F(SettingsPanelTest, AFixedStickStaysPutItsSizeAndSideChange) {
    boot();
    tap("openSettingsPanelBtn");
    EXPECT_FALSE(object("toggleStickHandBtn").getComponent<host::Button>()->interactable)
        << "a floating stick has no side";
    EXPECT_FALSE(stick().fixed);
    tap("toggleStickBtn");
    EXPECT_EQ(text("toggleStickBtnText"), "Fixed");
    ASSERT_TRUE(stick().fixed);
    const host::Vec2 right = stick().fixedCentre;
    EXPECT_GT(right.x, 540.0f);
    tap("toggleStickHandBtn");
    EXPECT_EQ(text("toggleStickHandBtnText"), "Left");
    // Left-handed mirrors it.
    EXPECT_NEAR(stick().fixedCentre.x, 1080.0f - right.x, 1e-3f);
    EXPECT_EQ(stick().fixedCentre.y, right.y);
    const float medium = stick().radius;
    tap("cycleStickSizeBtn");
    EXPECT_EQ(text("cycleStickSizeBtnText"), "Large");
    EXPECT_GT(stick().radius, medium);
    tap("cycleStickSizeBtn");
    EXPECT_EQ(text("cycleStickSizeBtnText"), "Small");
    EXPECT_LT(stick().radius, medium);
    EXPECT_EQ(stored().stickSize, "small");
}

TEST_F(SettingsPanelTest, ReducedMotionTakesTheFlashOutOfAFall) {
    for (const bool reduced : {false, true}) {
        SCOPED_TRACE(reduced ? "reduced" : "full");
        if (reduced) {
            Settings s;
            s.motion = "reduced";
            Settings::save(*engine_, s);
        }
        boot();
        tap("TapToStartBtn");
        frames(2);
        die();
        frames(2);
        const host::Image* flash = object("FallEffect").getComponent<host::Image>();
        ASSERT_TRUE(shown("FallEffect"));
        if (reduced)
            EXPECT_EQ(flash->color.a, 0.0f);
        else
            EXPECT_GT(flash->color.a, 0.1f);
    }
}

TEST_F(SettingsPanelTest, ALanguageChosenShowsTheSceneInItAndIsStored) {
    boot();
    tap("openSettingsPanelBtn");
    EXPECT_EQ(text("cycleLanguageBtnText"), "English");
    object("cycleLanguageBtn").getComponent<host::Button>()->click();
    frames(2);  // the scene is built again
    EXPECT_EQ(engine_->texts().language(), "de");
    EXPECT_EQ(text("TapToStartText"), "TIPPEN ZUM STARTEN");
    EXPECT_EQ(stored().language, "de");
    EXPECT_EQ(engine_->time().timeScale(), 1.0f);
}

}  // namespace
