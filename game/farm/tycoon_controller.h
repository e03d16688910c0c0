// TycoonController: one building of a farm (one level of it). Once bought it earns
// coinPerMinutes for every whole minute since its coins were last collected, up to maxCoin;
// the coins wait in `earningCoin` until the farm scene collects them. While active, a bought
// building keeps up to three training balls rolling inside it and shows its star when full.
//
// The earning clock is the stored collection time (TycoonInfo), read when the building first
// starts during a visit of the scene; only a collection moves it afterwards.
#pragma once

#include "host/clock.h"
#include "host/component.h"
#include "host/game_object.h"
#include "host/math.h"
#include "host/routine.h"
#include "host/slot.h"
#include "host/template.h"

#include <vector>

class TycoonController : public host::Component {
public:
    std::vector<host::Ref<host::GameObject>> trainingBalls;
    std::vector<host::Color> ballMaterials;  // the looks of a new ball; nine or more
    const host::Template* trainingBallPrefab = nullptr;
    host::Ref<host::GameObject> startPoint;  // balls drop in around it
    int TycoonLevel = 0;
    int TycoonID = 0;
    int earningCoin = 0;
    int maxCoin = 0;
    int coinPerMinutes = 0;
    int upgradePrice = 0;  // the purchase price at level 0, else the price of the next level
    host::DateTime lastCollectDate;
    host::Ref<host::GameObject> TrainingCampStar;

    void start() override;
    void update() override;  // the earning step

    host::Routine CreateBalls();
    void CreateBall();

    // Coins earned by `coinPerMinutes` over the whole minutes from `from` to `now`, never
    // below 0 (a clock set back before the last collection earns nothing rather than owe
    // coins) and never above `maxCoin`.
    static int earningsBetween(host::DateTime from, host::DateTime now, int coinPerMinutes,
                               int maxCoin);

    // Balls made at once per pass stop at this many.
    static constexpr int kMaxBalls = 3;
};
