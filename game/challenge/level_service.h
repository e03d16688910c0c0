// LevelService: the controller of a challenge level run, on the "GameManager" object of the
// challenge scene "GamePlay". It spawns the ball of the player's type, builds the level from
// its template ("Levels/Level" + GameContext::selectedChallengeLevel), runs the countdown,
// counts the stars, and scores the run when it ends: coins, gems for new stars, the best
// score, the level's record and the daily challenge quest.
//
// A run: scene start -> waiting for the tap (TapToClickPanel) -> in play (isGamePlay, the
// countdown runs) -> ended (GamePauseMenu after a pass, GameFailMenu after a death or a
// time-out). The ball reports a death or a finish through FinishGame after setting isDied.
//
// Sound behaviour where the rules as first written went wrong:
//  - every scene start begins with no run in play, so a run left through backToMainMenu can
//    not steer the next scene's ball behind its tap-to-start panel;
//  - a run is scored once, by the first event that ends it (a death and the countdown's end
//    in one frame, a finish after a time-out);
//  - playing again goes through playAgain: a new scene with the full time, paid for with one
//    unit of energy like an opening from the menu.
//
// The profile read and changed here is the main scene's in-memory GameEngine::playerInfo.
// isGamePlay, isDied, starCount, gemCount and InGameStarText are class-level (the ball and the
// stars reach them without a controller); resetStatics is for tests.
#pragma once

#include "game/challenge/challenge_level_info.h"
#include "host/component.h"
#include "host/game_object.h"
#include "host/slot.h"
#include "host/template.h"
#include "host/ui.h"

#include <string>
#include <vector>

class LevelService : public host::Component {
public:
    // --- scene references (set by the scene set-up) ---
    host::Ref<host::GameObject> PlayerObject;  // the ball; made at the scene start
    host::Ref<host::GameObject> NormalGameCamera;
    host::Ref<host::GameObject> CurrentLevel;   // the course made from the level's template
    host::Ref<host::GameObject> GamePauseMenu;  // results of a passed run
    host::Ref<host::GameObject> GameFailMenu;
    host::Ref<host::GameObject> TapToClickPanel;
    host::Ref<host::GameObject> PausePopup;
    host::Ref<host::GameObject> ButtonNext;  // for the scene set-up; unused here
    host::Ref<host::Text> LevelIDText;
    host::Ref<host::Text> FailLevelIDText;
    host::Ref<host::Text> LevelTxt;
    host::Ref<host::Text> StarCountText;
    host::Ref<host::Text> EarnedCoinText;
    host::Ref<host::GameObject> EarnedGemItem;
    host::Ref<host::Text> EarnedGemItemText;

    // --- class-level state ---
    static inline host::Ref<host::Text> InGameStarText;  // found by the tag "StarText"
    static inline bool isGamePlay = false;
    static inline bool isDied = false;
    static inline int starCount = 0;
    static inline std::string starCountPrefix = "/3";
    static inline int gemCount = 0;
    static void resetStatics() {
        InGameStarText = nullptr;
        isGamePlay = false;
        isDied = false;
        starCount = 0;
        starCountPrefix = "/3";
        gemCount = 0;
    }

    float LevelCountdownTimer = 60.0f;  // seconds left
    host::Ref<host::Text> LevelCountdownTimerText;
    // The countdown as the run ended, before the scoring keeps the better best score in it.
    float secondsLeftAtFinish = 0.0f;
    ChallengeLevelInfo::Settings levelInfo;
    std::vector<const host::Template*> PlayerPrefabList;  // ball templates by ball type

    // Shown on the panels when playing again needs energy the player does not have.
    std::vector<host::Ref<host::Text>> PlayAgainInfoTexts;

    // --- lifecycle ---
    void start() override;
    void update() override;

    // --- the run ---
    // False (logged) when the selected level has no template.
    bool setLevelInfo();
    void StartGame();
    void instantiateLevel();
    void TapToStartClick();
    static void updateStarCount();
    // Ends and scores the run; a run that is not in play (already scored, or not started) is
    // left alone.
    virtual void FinishGame();
    void setPopupLevelTitles();
    void updateLevelStarCount(bool isFail);
    void OnClickButtonPause();
    void OnClickButtonResume();
    void backToMainMenu();
    // A new run of the same level from the results or fail panel: one unit of energy, then
    // the scene again with the full time; with no energy left it says so and stays.
    void playAgain();

    // Coins of a passed run: base plus a tenth per star (integer division), times 1.3 for
    // ball type 3 and 1.7 for type 5 (single precision, truncated).
    static int runCoins(int earnCoin, int stars, int ballType);

    // The level's number as it is titled ("Level 3").
    static host::Phrase levelTitle(int level);

private:
    void stopBall();
    bool levelFound_ = false;
};
