// GameEngine: start-up, the level run, the ball spawn and the two modes' looks.
#include "game/state/saturating.h"
#include "game/flow/game_engine.h"
#include "game/flow/visibility.h"

#include "game/play/player_camera_controller_main.h"
#include "game/play/point_light_player_tracker.h"
#include "game/state/constants.h"
#include "game/state/game_context.h"
#include "host/physics.h"
#include "host/world.h"

#include <string>

using flow::setShown;

namespace {

constexpr const char* kPlayTime = "playTime";
// Every sixth finished run of the installation asks for an interstitial.
constexpr int kInterstitialEvery = 6;
const host::Vec3 kBallStart{0.0f, 1.0f, 0.0f};

const host::Color kNormalAmbient{156.0f / 255.0f, 156.0f / 255.0f, 156.0f / 255.0f, 1.0f};
const host::Color kHardAmbient{5.0f / 255.0f, 5.0f / 255.0f, 5.0f / 255.0f, 1.0f};
const host::Color kNormalModeTint{1.0f, 1.0f, 1.0f, 1.0f};
const host::Color kHardModeTint{220.0f / 255.0f, 120.0f / 255.0f, 120.0f / 255.0f, 1.0f};

void setLabel(const host::Ref<host::Text>& label, host::Phrase text) {
    if (host::Text* t = label.get()) t->show(std::move(text));
}

}  // namespace

void GameEngine::resetStatics() {
    playerInfo = Player{};
    isGamePlay = false;
    isDied = false;
}

void GameEngine::awake() {
    if (!adManager) adManager = AdManager::find(world());
}

void GameEngine::start() {
    world().time().setTargetFrameRate(60);
    checkAdsAddEvent();
    // A damaged profile comes back mended, or as none once its text is kept aside; a fresh
    // profile is then stored over it.
    if (const std::optional<Player> stored =
            Player::loadPlayer(world(), static_cast<int>(PlayerPrefabList.size()))) {
        playerInfo = *stored;
    } else {
        Player::initPlayer(world());
    }
    instantiatePlayer();
    refreshCoinText();
    levelGenerator = gameObject().getComponent<LevelGenerator>();
    if (GameContext::levelMode == Constants::NORMAL_LEVEL)
        setNormalMode();
    else
        setHardMode();
    setShown(ChallengeMenuPanel, GameContext::isChallengePanelOpened);
    setShown(EarnedInfoPanel, false);
    if (!hardModeOpen()) setShown(hardLevelModeImage, false);
    StartGame();
}

void GameEngine::StartGame() {
    ++runsStarted;
    GameContext::gameMode = Constants::NORMAL_GAME_MODE;
    setShown(mainPlatform, false);
    if (world().time().timeScale() < 1.0f) world().time().setTimeScale(1.0f);
    if (GameContext::levelMode == Constants::NORMAL_LEVEL) {
        const int level = playerInfo.level;
        setLabel(LevelTxt, level % 5 == 0 ? host::Phrase("BOSS Level %d", {level})
                                          : host::Phrase("Level %d", {level}));
        setNormalMode();
    } else if (GameContext::levelMode == Constants::HARD_LEVEL) {
        setLabel(LevelTxt, host::Phrase("Level %d", {playerInfo.hardLevel}));
        setHardMode();
    }
    if (host::GameObject* ball = PlayerObject.get()) ball->setPosition(kBallStart);
    if (LevelGenerator* generator = levelGenerator.get()) generator->getLevel();
    if (hardUnlockedFirstTime) {
        openHardModeUnlockedEffect();
    } else if (challengeUnlockedFirstTime) {
        openChallengeUnlockedEffect();
    } else {
        setShown(TapToClickPanel, true);
        setShown(PlayerInventoryPanel, true);
    }
    isGamePlay = true;
    isDied = false;
}

void GameEngine::TapToStartClick() {
    setShown(TapToClickPanel, false);
    setShown(PlayerInventoryPanel, false);
}

void GameEngine::FinishGame() {
    isGamePlay = false;
    stopBall();
    host::Store& store = world().store();
    // A passed level's coins, the next level, a challenge unlocked and the quest's step are
    // one commit (with the run count).
    host::SaveScope oneCommit(store);
    const int n = satAdd(store.getInt(kPlayTime, 0), 1);
    store.setInt(kPlayTime, n);  // durable with the next record save
    if (n % kInterstitialEvery == 0) {
        // A service held since start-up may have been a copy that removed itself.
        if (!adManager) adManager = AdManager::find(world());
        if (AdManager* ads = adManager.get()) ads->showInterstitial();
    }
    if (isDied)
        StartGame();  // same counters, so the same stored course is rebuilt
    else
        updatePlayerLevel();
}

