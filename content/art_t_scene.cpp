// The main scene "ART_T".
//
// Sections: 1. UI building blocks  2. the world (game manager, course, death area, cameras,
// lights, music)  3. the HUD (balances, level label, mode switch, tap-to-start, menu bar)
// 4. panels and masks  5. wiring of the controller and registration.
//
// Every object a controller field names carries that field's name; controls without one are
// named after the operation they call, with "Btn". The UI lives in the 1080 x 1920 portrait
// reference space; later siblings draw over (and catch the pointer before) earlier ones, so
// the joystick area comes first and the masks last.
#include "content/settings_panel.h"
#include "content/art_t_scene.h"

#include "content/ad_service.h"
#include "content/badges.h"
#include "content/balls.h"
#include "content/challenge_menu.h"
#include "content/daily_panel.h"
#include "content/floors.h"
#include "content/player_info_panel.h"
#include "content/shop_panel.h"
#include "content/tap_to_start_gate.h"
#include "content/ui_kit.h"
#include "game/challenge/challenge_level_controller.h"
#include "game/course/level_generator.h"
#include "game/flow/game_engine.h"
#include "game/play/player_camera_controller_main.h"
#include "game/play/point_light_player_tracker.h"
#include "game/state/constants.h"
#include "host/audio.h"
#include "host/physics.h"
#include "host/render.h"
#include "host/ui.h"

#include <functional>
#include <string>
#include <utility>

