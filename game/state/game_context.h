// Process-wide state that survives every scene change and is never stored: each launch
// starts from these defaults.
#pragma once

#include "game/state/constants.h"

struct GameContext {
    static inline int selectedChallengeLevel = 1;
    static inline int levelMode = Constants::NORMAL_LEVEL;
    static inline bool isChallengePanelOpened = false;
    static inline int gameMode = Constants::NORMAL_GAME_MODE;
    static inline int playerType = 6;

    // Back to the launch defaults (tests start every case as a fresh process would).
    static void reset() {
        selectedChallengeLevel = 1;
        levelMode = Constants::NORMAL_LEVEL;
        isChallengePanelOpened = false;
        gameMode = Constants::NORMAL_GAME_MODE;
        playerType = 6;
    }
};