void GameEngine::TapToContinueClick() {
    setShown(EarnedInfoPanel, false);
    StartGame();
}

void GameEngine::instantiatePlayer() {
    GameContext::playerType = playerInfo.type;
    if (host::GameObject* old = PlayerObject.get()) {
        // Out of the physics world at once: the new ball appears where the old one may stand,
        // and the destroy itself waits for the end of the frame.
        old->setActive(false);
        world().destroy(*old);
    }
    PlayerObject = nullptr;
    auto templateOf = [this](int type) -> const host::Template* {
        if (type < 0 || static_cast<std::size_t>(type) >= PlayerPrefabList.size()) return nullptr;
        return PlayerPrefabList[static_cast<std::size_t>(type)];
    };
    const int type = GameContext::playerType;
    const host::Template* ballTemplate = templateOf(type);
    if (!ballTemplate) {
        // A ball type this build has no template for: the default ball, which every player
        // owns, keeps the game playable; the profile keeps its choice.
        world().log().warning("no ball template for ball type " + std::to_string(type) +
                              "; the default ball plays instead");
        ballTemplate = templateOf(0);
    }
    if (ballTemplate) {
        host::GameObject& ball =
            world().instantiate(*ballTemplate, kBallStart, host::kIdentityRotation);
        ball.setName(Constants::PLAYER);
        PlayerObject = ball;
    }
    CloseNewShopPanel();
}

void GameEngine::restartGameWithPlayer() {
    instantiatePlayer();
    refreshCoinText();
    StartGame();
}

void GameEngine::setNormalMode() {
    world().renderSettings().setSkybox(&normalSkyBox);
    setShown(HardModeObjects, false);
    setShown(DirectionalLighter, true);
    setShown(NormalGameCamera, true);
    if (host::GameObject* cam = NormalGameCamera.get())
        if (auto* follower = cam->getComponent<PlayerCameraControllerMain>())
            follower->player = PlayerObject;
    setShown(HardGameCamera, false);
    world().renderSettings().setAmbientLight(kNormalAmbient);
    setShown(BgNormalMusic, true);
    setShown(BgHardMusic, false);
    if (host::Image* image = hardModeImage.get()) image->color = kNormalModeTint;
}

void GameEngine::setHardMode() {
    world().renderSettings().setSkybox(nullptr);
    setShown(HardModeObjects, true);
    if (host::GameObject* lighter = PointLighter.get())
        if (auto* tracker = lighter->getComponent<PointLightPlayerTracker>())
            tracker->player = PlayerObject;
    setShown(DirectionalLighter, false);
    setShown(NormalGameCamera, false);
    setShown(HardGameCamera, true);
    if (host::GameObject* cam = HardGameCamera.get())
        if (auto* follower = cam->getComponent<PlayerCameraControllerMain>())
            follower->player = PlayerObject;
    world().renderSettings().setAmbientLight(kHardAmbient);
    setShown(BgNormalMusic, false);
    setShown(BgHardMusic, true);
    if (host::Image* image = hardModeImage.get()) image->color = kHardModeTint;
}

void GameEngine::levelModeChanged() {
    if (hardUnlockedFirstTime) closeHardModeUnlockedEffect();
    if (GameContext::levelMode == Constants::NORMAL_LEVEL) {
        GameContext::levelMode = Constants::HARD_LEVEL;
        setHardMode();
    } else {
        GameContext::levelMode = Constants::NORMAL_LEVEL;
        setNormalMode();
    }
    // The run in progress is abandoned: not counted, nothing earned.
    isGamePlay = false;
    stopBall();
    playClick();
    StartGame();
}

void GameEngine::stopBall() {
    host::GameObject* ball = PlayerObject.get();
    host::RigidBody* body = ball ? ball->getComponent<host::RigidBody>() : nullptr;
    if (!body) return;
    body->setVelocity(host::Vec3{0.0f});
    // A spinning ball put back on the start piece would roll off by itself.
    body->setAngularVelocity(host::Vec3{0.0f});
}

void GameEngine::playClick() {
    if (host::AudioSource* sound = menuButtonClickSound.get()) sound->play();
}
