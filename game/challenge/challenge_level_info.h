// The fixed settings of one challenge level, carried by the root of its template
// ("Levels/Level" + id): price and currency, base coin reward and time limit.
#pragma once

#include "host/component.h"

class ChallengeLevelInfo : public host::Component {
public:
    int Price = 0;
    int PriceType = 0;  // 0 coins, 1 gems; any other value shows no currency and takes nothing
    int EarnCoin = 0;   // base coins of a passed run (the run adds a star bonus)
    int Time = 0;       // time limit of a run, in seconds
};
