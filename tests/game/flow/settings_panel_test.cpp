// The settings panel in the main scene: each control changes what it says and what it is
// for (the keys, the stick, the camera's motion, the sound), the choice is stored at once,
// and the panel stops the world while it is open. Across a restart: settings_script_test.
#include "content/challenge_levels.h"
#include "content/hazard_palette.h"
#include "game/flow/main_scene_fixture.h"
#include "game/flow/settings_panel_controller.h"
#include "game/state/settings.h"

#include <map>
#include <string>
#include <vector>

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
    EXPECT_EQ(text("toggleMuteBtnText"), "On") << "mute all: on";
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
    tap("toggleGhostsBtn");
    EXPECT_EQ(text("toggleGhostsBtnText"), "Off");
    EXPECT_EQ(engine_->store().getInt("settingsGhosts", 1), 0) << "the ghost runner's own key";

    const Settings s = stored();
    EXPECT_EQ(s.musicVolume, 70);
    EXPECT_EQ(s.soundVolume, 10);
    EXPECT_EQ(s.muted, 1);
    EXPECT_EQ(s.keys, "screen");
    EXPECT_EQ(s.motion, "reduced");
    EXPECT_EQ(s.palette, "colourblind");
    EXPECT_EQ(s.ghosts, 0);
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

// Rows that mean nothing on the device are left out (keys on a phone, vibration where there
// is no motor); the rest stand one under the other and the card ends below the last.
TEST_F(SettingsPanelTest, TheCardHoldsTheRowsTheDeviceHasWithoutGaps) {
    struct Case {
        const char* device;
        bool hasKeys, canVibrate;
    };
    for (const Case& c : {Case{"desktop", true, false}, Case{"phone", false, true}}) {
        SCOPED_TRACE(c.device);
        boot();
        engine_->input().hasKeys = c.hasKeys;
        engine_->input().canVibrate = c.canVibrate;
        tap("openSettingsPanelBtn");
        EXPECT_EQ(shown("KeysRow"), c.hasKeys);
        EXPECT_EQ(shown("VibrationRow"), c.canVibrate);
        const host::GameObject& card = object("SettingsCard");
        std::vector<host::Rect> rows;
        for (std::size_t i = 0; i < card.childCount(); ++i) {
            const host::GameObject* o = card.child(i);
            if (o->name().ends_with("Row") && o->activeSelf())
                rows.push_back(o->getComponent<host::UiRect>()->worldRect());
        }
        ASSERT_EQ(rows.size(), 11u);
        for (std::size_t i = 1; i < rows.size(); ++i)
            EXPECT_NEAR(rows[i].y - (rows[i - 1].y + rows[i - 1].height), 12.0f, 0.01f) << i;
        const host::Rect box = card.getComponent<host::UiRect>()->worldRect();
        EXPECT_NEAR(box.y + box.height - (rows.back().y + rows.back().height), 48.0f, 0.01f)
            << "no empty foot";
    }
}

// A palette picked over a course repaints its obstacles at once.
TEST_F(SettingsPanelTest, APalettePickedRepaintsTheObstaclesOnScreen) {
    boot();
    const host::Template* wall = engine_->resources().load("Floors/WallGround");
    ASSERT_NE(wall, nullptr);
    engine_->instantiate(*wall);
    const auto wallColour = [&] {
        return engine_->findAll("Wall").front()->getComponent<host::MeshRenderer>()->color;
    };
    const host::Color standard = wallColour();
    tap("openSettingsPanelBtn");
    tap("togglePaletteBtn");
    EXPECT_NE(wallColour(), standard);
    EXPECT_EQ(wallColour(), content::hazardPalette(true).obstacle);
    tap("togglePaletteBtn");
    EXPECT_EQ(wallColour(), standard);
}

