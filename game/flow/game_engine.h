// GameEngine: the controller of the main scene. It sits on the "GameManager" object beside
// the course generator and runs the normal and hard levels: start-up, the run start
// (StartGame), the end of a run reported by the ball (FinishGame), the tap to continue, the
// ball spawn, the mode switch and the look of each mode; and the progression of a passed
// level (coins, unlocks, the end-of-level panel, the two one-time unlock masks).
//
// A run: StartGame builds the course and puts the ball at (0, 1, 0); isGamePlay is set from
// then until FinishGame or a mode switch. A death restarts the same course at once; a pass
// runs updatePlayerLevel and waits for TapToContinueClick.
//
// playerInfo, isGamePlay and isDied are class-level: they outlive scene loads, and the ball,
// the course generator, the daily quests and the later menus read them. resetStatics puts
// them back to the launch state for tests.
#pragma once

#include "game/ads/ad_manager.h"
#include "game/course/level_generator.h"
#include "game/state/constants.h"
#include "game/state/game_context.h"
#include "game/state/player.h"
#include "host/audio.h"
#include "host/component.h"
#include "host/game_object.h"
#include "host/render.h"
#include "host/slot.h"
#include "host/template.h"
#include "host/ui.h"

#include <cstdint>
#include <string>
#include <vector>

class GameEngine : public host::Component {
public:
    // --- class-level state ---
    static inline Player playerInfo;
    static inline bool isGamePlay = false;
    static inline bool isDied = false;
    // Grows by one at every StartGame: a run's recorder sees a new run begin by it (a death
    // restarts the same course within one frame, so no flag alone shows it).
    static inline std::uint64_t runsStarted = 0;
    static void resetStatics();

    // --- scene references (set by the scene set-up) ---
    host::Ref<host::GameObject> TapToClickPanel;
    host::Ref<host::GameObject> PlayerInventoryPanel;
    host::Ref<host::Text> LevelTxt;
    host::Ref<host::GameObject> PlayerObject;  // the ball; set by instantiatePlayer
    host::Ref<LevelGenerator> levelGenerator;  // taken from this object at start-up
    host::Ref<host::GameObject> mainPlatform;
    host::Ref<host::GameObject> ChallengeMenuPanel;
    host::Ref<host::GameObject> EarnedInfoPanel;
    host::Ref<host::GameObject> hardLevelModeImage;  // shown by the scene; hidden while level <= 20
    host::Ref<host::GameObject> HardModeObjects;
    host::SkyMaterial normalSkyBox;
    host::Ref<host::GameObject> PointLighter;
    host::Ref<host::GameObject> DirectionalLighter;
    host::Ref<host::Image> hardModeImage;
    host::Ref<host::GameObject> NormalGameCamera;
    host::Ref<host::GameObject> HardGameCamera;
    host::Ref<host::GameObject> BgNormalMusic;
    host::Ref<host::GameObject> BgHardMusic;
    std::vector<const host::Template*> PlayerPrefabList;  // ball templates by ball type
    host::Ref<host::AudioSource> menuButtonClickSound;
    host::Ref<host::Text> CoinText;
    host::Ref<host::Text> GemText;
    host::Ref<AdManager> adManager;  // the ad service; looked up by its tag when not set
    // The gem and coin offers (their panels open and close with the menus).
    host::Ref<host::GameObject> GemAdsPanel;
    host::Ref<host::Button> GemAddBtn;
    host::Ref<host::GameObject> CoinAdsPanel;
    host::Ref<host::Button> CoinAddBtn;
    host::Ref<host::Text> GemAdInfoText;
    host::Ref<host::Text> CoinAdInfoText;
    // Shown when a challenge level is opened with no energy left.
    host::Ref<host::GameObject> energyAdPanel;
    // The message panel (it carries PlayerInfoPanelController) and its label.
    host::Ref<host::GameObject> PlayerInfoPanel;
    host::Ref<host::Text> PlayerInfoPanelText;

