// Every panel in every language at the window's 540 x 960: no label's text reaches outside
// its own rect (a word wider than its box, or more lines than its height holds) or over
// another label's text or a control beside it, none is too small to read on a phone, and the
// pause card's captions fit their controls. Skipped where no OpenGL 3.3 context can be made.
#include "app/desktop/ad_cover.h"
#include "app/desktop/pause_card.h"
#include "app/desktop/save_notice.h"
#include "app/desktop/ui_painter.h"
#include "app/replay/shelf.h"
#include "desktop/offscreen_session.h"
#include "game/challenge/level.h"
#include "game/farm/tycoon_scene_controller.h"
#include "game/flow/game_engine.h"
#include "game/state/game_clock.h"
#include "game/state/constants.h"
#include "runtime/languages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace {

// On a phone 390 points wide a reference pixel is 0.36 of a point: a text below this size
// shows under the 12 points a player reads at arm's length.
constexpr float kReadableSize = 33.0f;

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

    // Every shown label of the scene against its rect, a line per label that does not fit;
    // and, under `layer` (a panel's object; the whole scene when empty), no label's text
    // over another's or running into a control it is not part of. A text under a card drawn
    // after it (a notice over the menu, a panel over a hint) is covered by the card, and is
    // left out of the second check.
    void expectAllFit(const std::string& what, const std::string& layer = "") {
        struct Ink {
            const host::GameObject* object;
            host::Rect rect;
            const host::Text* text;  // null for a control or a card
            bool control;
        };
        std::vector<Ink> inks;  // in drawing order
        const host::GameObject* top = layer.empty() ? nullptr : session_->engine().find(layer);
        if (!layer.empty()) {
            EXPECT_TRUE(top) << layer;
        }
        const float scale = 540.0f / 1080.0f;
        const std::function<void(host::GameObject&)> visit = [&](host::GameObject& o) {
            if (!o.activeInHierarchy()) return;
            if (const auto* r = o.getComponent<host::UiRect>()) {
                const host::Rect box = r->worldRect();
                if (const auto* i = o.getComponent<host::Image>(); i && i->enabled() && i->color.a >= 0.85f &&
                    !o.getComponent<host::Button>())
                    inks.push_back({&o, box, nullptr, false});
                if (const auto* b = o.getComponent<host::Button>(); b && b->enabled())
                    inks.push_back({&o, box, nullptr, true});
                const auto* t = o.getComponent<host::Text>();
                if (t && t->enabled() && !t->text.empty() && t->color.a > 0.002f) {
                    const desktop::TextExtent e =
                        desktop::measureText(*t, box.width, window_->fonts(), scale);
                    EXPECT_LE(e.width, box.width + 1.0f)
                        << language_ << ", " << what << ": \"" << t->text << "\" (" << o.path()
                        << ") is " << e.width << " wide in " << box.width;
                    EXPECT_LE(e.height, box.height + 1.0f)
                        << language_ << ", " << what << ": \"" << t->text << "\" (" << o.path()
                        << ") is " << e.height << " tall in " << box.height;
                    EXPECT_GE(t->fontSize, kReadableSize)
                        << what << ": \"" << t->text << "\" (" << o.path()
                        << ") is too small to read on a phone";
                    inks.push_back({&o, inked(*t, box, e), t, false});
                }
            }
            for (std::size_t i = 0; i < o.childCount(); ++i) visit(*o.child(i));
        };
        for (host::GameObject* root : session_->engine().roots()) visit(*root);

        const auto overlap = [](const host::Rect& a, const host::Rect& b, float& dx, float& dy) {
            dx = std::min(a.x + a.width, b.x + b.width) - std::max(a.x, b.x);
            dy = std::min(a.y + a.height, b.y + b.height) - std::max(a.y, b.y);
            return dx > 1.0f && dy > 1.0f;
        };
        const auto inside = [](const host::Rect& a, const host::Rect& b) {
            return a.x >= b.x - 1.0f && a.y >= b.y - 1.0f && a.x + a.width <= b.x + b.width + 1.0f &&
                   a.y + a.height <= b.y + b.height + 1.0f;
        };
        const auto seen = [&](std::size_t k) {
            const Ink& a = inks[k];
            if (top && !within(*a.object, *top)) return false;
            float dx = 0, dy = 0;
            for (std::size_t j = k + 1; j < inks.size(); ++j)
                if (!inks[j].text && !inks[j].control && !within(*a.object, *inks[j].object) &&
                    overlap(a.rect, inks[j].rect, dx, dy))
                    return false;
            return true;
        };
        std::vector<bool> shown(inks.size());
        for (std::size_t k = 0; k < inks.size(); ++k) shown[k] = seen(k);
        // A text over another text, or over a control it is not part of, unless it lies
        // wholly inside that control (a caption laid over a button on purpose).
        for (std::size_t k = 0; k < inks.size(); ++k) {
            const Ink& a = inks[k];
            if (!a.text || !shown[k]) continue;
            for (std::size_t j = 0; j < inks.size(); ++j) {
                const Ink& b = inks[j];
                if (j == k || !shown[j] || (b.text && j < k) || (!b.text && !b.control)) continue;
                if (within(*a.object, *b.object) || within(*b.object, *a.object)) continue;
                float dx = 0, dy = 0;
                if (!overlap(a.rect, b.rect, dx, dy)) continue;
                if (!b.text && inside(a.rect, b.rect)) continue;
                ADD_FAILURE() << language_ << ", " << what << ": \"" << a.text->text << "\" ("
                              << a.object->path() << ") runs into "
                              << (b.text ? "\"" + b.text->text + "\" " : std::string("the control "))
                              << "(" << b.object->path() << ")";
            }
        }
    }

    // The ad cover over any scene: each of its texts on its line within its room, on the
    // screen, clear of the others and of the corner control it is not part of.
    void expectCoverFits(const std::string& what, const runtime::SimAdNetwork::Screen& screen) {
        const float scale = 540.0f / 1080.0f;
        const desktop::UiFonts fonts = window_->fonts();
        const auto texts = desktop::adCoverTexts(screen, session_->engine().texts(), fonts, scale);
        const auto where = [&](const desktop::AdCoverText& t) {
            return language_ + ", " + what + ": \"" + t.text + "\"";
        };
        std::vector<host::Rect> inks;
        for (const desktop::AdCoverText& t : texts) {
            const float width = desktop::lineWidth(t.text, t.size, t.bold, fonts, scale);
            EXPECT_LE(width, t.box.width + 1.0f) << where(t) << " is " << width << " wide in "
                                                 << t.box.width;
            EXPECT_LE(t.size, t.box.height) << where(t);
            EXPECT_TRUE(t.box.x >= 0 && t.box.y >= 0 && t.box.x + t.box.width <= 1080 &&
                        t.box.y + t.box.height <= 1920)
                << where(t) << " off the screen";
            const float x = t.centred ? t.box.x + (t.box.width - width) * 0.5f : t.box.x;
            inks.push_back({x, t.box.y + (t.box.height - t.size) * 0.5f, width, t.size});
        }
        const auto overlap = [](const host::Rect& a, const host::Rect& b) {
            return std::min(a.x + a.width, b.x + b.width) - std::max(a.x, b.x) > 1.0f &&
                   std::min(a.y + a.height, b.y + b.height) - std::max(a.y, b.y) > 1.0f;
        };
        // The pill's word and the countdown's digits are the two texts laid on a part.
        const host::Rect pill = desktop::adBadge(session_->engine().texts(), fonts, scale);
        const host::Rect& corner = desktop::AdCoverLayout::kCloseControl;
        const auto on = [](const host::Rect& a, const host::Rect& b) {
            return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
        };
        for (std::size_t i = 0; i < inks.size(); ++i) {
            for (const host::Rect& part : {pill, corner})
                EXPECT_TRUE(on(texts[i].box, part) || !overlap(inks[i], part))
                    << where(texts[i]) << " runs into the pill or the corner control";
            for (std::size_t j = i + 1; j < inks.size(); ++j)
                EXPECT_FALSE(overlap(inks[i], inks[j]))
                    << where(texts[i]) << " runs into \"" << texts[j].text << "\"";
        }
    }

    static bool within(const host::GameObject& o, const host::GameObject& ancestor) {
        for (const host::GameObject* p = &o; p; p = p->parent())
            if (p == &ancestor) return true;
        return false;
    }

    // Where the painter puts a label's text in its rect: centred from top to bottom, and
    // across as the label is aligned.
    static host::Rect inked(const host::Text& t, const host::Rect& box, desktop::TextExtent e) {
        float x = box.x;
        if (t.align == host::TextAlign::Center) x += (box.width - e.width) * 0.5f;
        if (t.align == host::TextAlign::Right) x += box.width - e.width;
        return {x, box.y + (box.height - e.height) * 0.5f, e.width, e.height};
    }
};

