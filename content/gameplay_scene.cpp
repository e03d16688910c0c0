// The challenge scene "GamePlay": one hand-built level against the countdown.
//
// Sections: 1. the world (game manager, camera, light, sky)  2. the HUD (countdown, level
// title, star counter, pause)  3. panels (tap to start, pause, results, fail)  4. wiring.
//
// Every object a LevelService field names carries that field's name; controls without one
// are named after the operation they call, with "Btn".
#include "content/settings_panel.h"
#include "content/gameplay_scene.h"

#include "content/balls.h"
#include "content/challenge_levels.h"
#include "content/player_info_panel.h"
#include "content/tap_to_start_gate.h"
#include "content/ui_kit.h"
#include "game/challenge/level_service.h"
#include "game/flow/settings_panel_controller.h"
#include "game/play/player_camera_controller_main.h"
#include "game/state/constants.h"
#include "game/state/game_context.h"
#include "host/render.h"
#include "host/ui.h"

#include <functional>
#include <string>

namespace content {
namespace {

using namespace kit;
using namespace kit::palette;

constexpr float kCameraPitch = 42.8f;  // looking down from the follower's offset
const host::Color kShare = rgba(0.52f, 0.40f, 0.86f);

// A row of an end panel: an icon and a big number.
host::Text& resultRow(host::GameObject& card, const std::string& name, float y, const char* icon,
                      host::Color iconColor, host::Color rowColor) {
    host::GameObject& row = ui(card, name + "Row", centred({0, y}, {520, 130}));
    fill(row, rowColor, 65.0f).raycastTarget = false;
    glyph(ui(row, name + "Icon", {{0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {28, 0}, {90, 90}}), iconColor,
          45.0f, icon);
    return label(row, name, {{0, 0}, {1, 1}, {0.5f, 0.5f}, {50, 0}, {-140, 0}}, "0", 84.0f, kInk,
                 true);
}

// The two ways on from an end panel: back to the menu, or play the level again.
void endButtons(host::GameObject& card, const std::string& prefix, const std::string& again,
                std::function<void()> back, std::function<void()> retry) {
    button(card, prefix + "BackToMenuBtn",
           {{0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {-210, -50}, {380, 140}}, kAccent, "MENU", 60.0f,
           "backToMainMenu", std::move(back));
    button(card, prefix + "PlayAgainBtn", {{0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {210, -50}, {380, 140}},
           kGreen, again, 60.0f, "playAgain", std::move(retry));
}

}  // namespace

void buildGamePlayScene(host::World& world) {
    host::Resources& resources = world.resources();
    const int level = GameContext::selectedChallengeLevel;
    const LevelTheme& theme = themeOfLevel(level);

    // --- 1. The world --------------------------------------------------------------------
    host::GameObject& manager = world.createObject("GameManager");
    manager.setTag(Constants::TAGS::GAME_MANAGER);
    auto& service = manager.addComponent<LevelService>();
    const host::Ref<LevelService> serviceRef(service);
    auto call = [serviceRef](void (LevelService::*op)()) -> std::function<void()> {
        return [serviceRef, op]() {
            if (LevelService* s = serviceRef.get()) (s->*op)();
        };
    };

    static host::SkyMaterial sky;
    sky = host::SkyMaterial{"ChallengeSky" + theme.name, theme.skyTop, theme.skyHorizon};
    world.renderSettings().setSkybox(&sky);
    world.renderSettings().setAmbientLight(theme.ambient);

    host::GameObject& camera = world.createObject("NormalGameCamera");
    camera.setPosition({0.0f, 26.0f, -27.0f});
    camera.setEulerAngles({kCameraPitch, 0.0f, 0.0f});
    auto& cam = camera.addComponent<host::Camera>();
    cam.fieldOfView = 50.0f;
    cam.background = theme.skyHorizon;
    camera.addComponent<PlayerCameraControllerMain>();

    host::GameObject& sun = world.createObject("DirectionalLighter");
    sun.setEulerAngles({50.0f, -30.0f, 0.0f});
    auto& light = sun.addComponent<host::Light>();
    light.kind = host::LightKind::Directional;
    light.color = theme.name == "night" ? rgba(0.75f, 0.70f, 1.0f) : rgba(1.0f, 0.97f, 0.9f);
    light.intensity = theme.name == "night" ? 0.8f : 1.0f;

    // --- 2. The HUD ----------------------------------------------------------------------
    host::GameObject& canvas = screenCanvas(world);
    host::GameObject& stick = joystickArea(canvas);

    host::GameObject& topBar = ui(canvas, "TopBar", {{0, 0}, {1, 0}, {0.5f, 0}, {0, 0}, {0, 150}});
    fill(topBar, kBar);
    host::GameObject& timerBox =
        ui(topBar, "TimerBox", {{0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {30, 0}, {300, 100}});
    fill(timerBox, rgba(0, 0, 0, 0.35f), 50.0f).raycastTarget = false;
    label(timerBox, "TimerCaption", {{0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {22, 0}, {130, 60}}, "TIME",
          34.0f, rgba(0.55f, 0.85f, 1.0f), true);
    host::Text& countdown =
        label(timerBox, "LevelCountdownTimerText",
              {{0, 0}, {1, 1}, {0.5f, 0.5f}, {60, 0}, {-130, 0}}, "60", 60.0f, kWhite, true);
    host::Text& levelTxt = label(topBar, "LevelTxt", centred({0, 0}, {420, 120}),
                                 LevelService::levelTitle(level), 64.0f, kWhite, true);
    host::GameObject& starBox =
        ui(topBar, "StarBox", {{1, 0.5f}, {1, 0.5f}, {1, 0.5f}, {-30, 0}, {260, 100}});
    fill(starBox, rgba(0, 0, 0, 0.35f), 50.0f).raycastTarget = false;
    glyph(ui(starBox, "StarIcon", {{0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {14, 0}, {72, 72}}), kGold,
          36.0f, "star");
    host::Text& starText =
        label(starBox, "InGameStarText", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {40, 0}, {-110, 0}}, "0/3",
              60.0f, kWhite, true);
    starText.gameObject().setTag(Constants::STAR_TEXT);

    // --- 3. Panels -----------------------------------------------------------------------
    // Tap to start: the level's name and the rule of the run; any tap starts.
    host::GameObject& tapPanel = ui(canvas, "TapToClickPanel", kFill);
    fill(tapPanel, rgba(0.0f, 0.0f, 0.0f, 0.25f));
    host::GameObject& tapArea = ui(tapPanel, "TapToStartBtn", kFill);
    fill(tapArea, rgba(0, 0, 0, 0));
    tapArea.addComponent<host::Button>().addListener("TapToStartClick",
                                                     call(&LevelService::TapToStartClick));
    std::string title;
    if (level >= 1 && static_cast<std::size_t>(level) <= challengeLevelDefs().size())
        title = challengeLevelDefs()[static_cast<std::size_t>(level - 1)].title;
    label(tapArea, "LevelNameText", centred({0, -380}, {960, 120}), title, 80.0f, kWhite, true);
    label(tapArea, "RuleText", centred({0, -260}, {900, 140}),
          "Reach the finish before the time runs out. Grab all three stars!", 46.0f, kWhite);
    label(tapArea, "TapToStartText", centred({0, 300}, {900, 140}), "TAP TO START", 84.0f, kWhite,
          true);
    // The front-end writes how to steer here (keys, a pad, or a finger).
    label(tapArea, "TapToStartHint", centred({0, 420}, {900, 90}), "", 42.0f, kWhite);

    // The pause control lies over the tap-to-start panel: a press on it pauses, not starts.
    host::GameObject& pauseBtn =
        ui(canvas, "OnClickButtonPauseBtn", {{1, 0}, {1, 0}, {1, 0}, {-40, 180}, {130, 130}});
    fill(pauseBtn, rgba(0.10f, 0.12f, 0.20f, 0.7f), 65.0f);
    pauseBtn.addComponent<host::Button>().addListener("OnClickButtonPause",
                                                      call(&LevelService::OnClickButtonPause));
    for (float x : {-18.0f, 18.0f})
        fill(ui(pauseBtn, x < 0 ? "PauseBarLeft" : "PauseBarRight", centred({x, 0}, {20, 60})),
             kWhite, 6.0f)
            .raycastTarget = false;

    host::GameObject& pausePopup = overlay(canvas, "PausePopup", kDim);
    // Its SETTINGS control (the middle one) is added with the settings panel, below.
    host::GameObject& pauseCard = ui(pausePopup, "PauseCard", centred({0, 0}, {760, 770}));
    {
        fill(pauseCard, kCard, 48.0f);
        label(pauseCard, "PauseTitle", {{0, 0}, {1, 0}, {0.5f, 0}, {0, 60}, {0, 120}}, "PAUSED",
              88.0f, kInk, true);
        button(pauseCard, "OnClickButtonResumeBtn", centred({0, -105}, {520, 140}), kGreen,
               "RESUME", 64.0f, "OnClickButtonResume", call(&LevelService::OnClickButtonResume));
        button(pauseCard, "PauseBackToMenuBtn", centred({0, 235}, {520, 140}), kAccent, "MENU",
               64.0f, "backToMainMenu", call(&LevelService::backToMainMenu));
    }

    // Results of a passed run.
    host::GameObject& results = overlay(canvas, "GamePauseMenu", kDim);
    host::GameObject& resultsCard = ui(results, "GamePauseCard", centred({0, -40}, {880, 1080}));
    fill(resultsCard, kCard, 48.0f);
    host::Text& levelIdText =
        label(resultsCard, "LevelIDText", {{0, 0}, {1, 0}, {0.5f, 0}, {0, 60}, {0, 120}},
              LevelService::levelTitle(level), 88.0f, kInk, true);
    label(resultsCard, "CompletedText", {{0, 0}, {1, 0}, {0.5f, 0}, {0, 180}, {0, 70}},
          "COMPLETED!", 52.0f, kGreen, true);
    host::Text& starCount =
        resultRow(resultsCard, "StarCountText", -170, "star", kGold, rgba(1.0f, 0.95f, 0.80f));
    host::Text& earnedCoins =
        resultRow(resultsCard, "EarnedCoinText", -10, "coin", kGold, rgba(1.0f, 0.93f, 0.75f));
    host::Text& earnedGems = resultRow(resultsCard, "EarnedGemItemText", 150, "gem",
                                       rgba(0.45f, 0.85f, 1.0f), rgba(0.85f, 0.95f, 1.0f));
    host::GameObject& gemItem = *earnedGems.gameObject().parent();
    gemItem.setName("EarnedGemItem");  // the gem line, shown only when gems were earned
    gemItem.setActive(false);
    host::Text& againInfo =
        label(resultsCard, "PlayAgainInfoText", {{0, 1}, {1, 1}, {0.5f, 1}, {0, -210}, {-60, 90}},
              "", 40.0f, kRed);
    endButtons(resultsCard, "Pass", "AGAIN", call(&LevelService::backToMainMenu),
               call(&LevelService::playAgain));
    // Under the card: the run as a ghost for a friend (the front-end shares it).
    const auto shareGhost = [&world] {
        if (host::GhostShare* share = world.ghostShare()) share->shareGhost();
    };
    button(results, "PassShareGhostBtn", centred({0, 620}, {620, 140}), kShare, "SHARE GHOST",
           56.0f, "shareGhost", shareGhost);

    // A failed run: death or time-out.
    host::GameObject& failed = overlay(canvas, "GameFailMenu", kDim);
    host::GameObject& failCard = ui(failed, "GameFailCard", centred({0, -40}, {880, 760}));
    fill(failCard, kCard, 48.0f);
    host::Text& failLevelId =
        label(failCard, "FailLevelIDText", {{0, 0}, {1, 0}, {0.5f, 0}, {0, 60}, {0, 120}},
              LevelService::levelTitle(level), 88.0f, kInk, true);
    label(failCard, "FailedText", {{0, 0}, {1, 0}, {0.5f, 0}, {0, 180}, {0, 70}}, "FAILED", 56.0f,
          kRed, true);
    glyph(ui(failCard, "FailIcon", centred({0, -20}, {180, 180})), kRed, 90.0f, "skull");
    host::Text& failAgainInfo =
        label(failCard, "FailPlayAgainInfoText", {{0, 1}, {1, 1}, {0.5f, 1}, {0, -210}, {-60, 90}},
              "", 40.0f, kRed);
    endButtons(failCard, "Fail", "RETRY", call(&LevelService::backToMainMenu),
               call(&LevelService::playAgain));
    button(failed, "FailShareGhostBtn", centred({0, 460}, {620, 140}), kShare, "SHARE GHOST", 56.0f,
           "shareGhost", shareGhost);

    // Short messages over everything (a shared ghost's file or link), low on the screen under
    // both end panels' SHARE GHOST: they never hide a control of the panel they answer.
    const PlayerInfoPanel info = buildPlayerInfoPanel(canvas);
    info.PlayerInfoPanel->getComponent<host::UiRect>()->offset = {0, 820};

    // --- 4. Wiring -----------------------------------------------------------------------
    // Steering keys and a drag on the panel start the run as a tap does.
    auto& gate = stick.addComponent<TapToStartGate>();
    gate.countsAttempts = false;
    gate.panel = tapPanel;
    gate.tapButton = *tapArea.getComponent<host::Button>();
    gate.joystick = *stick.getComponent<host::OnScreenJoystick>();
    for (host::GameObject* cover : {&pausePopup, &results, &failed}) gate.covers.emplace_back(*cover);
    gate.hearClicks();
    tapPanel.addComponent<TapToStartPanelHook>().gate = gate;

    service.NormalGameCamera = camera;
    service.GamePauseMenu = results;
    service.GameFailMenu = failed;
    service.TapToClickPanel = tapPanel;
    service.PausePopup = pausePopup;
    service.LevelIDText = levelIdText;
    service.FailLevelIDText = failLevelId;
    service.LevelTxt = levelTxt;
    service.StarCountText = starCount;
    service.EarnedCoinText = earnedCoins;
    service.EarnedGemItem = gemItem;
    service.EarnedGemItemText = earnedGems;
    service.LevelCountdownTimerText = countdown;
    service.PlayerPrefabList = ballTemplates(resources);
    service.PlayAgainInfoTexts = {againInfo, failAgainInfo};
    const SettingsPanel settings = buildSettingsPanel(world, canvas, manager);
    // A palette picked mid-run repaints this level's obstacles in its world's colours.
    settings.controller->repaint = [&theme](host::World& w, bool colourBlind) {
        repaintLevelHazards(w, theme, colourBlind);
    };
    // Over the paused run: the panel closes back to the pause card, the run still halted.
    const host::Ref<SettingsPanelController> panel(settings.controller);
    button(pauseCard, "openSettingsPanelBtn", centred({0, 65}, {520, 140}), kAccent, "SETTINGS",
           52.0f, "openSettingsPanel", [panel] {
               if (SettingsPanelController* c = panel.get()) c->openSettingsPanel();
           });
}

void registerGamePlayScene(host::Resources& resources, host::SceneRegistry& scenes) {
    registerBalls(resources);
    registerChallengeLevels(resources);
    scenes.add(Constants::SCENES::GAMEPLAY, [](host::World& world) { buildGamePlayScene(world); });
}

}  // namespace content
