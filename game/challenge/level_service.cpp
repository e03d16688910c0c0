// LevelService: the scene start, the run, the countdown and the scoring of a challenge run.
#include "game/challenge/level_service.h"

#include "game/challenge/energy_clock.h"
#include "game/challenge/level.h"
#include "game/flow/game_engine.h"
#include "game/play/ball_motion.h"
#include "game/play/player_camera_controller_main.h"
#include "game/quests/daily_reward_info.h"
#include "game/state/constants.h"
#include "game/state/game_clock.h"
#include "game/state/game_context.h"
#include "host/physics.h"
#include "host/world.h"

#include <cmath>

namespace {

const host::Vec3 kBallStart{0.0f, 1.0f, 0.0f};

void setLabel(const host::Ref<host::Text>& label, std::string text) {
    if (host::Text* t = label.get()) t->setText(std::move(text));
}

void setLabel(const host::Ref<host::Text>& label, host::Phrase text) {
    if (host::Text* t = label.get()) t->show(std::move(text));
}
void setShown(const host::Ref<host::GameObject>& object, bool shown) {
    if (host::GameObject* o = object.get(); o && o->activeSelf() != shown) o->setActive(shown);
}

// Whole seconds of a countdown, truncated toward zero.
int wholeSeconds(float seconds) { return static_cast<int>(std::trunc(seconds)); }

}  // namespace

host::Phrase LevelService::levelTitle(int level) {
    return host::Phrase("Level %d", {level});
}

int LevelService::runCoins(int earnCoin, int stars, int ballType) {
    int c = stars >= 1 ? earnCoin + (earnCoin * stars) / 10 : earnCoin;
    if (ballType == 3) c = static_cast<int>(static_cast<float>(c) * 1.3f);
    if (ballType == 5) c = static_cast<int>(static_cast<float>(c) * 1.7f);
    return c;
}

// --- Scene start ---------------------------------------------------------------------------

void LevelService::start() {
    world().time().setTargetFrameRate(60);
    GameClock::now(world());  // the run's start is a time the game has seen
    // No run is in play when a scene starts, whatever the last scene left behind.
    isGamePlay = false;
    isDied = false;
    // The stored profile is the main scene's in-memory one (every change is stored at once);
    // reading it here also serves a process that starts in this scene, whose in-memory
    // profile was never loaded and must not be stored over the real one.
    if (std::optional<Player> stored = Player::loadPlayer(world())) {
        GameEngine::playerInfo = *stored;
        GameContext::playerType = stored->type;
    }
    levelFound_ = setLevelInfo();
    if (!levelFound_) {
        // Nothing to play (and nothing was paid for it: an opening needs the template too).
        world().loadScene(Constants::SCENES::ART_T);
        return;
    }
    const int type = GameContext::playerType;
    const host::Template* ballTemplate = nullptr;
    if (type >= 0 && static_cast<std::size_t>(type) < PlayerPrefabList.size())
        ballTemplate = PlayerPrefabList[static_cast<std::size_t>(type)];
    if (!ballTemplate && !PlayerPrefabList.empty()) {
        world().log().warning("no ball template for ball type " + std::to_string(type) +
                              "; the default ball plays instead");
        ballTemplate = PlayerPrefabList.front();
    }
    if (ballTemplate) {
        host::GameObject& ball =
            world().instantiate(*ballTemplate, kBallStart, host::kIdentityRotation);
        PlayerObject = ball;
        if (host::GameObject* cam = NormalGameCamera.get())
            if (auto* follower = cam->getComponent<PlayerCameraControllerMain>())
                follower->player = ball;
        ball.setName(Constants::PLAYER);
    }
    if (host::GameObject* o = world().findWithTag(Constants::STAR_TEXT))
        InGameStarText = o->getComponent<host::Text>();
    StartGame();
}

bool LevelService::setLevelInfo() {
    GameContext::gameMode = Constants::CHALLENGE_GAME_MODE;
    const int level = GameContext::selectedChallengeLevel;
    const auto settings =
        ChallengeLevelInfo::ofTemplate(world(), ChallengeLevelInfo::templatePath(level));
    if (!settings) {
        world().log().error("challenge level " + std::to_string(level) +
                            " has no template with level settings; back to the main scene");
        return false;
    }
    levelInfo = *settings;
    LevelCountdownTimer = static_cast<float>(levelInfo.Time);
    setLabel(LevelCountdownTimerText, std::to_string(levelInfo.Time));
    return true;
}

// --- The run -------------------------------------------------------------------------------

void LevelService::StartGame() {
    starCount = 0;
    if (world().time().timeScale() < 1.0f) world().time().setTimeScale(1.0f);
    setLabel(LevelTxt, levelTitle(GameContext::selectedChallengeLevel));
    setLabel(InGameStarText, std::to_string(starCount) + starCountPrefix);
    gemCount = 0;
    if (host::GameObject* ball = PlayerObject.get()) ball->setPosition(kBallStart);
    if (host::GameObject* popup = PausePopup.get(); popup && popup->activeSelf()) {
        popup->setActive(false);
        stopBall();
        world().time().setTimeScale(1.0f);
    }
    instantiateLevel();
    setShown(TapToClickPanel, true);
    setShown(GamePauseMenu, false);
    setShown(GameFailMenu, false);
}