TEST_F(TextFitTest, EveryPanelInEveryLanguageHoldsItsTexts) {
    for (const char* lang : {"en", "de", "es", "pt_BR"}) {
        language_ = lang;
        openSession();
        expectAllFit("the main menu");
        // The top bar's counters hold six digits clear of their + controls.
        for (const char* counter : {"CoinText", "GemText"})
            session_->engine().find(counter)->getComponent<host::Text>()->setText("999999");
        expectAllFit("the main menu with 999999 coins and gems");
        // The ad cover, each kind as its countdown runs and once it has ended.
        using Screen = runtime::SimAdNetwork::Screen;
        using runtime::AdFormat;
        for (const auto& [what, screen] :
             {std::pair{"a rewarded ad", Screen{AdFormat::Rewarded, "zigroll-rewarded", 30, false}},
              std::pair{"a rewarded ad, earned", Screen{AdFormat::Rewarded, "zigroll-rewarded", 0, true}},
              std::pair{"an interstitial", Screen{AdFormat::Interstitial, "zigroll-interstitial", 15, false}},
              std::pair{"an interstitial, closable", Screen{AdFormat::Interstitial, "zigroll-interstitial", 0, false}}})
            expectCoverFits(what, screen);
        click("OpenNewShopPanelBtn");
        expectAllFit("the ball shop", "NewShopPanel");
        for (int i = 0; i < 7; ++i) {
            click("RightArrow");
            expectAllFit("the ball shop, ball " + std::to_string(i + 1), "NewShopPanel");
        }
        click("CloseNewShopPanelBtn");
        click("openCoinAdsPanelBtn");
        expectAllFit("the coin offer", "CoinAdsPanel");
        click("closeCoinAdsPanelBtn");
        click("openGemAdsPanelBtn");
        expectAllFit("the gem offer", "GemAdsPanel");
        click("closeGemAdsPanelBtn");
        // No ad loads here: the offers' controls showed the notice, which would cover what
        // follows.
        expectAllFit("the notice", "PlayerInfoPanel");
        show("PlayerInfoPanel", false);
        click("openChallengeMenuBtn");
        expectAllFit("the challenge menu", "ChallengeMenuPanel");
        click("closeChallengeMenuBtn");
        // A profile that owns cards in each state a card shows: passed with three stars,
        // failed, for sale for gems (no record) and for coins (unlocked, a three-digit
        // price), passed with a three-digit score and one star, bought and not yet played,
        // and past them the locked ones.
        host::World& world = session_->engine();
        GameEngine::playerInfo.unlockedChallengeLevels = {1, 2, 3, 4, 5, 6, 7, 8};
        Level::updateLevel(world, 1, 3, true, false, 19);
        Level::updateLevelFail(world, 2);
        Level::updateLevelLock(world, 4);
        Level::updateLevel(world, 5, 1, true, false, 105);
        Level::updateLevelPurchase(world, 6);
        GameEngine::playerInfo.energy = GameEngine::playerInfo.maxEnergy - 1;
        click("openChallengeMenuBtn");
        expectAllFit("the challenge menu with owned levels", "ChallengeMenuPanel");
        click("EnergyAdsPanelBtn");
        EXPECT_TRUE(shown("EnergyAdsPanel")) << lang;
        expectAllFit("the energy offer", "EnergyAdsPanel");
        click("closeEnergyAdsPanelBtn");
        show("PlayerInfoPanel", false);
        click("closeChallengeMenuBtn");
        click("openDailyRewardPanel");
        expectAllFit("the daily quests", "DailyReward");
        for (const char* quest : {"Normal", "Hard", "Challenge", "AdsWatch"})
            show(std::string("daily") + quest + "TaskCompleteLine");
        expectAllFit("the daily quests, claimed", "DailyReward");
        click("closeDailyRewardPanel");
        click("openSettingsPanelBtn");
        expectAllFit("the settings", "SettingsPanel");
        click("toggleStickBtn");
        click("toggleKeysBtn");
        click("togglePaletteBtn");
        click("toggleMotionBtn");
        expectAllFit("the settings, changed", "SettingsPanel");
        click("closeSettingsPanelBtn");
        for (const char* panel : {"EarnedInfoPanel", "HardUnlockedMask", "ChallengeUnlockedMask"}) {
            show(panel);
            expectAllFit(panel, panel);
            show(panel, false);
        }
        show("FallEffect");
        expectAllFit("a fall");
        show("FallEffect", false);
        // The start panel's line about V, which shows once an attempt is kept.
        session_->engine().store().setString(replay::Shelf::attemptKey(0), "kept");
        session_->runExactFrames(31, false);
        expectAllFit("the start panel with its line about V");

        // A challenge level's panels.
        session_->engine().loadSceneNow(Constants::SCENES::GAMEPLAY);
        session_->runExactFrames(2, false);
        expectAllFit("a challenge level");
        // With no energy left, AGAIN on an end panel says why under its card.
        GameEngine::playerInfo.energy = 0;
        GameEngine::playerInfo.lastEnergySpendDate = GameClock::now(session_->engine()).toText();
        struct EndPanel {
            const char* panel;
            const char* again;  // its AGAIN control, or none
            const char* info;   // where it says why AGAIN did not start a run
        };
        for (const EndPanel& p : {EndPanel{"PausePopup", nullptr, nullptr},
                                  EndPanel{"GamePauseMenu", "PassPlayAgainBtn", "PlayAgainInfoText"},
                                  EndPanel{"GameFailMenu", "FailPlayAgainBtn", "FailPlayAgainInfoText"}}) {
            const std::string panel = p.panel;
            show(panel);
            if (p.again) {
                click(p.again);
                const host::GameObject* info = session_->engine().find(p.info);
                const host::Text* text = info ? info->getComponent<host::Text>() : nullptr;
                EXPECT_TRUE(text && !text->text.empty()) << lang << ": " << p.info;
            }
            expectAllFit(panel, panel);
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
                        // And its controls as they show once it is bought.
                        show("PurchaseTycoonBtn", false);
                        for (const char* control : {"CollectBtn", "Collect2xBtn", "UpgradeBtn"})
                            show(control);
                        expectAllFit(std::string("the farm's ") + building + ", bought",
                                     "BuildingInfoPanel");
                        c->closeBuildingInfoPanel();
                    }
        show("SettingsPanel");
        expectAllFit("the farm's settings", "SettingsPanel");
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
            EXPECT_LE(width(desktop::muteCaption(on), 48), control) << lang;
            EXPECT_LE(width(desktop::vibrationCaption(on), 48), control) << lang;
        }
        EXPECT_LE(width("PAUSED", 84), desktop::PauseCardLayout::kCard.width) << lang;
        // The notices across the top: each line within the card, at a size still read at a
        // glance (a line too long for its size is drawn smaller).
        using app::DesktopSession;
        using desktop::SaveNotice;
        const auto fits = [&](const char* english, float size, bool bold) {
            const std::string_view shown = texts.text(english);
            const float fitted = SaveNotice::fittedSize(shown, size, bold, fonts, 0.5f);
            EXPECT_LE(desktop::lineWidth(shown, fitted, bold, fonts, 0.5f),
                      SaveNotice::kLineWidth + 1.0f)
                << lang << ": " << shown;
            EXPECT_GE(fitted, size * 0.7f) << lang << ": " << shown;
        };
        for (const auto& [line, detail] :
             {std::pair{SaveNotice::kFailing, SaveNotice::kFailingDetail},
              std::pair{SaveNotice::kWorking, static_cast<const char*>(nullptr)},
              std::pair{DesktopSession::kUnreadableSave, DesktopSession::kUnreadableSaveDetail},
              std::pair{DesktopSession::kNoStorage, DesktopSession::kNoStorageDetail},
              std::pair{DesktopSession::kOtherTabSaved, DesktopSession::kOtherTabSavedDetail}}) {
            fits(line, SaveNotice::kTextSize, true);
            if (detail) fits(detail, SaveNotice::kDetailSize, false);
        }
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
