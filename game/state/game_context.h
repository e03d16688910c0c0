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
    // The player's settings that presentation follows (SettingsPanelController applies them):
    // reduced camera motion (no shake, no flashes, a gentler follow) and the colour-blind-safe
    // palette.
    static inline bool reducedMotion = false;
    static inline bool colourBlindPalette = false;

    // Back to the launch defaults (tests start every case as a fresh process would).
    static void reset() {
        selectedChallengeLevel = 1;
        levelMode = Constants::NORMAL_LEVEL;
        isChallengePanelOpened = false;
        gameMode = Constants::NORMAL_GAME_MODE;
        playerType = 6;
        reducedMotion = false;
        colourBlindPalette = false;
    }
};
