// Every panel in every language at the window's 540 x 960: no label's text reaches outside
// its own rect (a word wider than its box, or more lines than its height holds), and the
// pause card's captions fit their controls. Skipped where no OpenGL 3.3 context can be made.
#include "app/desktop/pause_card.h"
#include "app/desktop/ui_painter.h"
#include "desktop/offscreen_session.h"
#include "game/farm/tycoon_scene_controller.h"
#include "game/state/constants.h"
#include "runtime/languages.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class TextFitTest : public desktop_testing::OffscreenSession {
protected:
    TextFitTest() : OffscreenSession("zigroll_text_fit") {}

    void click(const std::string& name) {
        for (host::GameObject* o : session_->engine().findAll(name))
            if (auto* b = o->getComponent<host::Button>(); b && o->activeInHierarchy()) b->click();
        session_->runExactFrames(2, false);
    }
    void show(const std::string& name, bool on = true) {
        for (host::GameObject* o : session_->engine().findAll(name)) o->setActive(on);
        session_->runExactFrames(2, false);
    }

    // Every shown label of the scene against its rect; a line per label that does not fit.
    void expectAllFit(const std::string& what) {
        std::vector<host::GameObject*> stack = session_->engine().roots();
        const float scale = 540.0f / 1080.0f;
        while (!stack.empty()) {
            host::GameObject* o = stack.back();
            stack.pop_back();
            if (!o->activeInHierarchy()) continue;
            for (std::size_t i = 0; i < o->childCount(); ++i) stack.push_back(o->child(i));
            const auto* t = o->getComponent<host::Text>();
            const auto* r = o->getComponent<host::UiRect>();
            if (!t || !r || !t->enabled() || t->text.empty() || t->color.a <= 0.002f) continue;
            const host::Rect box = r->worldRect();
            const desktop::TextExtent e =
                desktop::measureText(*t, box.width, window_->fonts(), scale);
            EXPECT_LE(e.width, box.width + 1.0f)
                << language_ << ", " << what << ": \"" << t->text << "\" (" << o->path() << ") is "
                << e.width << " wide in " << box.width;
            EXPECT_LE(e.height, box.height + 1.0f)
                << language_ << ", " << what << ": \"" << t->text << "\" (" << o->path() << ") is "
                << e.height << " tall in " << box.height;
        }
    }
};

TEST_F(TextFitTest, EveryPanelInEveryLanguageHoldsItsTexts) {
    for (const char* lang : {"en", "de", "es", "pt_BR"}) {
        language_ = lang;
        openSession();
        expectAllFit("the main menu");
        click("OpenNewShopPanelBtn");
        expectAllFit("the ball shop");
        for (int i = 0; i < 7; ++i) {
            click("RightArrow");
            expectAllFit("the ball shop, ball " + std::to_string(i + 1));
        }
        click("CloseNewShopPanelBtn");
        click("openCoinAdsPanelBtn");
        expectAllFit("the coin offer");
        click("closeCoinAdsPanelBtn");
        click("openGemAdsPanelBtn");
        expectAllFit("the gem offer");
        click("closeGemAdsPanelBtn");
        click("openChallengeMenuBtn");
        expectAllFit("the challenge menu");
        click("closeChallengeMenuBtn");
        click("openDailyRewardPanel");
        expectAllFit("the daily quests");
        click("closeDailyRewardPanel");
        click("openSettingsPanelBtn");
        expectAllFit("the settings");
        click("toggleStickBtn");
        click("toggleKeysBtn");
        click("togglePaletteBtn");
        click("toggleMotionBtn");
        expectAllFit("the settings, changed");
        click("closeSettingsPanelBtn");
        for (const char* panel : {"EarnedInfoPanel", "HardUnlockedMask", "ChallengeUnlockedMask"}) {
            show(panel);
            expectAllFit(panel);
            show(panel, false);
        }
        show("FallEffect");
        expectAllFit("a fall");
        show("FallEffect", false);

        // A challenge level's panels.
        session_->engine().loadSceneNow(Constants::SCENES::GAMEPLAY);
        session_->runExactFrames(2, false);
        expectAllFit("a challenge level");
        for (const char* panel : {"PausePopup", "GamePauseMenu", "GameFailMenu"}) {
            show(panel);
            expectAllFit(panel);
            show(panel, false);
        }

        // The farm, a building's panel for sale and one bought.
        session_->engine().loadSceneNow(Constants::SCENES::TYCOON_PLAY);
        session_->runExactFrames(2, false);
        expectAllFit("the farm");
        auto* farm = session_->engine().findWithTag(Constants::TAGS::GAME_MANAGER);
        (void)farm;
        for (const char* building : {"North/Tycoon0", "North/Tycoon1"})
            for (host::GameObject* o : session_->engine().findAll("TycoonSceneController"))
                if (auto* c = o->getComponent<TycoonSceneController>())
                    if (host::GameObject* b = session_->engine().find(building)) {
                        c->openBuildingInfoPanel(*b);
                        session_->runExactFrames(2, false);
                        expectAllFit(std::string("the farm's ") + building);
                        c->closeBuildingInfoPanel();
                    }
        show("SettingsPanel");
        expectAllFit("the farm's settings");
    }
}

TEST_F(TextFitTest, ThePauseCardsCaptionsFitTheirControlsInEveryLanguage) {
    for (const char* lang : {"en", "de", "es", "pt_BR"}) {
        language_ = lang;
        app::DesktopSession& s = openSession();
        const host::Texts& texts = s.engine().texts();
        const desktop::UiFonts fonts = window_->fonts();
        const auto width = [&](const char* english, float size) {
            return desktop::boldLineWidth(texts.text(english), size, fonts, 0.5f);
        };
        const float control = desktop::PauseCardLayout::kResume.width - 20.0f;
        for (const char* caption : {"RESUME", "SETTINGS", "QUIT"})
            EXPECT_LE(width(caption, 64), control) << lang << ": " << texts.text(caption);
        for (bool on : {false, true}) {
            EXPECT_LE(width(desktop::muteCaption(on), 52), control) << lang;
            EXPECT_LE(width(desktop::vibrationCaption(on), 48), control) << lang;
        }
        EXPECT_LE(width("PAUSED", 84), desktop::PauseCardLayout::kCard.width) << lang;
    }
}

TEST_F(TextFitTest, TheWindowsFontsCarryEveryCharacterOfTheCatalogues) {
    const desktop::UiFonts fonts = window_->fonts();
    for (const char* lang : {"de", "es", "pt_BR"}) {
        const std::string_view po = runtime::embeddedCatalogue(lang);
        ASSERT_FALSE(po.empty()) << lang;
        // Decodes the catalogue's UTF-8 (every character of it, its English texts too).
        for (std::size_t i = 0; i < po.size();) {
            const auto b = static_cast<unsigned char>(po[i]);
            const int n = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
            unsigned c = n == 1 ? b : b & (0xFF >> (n + 1));
            for (int k = 1; k < n && i + k < po.size(); ++k)
                c = (c << 6) | (static_cast<unsigned char>(po[i + k]) & 0x3F);
            i += static_cast<std::size_t>(n);
            if (c < 0x20) continue;
            EXPECT_TRUE(desktop::fontsCarry(fonts, c)) << lang << ": U+" << std::hex << c;
        }
    }
}

}  // namespace