    // End-of-level panel and unlock masks.
    host::Ref<host::Text> LevelTextTitle;
    host::Ref<host::Text> GameInfoText;
    host::Ref<host::Text> EarnedCoinInfoText;
    host::Ref<host::GameObject> HardUnlockedMask;
    host::Ref<host::GameObject> ChallengeUnlockedMask;
    // Set when something unlocked; the next StartGame shows that mask instead of the overlay.
    bool hardUnlockedFirstTime = false;
    bool challengeUnlockedFirstTime = false;

    // Menu panels this controller opens and closes.
    host::Ref<host::GameObject> DailyReward;
    host::Ref<host::GameObject> NewShopPanel;
    host::Ref<host::GameObject> NewShopCanvas;
    host::Ref<host::GameObject> NewShopCanvasCamera;

    // --- lifecycle ---
    void awake() override;
    void start() override;
    // Keeps the coin and gem labels in step with the profile, whatever changed it (a daily
    // claim, a purchase, a reward).
    void lateUpdate() override;

    // --- level run ---
    void StartGame();
    void TapToStartClick();
    void FinishGame();
    void TapToContinueClick();
    void instantiatePlayer();
    void restartGameWithPlayer();
    void setNormalMode();
    void setHardMode();
    void levelModeChanged();

    // --- progression ---
    void updatePlayerLevel();
    int getRandomLevelCoin();
    void refreshCoinText();
    void openHardModeUnlockedEffect();
    void openChallengeUnlockedEffect();
    void closeHardModeUnlockedEffect();
    void closeChallengeUnlockedEffect();

    // --- menus ---
    void checkAdsAddEvent();
    void openGemAdsPanel();
    void closeGemAdsPanel();
    void openCoinAdsPanel();
    void closeCoinAdsPanel();
    void addGemReward();
    void addCoinReward();
    void updateAdCountInfo(const char* _name);
    void openChallengeMenu();
    void closeChallengeMenu();
    void openDailyRewardPanel();
    void closeDailyRewardPanel();
    void OpenPlayerInfoPanel(host::Phrase infoMessage);
    void closePlayerInfoPanel();
    void OpenNewShopPanel();
    void CloseNewShopPanel();
    void openTycoonPlay();
    // Why an offer has no watch button.
    static constexpr const char* kNoWatchesLeft =
        host::markText("That's all 5 for today. Come back tomorrow!");
    static constexpr const char* kNoAdReady =
        host::markText("No ad is ready yet. Try again in a moment.");
    // Hard mode opens with the pass of normal level 20.
    static bool hardModeOpen() { return playerInfo.level > 20; }
    // The level just passed (the counter has moved on) was a boss level: every fifth normal one.
    static bool passedBossLevel() {
        return GameContext::levelMode == Constants::NORMAL_LEVEL && playerInfo.level > 1 &&
               (playerInfo.level - 1) % 5 == 0;
    }
    static constexpr int kChallengeUnlockEvery = 10;  // a challenge for every tenth level
    // What a tap on a locked challenge card says: %d is the normal level whose pass unlocks it.
    static constexpr const char* kChallengeLocked =
        host::markText("Pass level %d to unlock this challenge.");
    static host::Phrase challengeLockedText(int levelID);
    // Opens challenge level `levelID` from its card: unlocked only, bought on the first
    // opening, one unit of energy each time (the energy offer at none), then "GamePlay".
    void OpenChallengeLevel(int levelID);

    // Base coin reward band of a normal level: min <= r < max, plus level / 40 when
    // `addsLevelFortieth` (the top band).
    struct CoinBand {
        int min;
        int max;
        bool addsLevelFortieth;
    };
    static CoinBand coinBandOf(int level);
    // Coin factor of a ball type (1 for a ball without a bonus).
    static float ballCoinFactor(int ballType);
    // A base reward times the mode and ball factors, as 32-bit float products, truncated.
    static int levelReward(int base, int levelMode, int ballType);

private:
    // What the balance labels show now.
    int shownCoin_ = 0;
    int shownGem_ = 0;
    void stopBall();
    void playClick();
    void openOffer(const host::Ref<host::GameObject>& panel, const host::Ref<host::Button>& watch,
                   const host::Ref<host::Text>& info, const char* adCode,
                   host::Phrase question);
};