namespace content {
namespace {

// --- 1. UI building blocks ---------------------------------------------------------------

using namespace kit;
using namespace kit::palette;

const host::Color kHardRed = rgba(0.78f, 0.22f, 0.25f);

// A hidden full-screen unlock announcement ("<name>Mask") with its title, a line of help
// and the close control, named after the operation it calls.
host::GameObject& unlockMask(host::GameObject& canvas, const std::string& name,
                             host::Color backdrop, std::string title, host::Color titleColor,
                             std::string info, host::Color buttonColor,
                             const std::string& closeOperation, std::function<void()> close) {
    host::GameObject& mask = overlay(canvas, name + "Mask", backdrop);
    // Tall enough for a title on two lines, in any language.
    label(mask, name + "Title", centred({0, -280}, {960, 200}), std::move(title), 84.0f, titleColor,
          true);
    label(mask, name + "Info", centred({0, -90}, {900, 160}), std::move(info), 48.0f, kWhite);
    button(mask, closeOperation + "Btn", centred({0, 200}, {520, 150}), buttonColor, "OK", 64.0f,
           closeOperation, std::move(close));
    return mask;
}

// A control of the menu bar: a rounded tile with its icon and caption, named after the
// operation it calls.
host::Button& menuTile(host::GameObject& bar, const std::string& operation, float x,
                       host::Color color, const std::string& icon, std::string caption,
                       std::function<void()> action) {
    host::GameObject& o = ui(bar, operation + "Btn", centred({x, 0}, {190, 190}));
    fill(o, color, 40.0f);
    auto& b = o.addComponent<host::Button>();
    b.addListener(operation, std::move(action));
    glyph(ui(o, operation + "Icon", centred({0, -22}, {100, 100})), kWhite, 0.0f, icon);
    // The caption may reach a little past the tile's sides (the tiles stand 60 apart).
    label(o, operation + "Text", {{0, 1}, {1, 1}, {0.5f, 1}, {0, -8}, {44, 56}}, std::move(caption),
          40.0f, kWhite, true);
    return b;
}

// The "+" beside a balance that opens its offer.
// The coin and gem counters of the top bar: wide enough for six digits between the icon and
// the + control (a farm's earnings soon pass 9999 coins), clear of the gear in the middle.
constexpr float kCounterWidth = 440;
constexpr Anchors kCounterText{{0, 0}, {1, 1}, {0.5f, 0.5f}, {-3, 0}, {-196, 0}};

void plusControl(host::GameObject& box, const std::string& operation,
                 std::function<void()> action) {
    host::GameObject& o =
        ui(box, operation + "Btn", {{1, 0.5f}, {1, 0.5f}, {1, 0.5f}, {-10, 0}, {84, 84}});
    fill(o, kGreen, 42.0f);
    o.addComponent<host::Button>().addListener(operation, std::move(action));
    label(o, operation + "Text", kFill, "+", 64.0f, kWhite, true);
}

struct OfferRefs {
    host::GameObject* panel = nullptr;
    host::Text* info = nullptr;
    host::Button* watch = nullptr;
};

// A rewarded offer ("<Kind>AdsPanel"): its question ("<Kind>AdInfoText"), the watch button
// ("<Kind>AddBtn", bound at start-up) and the close control.
OfferRefs offerPanel(host::GameObject& canvas, const std::string& kind, const std::string& icon,
                     host::Color iconColor, const std::string& closeOperation,
                     std::function<void()> close) {
    OfferRefs out;
    host::GameObject& panel = overlay(canvas, kind + "AdsPanel", kDim);
    out.panel = &panel;
    host::GameObject& card = ui(panel, kind + "AdsCard", centred({0, -40}, {880, 820}));
    fill(card, kCard, 48.0f);
    glyph(ui(card, kind + "AdsIcon", {{0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0, 70}, {180, 180}}),
          iconColor, 0.0f, icon);
    out.info =
        &label(card, kind + "AdInfoText", centred({0, -20}, {780, 220}), "", 60.0f, kInk, true);
    host::GameObject& watch =
        ui(card, kind + "AddBtn", {{0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, -60}, {560, 150}});
    fill(watch, kGreen, 36.0f);
    out.watch = &watch.addComponent<host::Button>();
    glyph(ui(watch, kind + "AddBtnIcon", {{0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {40, 0}, {90, 90}}),
          kWhite, 0.0f, "ad");
    label(watch, kind + "AddBtnText", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {50, 0}, {-100, 0}}, "WATCH",
          64.0f, kWhite, true);
    closeControl(card, closeOperation, std::move(close));
    return out;
}

// --- 2. The world ------------------------------------------------------------------------

// The death area lies under every course: the longest course runs about 510 units ahead
// along +z after its turn and never more than that to either side. Its top is 6 units
// below the walking surface, so a ball that rolls off ends its run within a second.
constexpr host::Vec3 kDieAreaCentre{0.0f, -11.0f, 250.0f};
constexpr host::Vec3 kDieAreaSize{1200.0f, 10.0f, 1000.0f};

// The cameras look down at the ball from their follower's offset (25 up, 27 behind).
constexpr float kCameraPitch = 42.8f;

host::GameObject& camera(host::World& world, std::string name, host::Color background) {
    host::GameObject& o = world.createObject(std::move(name));
    o.setPosition({0.0f, 26.0f, -27.0f});  // where the follower puts it over the start
    o.setEulerAngles({kCameraPitch, 0.0f, 0.0f});
    auto& cam = o.addComponent<host::Camera>();
    cam.fieldOfView = 50.0f;
    cam.background = background;
    o.addComponent<PlayerCameraControllerMain>();
    return o;
}

host::AudioSource& music(host::World& world, std::string name, std::string clip) {
    host::GameObject& o = world.createObject(std::move(name));
    auto& a = o.addComponent<host::AudioSource>();
    a.clip = std::move(clip);
    a.loop = true;
    a.volume = 0.45f;
    a.playOnEnable = true;
    return a;
}

// Glowing markers along both sides of the course ahead: the look of the dark hard mode.
void hardModeDecoration(host::GameObject& root) {
    for (int i = 0; i < 12; ++i) {
        for (float side : {-1.0f, 1.0f}) {
            host::GameObject& o = root.world().createObject(
                "HardBeacon" + std::to_string(i) + (side < 0 ? "L" : "R"), &root);
            o.setPosition({side * (30.0f + 6.0f * static_cast<float>(i % 3)), -12.0f,
                           40.0f * static_cast<float>(i)});
            auto& m = o.addComponent<host::MeshRenderer>();
            m.shape = host::MeshShape::Cylinder;
            m.size = {1.2f, 14.0f, 1.2f};
            m.color = rgba(0.9f, 0.25f, 0.2f);
            m.emissive = true;
            m.castShadows = false;
        }
    }
}

}  // namespace

void buildArtTScene(host::World& world) {
    host::Resources& resources = world.resources();

    addAdService(world);  // first: the controller looks it up as it is created

    // --- 2. The world --------------------------------------------------------------------
    host::GameObject& manager = world.createObject("GameManager");
    manager.setTag(Constants::TAGS::GAME_MANAGER);
    host::GameObject& course =
        world.createObject("dynamicLevel");  // the course parent, at the origin
    auto& generator = manager.addComponent<LevelGenerator>();
    setUpLevelGenerator(generator, resources, &course);
    // Its start-up runs before the first frame, when every reference below is set.
    auto& engine = manager.addComponent<GameEngine>();
    // Listeners reach the controller through a handle, so a click after the scene is gone
    // does nothing.
    const host::Ref<GameEngine> engineRef(engine);
    auto call = [engineRef](void (GameEngine::*op)()) -> std::function<void()> {
        return [engineRef, op]() {
            if (GameEngine* e = engineRef.get()) (e->*op)();
        };
    };

    host::GameObject& dieArea = world.createObject("DieArea");
    dieArea.setTag(Constants::TAGS::DIE_AREA);
    dieArea.setPosition(kDieAreaCentre);
    auto& dieVolume = dieArea.addComponent<host::BoxCollider>();
    dieVolume.isTrigger = true;
    dieVolume.size = kDieAreaSize;

    // Shown in the menus before the first run; every run start hides it.
    host::GameObject& mainPlatform = world.createObject("mainPlatform");
    mainPlatform.setPosition({0.0f, -0.6f, 0.0f});
    auto& platformMesh = mainPlatform.addComponent<host::MeshRenderer>();
    platformMesh.shape = host::MeshShape::Cylinder;
    platformMesh.size = {9.0f, 1.0f, 9.0f};
    platformMesh.color = rgba(0.85f, 0.88f, 0.95f);

    host::GameObject& directional = world.createObject("DirectionalLighter");
    directional.setEulerAngles({50.0f, -30.0f, 0.0f});
    auto& sun = directional.addComponent<host::Light>();
    sun.kind = host::LightKind::Directional;
    sun.color = rgba(1.0f, 0.97f, 0.9f);
    sun.intensity = 1.0f;

    host::GameObject& hardObjects = world.createObject("HardModeObjects");
    hardModeDecoration(hardObjects);
    // The ball's lamp lives with the hard-mode objects, so it shines only in hard mode.
    host::GameObject& pointLighter = world.createObject("PointLighter", &hardObjects);
    pointLighter.setPosition({0.0f, 5.0f, 0.0f});
    auto& lamp = pointLighter.addComponent<host::Light>();
    lamp.kind = host::LightKind::Point;
    lamp.color = rgba(1.0f, 0.9f, 0.75f);
    lamp.intensity = 2.2f;
    lamp.range = 16.0f;
    pointLighter.addComponent<PointLightPlayerTracker>();

    host::GameObject& normalCamera = camera(world, "NormalGameCamera", rgba(0.55f, 0.75f, 0.95f));
    host::GameObject& hardCamera = camera(world, "HardGameCamera", rgba(0.02f, 0.02f, 0.04f));

    host::AudioSource& normalMusic = music(world, "BgNormalMusic", "music_normal");
    host::AudioSource& hardMusic = music(world, "BgHardMusic", "music_hard");
    host::GameObject& clickObject = world.createObject("menuButtonClickSound");
    auto& click = clickObject.addComponent<host::AudioSource>();
    click.clip = "click";
    click.volume = 0.8f;

    // The camera of the ball shop's 3-D view, hidden until the shop opens.
    host::GameObject& shopCamera = world.createObject("NewShopCanvasCamera");
    shopCamera.addComponent<host::Camera>().depth = 2;
    shopCamera.setActive(false);

    // --- 3. The HUD ----------------------------------------------------------------------
    host::GameObject& canvas = screenCanvas(world, "Canvas");
    host::GameObject& joystick = joystickArea(canvas);

    // A fall: the screen flashes and a caption drops away while the course starts again,
    // under the tap-to-start panel that comes back with it.
    host::GameObject& fallEffect = ui(canvas, "FallEffect", kFill);
    host::Image& fallFlash = fill(fallEffect, rgba(0.85f, 0.15f, 0.12f, 0.0f));
    fallFlash.raycastTarget = false;
    host::Text& fallText = label(fallEffect, "FallText", centred({0, -120}, {900, 140}),
                                 "FELL OFF!", 96.0f, kWhite, true);
    fallEffect.setActive(false);
    host::GameObject& fallSoundObject = world.createObject("FallSound");
    auto& fallSound = fallSoundObject.addComponent<host::AudioSource>();
    fallSound.clip = "fall";
    fallSound.volume = 0.7f;

    // Tap-to-start: a light veil over the course with its caption; any tap on it starts.
    host::GameObject& tapPanel = ui(canvas, "TapToClickPanel", kFill);
    fill(tapPanel, rgba(0.0f, 0.0f, 0.0f, 0.18f));
    host::GameObject& tapArea = ui(tapPanel, "TapToStartBtn", kFill);
    fill(tapArea, rgba(0, 0, 0, 0));
    auto& tapButton = tapArea.addComponent<host::Button>();
    label(tapArea, "TapToStartText", centred({0, 260}, {900, 140}), "TAP TO START", 84.0f, kWhite,
          true);
    host::Text& attemptText = label(tapArea, "AttemptText", centred({0, 160}, {900, 80}),
                                    "Attempt 1", 52.0f, kWhite, true);
    // How to steer; a front-end with keys names them here instead.
    label(tapArea, "TapToStartHint", centred({0, 350}, {1040, 70}), "Drag to steer", 40.0f, kWhite);
    // Empty but in a window, which says here that V watches the last attempt.
    label(tapArea, "WatchLastHint", centred({0, 425}, {1040, 60}), "", 34.0f, kWhite);

    host::GameObject& topBar = ui(canvas, "TopBar", {{0, 0}, {1, 0}, {0.5f, 0}, {0, 0}, {0, 150}});
    fill(topBar, kBar);
    host::GameObject& coinBox =
        ui(topBar, "CoinBox", {{0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {30, 0}, {kCounterWidth, 100}});
    fill(coinBox, rgba(0, 0, 0, 0.35f), 50.0f).raycastTarget = false;
    glyph(ui(coinBox, "CoinIcon", {{0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {14, 0}, {72, 72}}), kGold,
          36.0f, "coin");
    host::Text& coinText =
        label(coinBox, "CoinText", kCounterText, "0", 56.0f,
              kWhite, true, host::TextAlign::Left);
    host::GameObject& gemBox =
        ui(topBar, "GemBox", {{1, 0.5f}, {1, 0.5f}, {1, 0.5f}, {-30, 0}, {kCounterWidth, 100}});
    fill(gemBox, rgba(0, 0, 0, 0.35f), 50.0f).raycastTarget = false;
    glyph(ui(gemBox, "GemIcon", {{0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {14, 0}, {72, 72}}),
          rgba(0.45f, 0.85f, 1.0f), 20.0f, "gem");
    host::Text& gemText =
        label(gemBox, "GemText", kCounterText, "0", 56.0f,
              kWhite, true, host::TextAlign::Left);
    plusControl(coinBox, "openCoinAdsPanel", call(&GameEngine::openCoinAdsPanel));
    plusControl(gemBox, "openGemAdsPanel", call(&GameEngine::openGemAdsPanel));

    host::Text& levelText =
        label(canvas, "LevelTxt", {{0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0, 175}, {760, 120}},
              "Level 1", 82.0f, kWhite, true);

    // The hard-mode sign is also the mode switch; the scene shows it, start-up hides it
    // until hard mode is unlocked.
    host::GameObject& modeSwitch =
        ui(canvas, "hardLevelModeImage", {{1, 0}, {1, 0}, {1, 0}, {-40, 330}, {170, 170}});
    fill(modeSwitch, rgba(0.12f, 0.10f, 0.16f, 0.9f), 40.0f);
    auto& modeButton = modeSwitch.addComponent<host::Button>();
    host::GameObject& modeImage = ui(modeSwitch, "hardModeImage", centred({0, -18}, {96, 96}));
    host::Image& hardModeImage = glyph(modeImage, kWhite, 48.0f, "skull");
    label(modeSwitch, "hardLevelModeText", {{0, 1}, {1, 1}, {0.5f, 1}, {0, -8}, {0, 50}}, "HARD",
          38.0f, kWhite, true);

    // The menu bar at the bottom, shown with the tap-to-start overlay.
    host::GameObject& menuBar =
        ui(canvas, "PlayerInventoryPanel", {{0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 260}});
    fill(menuBar, kBar);

    // Shop, challenges, farm and daily quests, left to right.
    menuTile(menuBar, "OpenNewShopPanel", -375, kAccent, "shop", "Shop",
             call(&GameEngine::OpenNewShopPanel));
    host::Button& challengeTile =
        menuTile(menuBar, "openChallengeMenu", -125, rgba(0.55f, 0.35f, 0.85f), "star",
                 "Challenge", call(&GameEngine::openChallengeMenu));
    host::Button& farmTile = menuTile(menuBar, "openTycoonPlay", 125, kGreen, "farm", "Farm",
                                      call(&GameEngine::openTycoonPlay));
    // What waits behind a tile: full energy, a full farm building, a quest to claim.
    addBadge(challengeTile.gameObject(), energyFull);
    addBadge(farmTile.gameObject(), farmBuildingFull);

    DailyPanel daily = buildDailyPanel(world, canvas);
    // The daily quests are a menu: their open control sits in the menu bar, a tile like the
    // others.
    if (daily.openDailyRewardPanel) {
        host::GameObject& open = daily.openDailyRewardPanel->gameObject();
        open.setParent(&menuBar, false);
        if (auto* r = open.getComponent<host::UiRect>()) {
            r->anchorMin = r->anchorMax = r->pivot = {0.5f, 0.5f};
            r->offset = {375, 0};
            r->size = {190, 190};
        }
        glyph(ui(open, "openDailyRewardPanelIcon", centred({0, -22}, {100, 100})), kWhite, 0.0f,
              "calendar");
        addBadge(open, questClaimable);
        if (host::GameObject* caption = open.findChild("openDailyRewardPanelText"))
            if (auto* r = caption->getComponent<host::UiRect>()) {
                r->anchorMin = {0, 1};
                r->anchorMax = {1, 1};
                r->pivot = {0.5f, 1};
                r->offset = {0, -8};
                r->size = {0, 56};
            }
    }

    // --- 4. Panels and masks -------------------------------------------------------------
    host::GameObject& challengeMenu = overlay(canvas, "ChallengeMenuPanel", kDim);
    {
        host::GameObject& card =
            ui(challengeMenu, "ChallengeMenuCard", centred({0, 0}, {1040, 1540}));
        fill(card, kCard, 48.0f);
        label(card, "ChallengeMenuTitle", {{0, 0}, {1, 0}, {0.5f, 0}, {0, 40}, {0, 120}},
              "CHALLENGES", 72.0f, kInk, true);
        closeControl(card, "closeChallengeMenu", call(&GameEngine::closeChallengeMenu));
        buildChallengeMenu(challengeMenu, card);
    }

    host::GameObject& shopPanel = overlay(canvas, "NewShopPanel", rgba(0.12f, 0.14f, 0.22f, 0.97f));
    const ShopPanel shop =
        buildShopPanel(shopPanel, shopCamera, manager, call(&GameEngine::CloseNewShopPanel));

    const OfferRefs gemOffer = offerPanel(canvas, "Gem", "gem", kWhite, "closeGemAdsPanel",
                                          call(&GameEngine::closeGemAdsPanel));
    const OfferRefs coinOffer = offerPanel(canvas, "Coin", "coin", kWhite, "closeCoinAdsPanel",
                                           call(&GameEngine::closeCoinAdsPanel));
    // The challenge menu's energy offer, over the menu; also the panel an opening with no
    // energy left shows.
    auto* challenges = challengeMenu.getComponent<ChallengeLevelController>();
    const host::Ref<ChallengeLevelController> challengesRef(challenges);
    const OfferRefs energyOffer =
        offerPanel(canvas, "Energy", "energy", kWhite, "closeEnergyAdsPanel", [challengesRef] {
            if (ChallengeLevelController* c = challengesRef.get()) c->closeEnergyAdsPanel();
        });
    if (challenges) {
        challenges->EnergyAdsPanel = *energyOffer.panel;
        challenges->EnergyAdInfoText = *energyOffer.info;
        challenges->EnergyAddBtn = *energyOffer.watch;
    }

    host::GameObject& earned = overlay(canvas, "EarnedInfoPanel", kDim);
    host::GameObject& earnedCard = ui(earned, "EarnedInfoCard", centred({0, -40}, {880, 760}));
    fill(earnedCard, kCard, 48.0f);
    host::Text& levelTitle =
        label(earnedCard, "LevelTextTitle", {{0, 0}, {1, 0}, {0.5f, 0}, {0, 60}, {0, 120}},
              "LEVEL 1", 88.0f, kInk, true);
    host::Text& completed =
        label(earnedCard, "CompletedText", {{0, 0}, {1, 0}, {0.5f, 0}, {0, 180}, {0, 70}},
              "COMPLETED!", 52.0f, kGreen, true);
    // A boss level's pass says so (the title keeps the plain level number).
    host::Text& bossCompleted =
        label(earnedCard, "BossCompletedText", {{0, 0}, {1, 0}, {0.5f, 0}, {0, 180}, {0, 70}},
              "BOSS LEVEL COMPLETED!", 52.0f, kHardRed, true);
    bossCompleted.gameObject().setActive(false);
    auto& bossShown = earned.addComponent<Badge>();
    bossShown.dot = bossCompleted.gameObject();
    bossShown.when = [](host::World&) { return GameEngine::passedBossLevel(); };
    auto& plainShown = earned.addComponent<Badge>();
    plainShown.dot = completed.gameObject();
    plainShown.when = [](host::World&) { return !GameEngine::passedBossLevel(); };
    host::GameObject& coinRow = ui(earnedCard, "EarnedCoinRow", centred({0, -20}, {520, 150}));
    fill(coinRow, rgba(1.0f, 0.93f, 0.75f), 75.0f).raycastTarget = false;
    glyph(ui(coinRow, "EarnedCoinIcon", {{0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {30, 0}, {100, 100}}),
          kGold, 50.0f, "coin");
    host::Text& earnedCoins =
        label(coinRow, "EarnedCoinInfoText", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {55, 0}, {-150, 0}},
              "0", 96.0f, kInk, true);
    host::Text& gameInfo =
        label(earnedCard, "GameInfoText", centred({0, 112}, {800, 100}), "", 40.0f, kHardRed, true);
    button(earnedCard, "TapToContinueBtn", {{0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, -50}, {560, 150}},
           kGreen, "CONTINUE", 64.0f, "TapToContinueClick", call(&GameEngine::TapToContinueClick));

    host::GameObject& hardMask = unlockMask(
        canvas, "HardUnlocked", rgba(0.05f, 0.02f, 0.07f, 0.94f), "HARD MODE UNLOCKED!",
        rgba(1.0f, 0.45f, 0.40f), "Tap the HARD sign at the top to switch modes.", kHardRed,
        "closeHardModeUnlockedEffect", call(&GameEngine::closeHardModeUnlockedEffect));
    host::GameObject& challengeMask = unlockMask(
        canvas, "ChallengeUnlocked", rgba(0.03f, 0.06f, 0.14f, 0.94f), "CHALLENGE UNLOCKED!", kGold,
        "A hand-built level waits in the challenge menu.", kAccent, "closeChallengeUnlockedEffect",
        call(&GameEngine::closeChallengeUnlockedEffect));

    const SettingsPanel settings = buildSettingsPanel(world, canvas, manager);
    settingsGear(topBar, settings, {0, 0});

    // Last, so a message shows over every panel.
    const PlayerInfoPanel info = buildPlayerInfoPanel(canvas);

    // --- 5. Wiring -----------------------------------------------------------------------
    engine.TapToClickPanel = tapPanel;
    engine.PlayerInventoryPanel = menuBar;
    engine.LevelTxt = levelText;
    engine.mainPlatform = mainPlatform;
    engine.ChallengeMenuPanel = challengeMenu;
    engine.EarnedInfoPanel = earned;
    engine.hardLevelModeImage = modeSwitch;
    engine.HardModeObjects = hardObjects;
    engine.normalSkyBox =
        host::SkyMaterial{"NormalSky", rgba(0.33f, 0.58f, 0.93f), rgba(0.86f, 0.93f, 1.0f)};
    engine.PointLighter = pointLighter;
    engine.DirectionalLighter = directional;
    engine.hardModeImage = hardModeImage;
    engine.NormalGameCamera = normalCamera;
    engine.HardGameCamera = hardCamera;
    engine.BgNormalMusic = normalMusic.gameObject();
    engine.BgHardMusic = hardMusic.gameObject();
    engine.PlayerPrefabList = ballTemplates(resources);
    engine.menuButtonClickSound = click;
    engine.CoinText = coinText;
    engine.GemText = gemText;
    engine.LevelTextTitle = levelTitle;
    engine.GameInfoText = gameInfo;
    engine.EarnedCoinInfoText = earnedCoins;
    engine.HardUnlockedMask = hardMask;
    engine.ChallengeUnlockedMask = challengeMask;
    engine.DailyReward = daily.DailyReward;
    engine.NewShopPanel = shopPanel;
    engine.NewShopCanvas = shop.NewShopCanvas;
    engine.NewShopCanvasCamera = shopCamera;
    engine.GemAdsPanel = *gemOffer.panel;
    engine.GemAdInfoText = *gemOffer.info;
    engine.GemAddBtn = *gemOffer.watch;
    engine.CoinAdsPanel = *coinOffer.panel;
    engine.CoinAdInfoText = *coinOffer.info;
    engine.CoinAddBtn = *coinOffer.watch;
    engine.energyAdPanel = *energyOffer.panel;
    engine.PlayerInfoPanel = *info.PlayerInfoPanel;
    engine.PlayerInfoPanelText = *info.PlayerInfoPanelText;

    tapButton.addListener("TapToStartClick", call(&GameEngine::TapToStartClick));

    auto& gate = joystick.addComponent<TapToStartGate>();
    gate.panel = tapPanel;
    gate.tapButton = tapButton;
    gate.joystick = *joystick.getComponent<host::OnScreenJoystick>();
    gate.attemptText = attemptText;
    gate.fallEffect = fallEffect;
    gate.fallText = fallText;
    gate.fallFlash = fallFlash;
    gate.fallSound = fallSound;
    for (host::GameObject* cover :
         {&challengeMenu, &shopPanel, &earned, &hardMask, &challengeMask, daily.DailyReward,
          gemOffer.panel, coinOffer.panel, info.PlayerInfoPanel, settings.panel})
        if (cover) gate.covers.emplace_back(*cover);
    gate.hearClicks();
    tapPanel.addComponent<TapToStartPanelHook>().gate = gate;
    modeButton.addListener("levelModeChanged", call(&GameEngine::levelModeChanged));
    if (daily.openDailyRewardPanel)
        daily.openDailyRewardPanel->addListener("openDailyRewardPanel",
                                                call(&GameEngine::openDailyRewardPanel));
    if (daily.closeDailyRewardPanel)
        daily.closeDailyRewardPanel->addListener("closeDailyRewardPanel",
                                                 call(&GameEngine::closeDailyRewardPanel));
}

void registerArtTScene(host::Resources& resources, host::SceneRegistry& scenes) {
    registerBalls(resources);
    scenes.add(Constants::SCENES::ART_T, [](host::World& world) { buildArtTScene(world); });
}

}  // namespace content