// A challenge level's obstacles take its world's colours in either palette: as the level is
// built (the palette picked before), and again when the palette is picked over the paused run.
TEST_F(SettingsPanelTest, AChallengeLevelsObstaclesFollowThePaletteInTheirWorldsColours) {
    const auto meshesIn = [&](host::Color c) {
        int n = 0;
        for (host::GameObject* root : engine_->roots())
            for (host::MeshRenderer* m : root->getComponentsInChildren<host::MeshRenderer>(true))
                n += m->color == c;
        return n;
    };
    const host::Color standard = content::hazardPalette(false).obstacle;
    for (const auto& [level, world] :
         {std::pair{2, "meadow"}, std::pair{7, "ice"}, std::pair{10, "night"}}) {
        SCOPED_TRACE(world);
        const content::LevelTheme& theme = content::themeOfLevel(level);
        ASSERT_EQ(theme.name, world);
        const host::Color safe = content::hazardColour(theme, true);
        Settings picked;
        picked.palette = "colourblind";
        Settings::save(*engine_, picked);
        GameContext::selectedChallengeLevel = level;
        ASSERT_TRUE(engine_->loadSceneNow("GamePlay"));
        frames(2);
        const int obstacles = meshesIn(safe);
        EXPECT_GT(obstacles, 0);
        EXPECT_EQ(meshesIn(standard), 0);

        tap("OnClickButtonPauseBtn");
        tap("openSettingsPanelBtn");
        tap("togglePaletteBtn");
        EXPECT_EQ(meshesIn(standard), obstacles);
        EXPECT_EQ(meshesIn(safe), 0);
        tap("togglePaletteBtn");
        EXPECT_EQ(meshesIn(safe), obstacles);
        EXPECT_EQ(meshesIn(standard), 0);
    }
}

// Every text of the scene, by its object's path, hidden ones too.
std::map<std::string, std::string> textsOf(runtime::Engine& engine) {
    std::map<std::string, std::string> out;
    for (host::GameObject* root : engine.roots())
        for (host::Text* t : root->getComponentsInChildren<host::Text>(true))
            if (!t->gameObject().destroyPending()) out[t->gameObject().path()] = t->text;
    return out;
}

// A language picked shows at once on every text of the scene, whoever set it and when: the
// scene reads as one built afresh in that language. The panel stays open over the scene.
TEST_F(SettingsPanelTest, ALanguagePickedShowsAtOnceOnEveryTextOfEachScene) {
    for (const char* scene : {"ART_T", "GamePlay", "TycoonPlay"}) {
        SCOPED_TRACE(scene);
        ASSERT_TRUE(engine_->texts().use("en"));
        ASSERT_TRUE(engine_->loadSceneNow(scene));
        frames(3);
        SettingsPanelController* panel = nullptr;
        for (host::GameObject* root : engine_->roots())
            if (!panel) panel = root->getComponentInChildren<SettingsPanelController>(true);
        ASSERT_NE(panel, nullptr);
        panel->openSettingsPanel();
        frames(1);
        object("cycleLanguageBtn").getComponent<host::Button>()->click();
        EXPECT_EQ(engine_->texts().language(), "de");
        EXPECT_TRUE(shown("SettingsPanel"));
        EXPECT_EQ(text("SettingsTitle"), "EINSTELLUNGEN");
        EXPECT_EQ(text("cycleLanguageBtnText"), "Deutsch");
        const auto switched = textsOf(*engine_);
        frames(1);
        EXPECT_TRUE(shown("SettingsPanel")) << "the scene is not built again";
        EXPECT_EQ(stored().language, "de");

        ASSERT_TRUE(engine_->loadSceneNow(scene));
        frames(3);
        const auto fresh = textsOf(*engine_);
        EXPECT_GT(fresh.size(), 20u);
        for (const auto& [path, shownText] : fresh) {
            const auto it = switched.find(path);
            if (it != switched.end()) {
                EXPECT_EQ(it->second, shownText) << path;
            }
        }
        Settings english = stored();
        english.language = "";
        Settings::save(*engine_, english);
    }
}

}  // namespace
