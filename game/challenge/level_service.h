// LevelService: the controller of a challenge level run, on the challenge scene's
// "GameManager" object. The ball reports the end of a run to it through FinishGame after
// setting isDied. Its run (countdown, stars, scoring) joins with the challenge scene; until
// then FinishGame only ends the run.
//
// isGamePlay and isDied are class-level, like GameEngine's; resetStatics is for tests.
#pragma once

#include "host/component.h"

class LevelService : public host::Component {
public:
    static inline bool isGamePlay = false;
    static inline bool isDied = false;
    static void resetStatics() {
        isGamePlay = false;
        isDied = false;
    }

    // Ends the run; the ball set isDied just before.
    virtual void FinishGame() { isGamePlay = false; }
};