void LevelService::instantiateLevel() {
    if (host::GameObject* old = CurrentLevel.get()) {
        // Out of the physics world at once; the removal itself waits for the end of the frame.
        old->setActive(false);
        world().destroy(*old);
    }
    CurrentLevel = nullptr;
    const host::Template* t = world().resources().load(
        ChallengeLevelInfo::templatePath(GameContext::selectedChallengeLevel));
    if (t) CurrentLevel = world().instantiate(*t, host::Vec3{0.0f}, host::kIdentityRotation);
}

void LevelService::TapToStartClick() {
    setShown(TapToClickPanel, false);
    isGamePlay = true;
    isDied = false;
}

void LevelService::updateStarCount() {
    ++starCount;
    setLabel(InGameStarText, std::to_string(starCount) + starCountPrefix);
}

void LevelService::update() {
    if (!isGamePlay) return;
    LevelCountdownTimer -= world().time().deltaTime();
    setLabel(LevelCountdownTimerText, std::to_string(wholeSeconds(LevelCountdownTimer)));
    if (!(LevelCountdownTimer > 0.0f)) {
        isDied = true;
        FinishGame();
    }
}

void LevelService::FinishGame() {
    // One score per run: whatever ends it first (a death, the finish, the countdown) counts.
    if (!isGamePlay) return;
    secondsLeftAtFinish = LevelCountdownTimer;
    setPopupLevelTitles();
    setLabel(StarCountText, std::to_string(starCount));
    isGamePlay = false;
    stopBall();
    if (isDied) {
        updateLevelStarCount(true);
        setShown(GameFailMenu, true);
    } else {
        updateLevelStarCount(false);
        setShown(GamePauseMenu, true);
    }
}

void LevelService::setPopupLevelTitles() {
    const host::Phrase title = levelTitle(GameContext::selectedChallengeLevel);
    setLabel(LevelIDText, title);
    setLabel(FailLevelIDText, title);
}

void LevelService::updateLevelStarCount(bool isFail) {
    const int level = GameContext::selectedChallengeLevel;
    const int s = starCount;
    setShown(EarnedGemItem, false);
    // The gems, the coins, the quest's step and the stars that earned them go to the disk
    // together: stars paid but not recorded would be paid again by the next run.
    host::SaveScope oneCommit(world().store());
    const std::optional<Level> stored =
        Level::loadInUse(world(), level, GameEngine::playerInfo.totalStar);
    if (!stored) return;  // never unlocked: nothing is recorded and nothing is paid
    const Level& r = *stored;
    if (isFail) {
        if (!r.isPassed) Level::updateLevelFail(world(), level);
        return;
    }
    Player& p = GameEngine::playerInfo;
    int starsToRecord = r.StarCount;
    if (s > r.StarCount) {
        const int n = s - r.StarCount;
        p.totalStar += n;
        p.gem += n;
        setLabel(EarnedGemItemText, std::to_string(n));
        setShown(EarnedGemItem, true);
        starsToRecord = s;
    }
    if (wholeSeconds(LevelCountdownTimer) < r.bestScore)
        LevelCountdownTimer = static_cast<float>(r.bestScore);
    const int coins = runCoins(levelInfo.EarnCoin, s, GameContext::playerType);
    p.coin += coins;
    setLabel(EarnedCoinText, std::to_string(coins));
    Player::updatePlayer(world(), p);
    DailyRewardInfo::checkDailyReward(
        world(), Constants::DAILY_REWARD::DAILY_CHALLENGE_LEVEL_QUEST_TASK_NAME,
        Constants::DAILY_REWARD::DAILY_CHALLENGE_LEVEL_QUEST_TASK);
    Level::updateLevel(world(), level, starsToRecord, true, false,
                       wholeSeconds(LevelCountdownTimer));
}

// --- Panels --------------------------------------------------------------------------------

void LevelService::OnClickButtonPause() {
    setShown(PausePopup, true);
    world().time().setTimeScale(0.0f);
}

void LevelService::OnClickButtonResume() {
    setShown(PausePopup, false);
    world().time().setTimeScale(1.0f);
}

void LevelService::backToMainMenu() {
    // A run left in the middle records nothing and is over.
    isGamePlay = false;
    world().loadScene(Constants::SCENES::ART_T);
}

void LevelService::playAgain() {
    if (!energy_clock::spend(world(), GameEngine::playerInfo)) {
        for (const auto& info : PlayAgainInfoTexts)
            setLabel(info, host::Phrase("No energy left: it comes back in the challenge menu."));
        return;
    }
    isGamePlay = false;
    if (world().time().timeScale() < 1.0f) world().time().setTimeScale(1.0f);
    world().loadScene(Constants::SCENES::GAMEPLAY);
}

void LevelService::stopBall() {
    host::GameObject* ball = PlayerObject.get();
    if (host::RigidBody* body = ball ? ball->getComponent<host::RigidBody>() : nullptr)
        ball_motion::holdStill(*body);
}
