#include "game/farm/tycoon_controller.h"

#include "game/farm/farm_records.h"
#include "game/state/game_clock.h"
#include "host/render.h"
#include "host/world.h"

#include <algorithm>
#include <cstdint>
#include <limits>

void TycoonController::start() {
    lastCollectDate = TycoonInfo::getTycoonLastCollectDate(world(), TycoonID);
    if (TycoonLevel == 0) return;  // the unbought building makes no balls
    trainingBalls.clear();
    startRoutine(CreateBalls());
}

int TycoonController::earningsBetween(host::DateTime from, host::DateTime now, int coinPerMinutes,
                                      int maxCoin) {
    // Whole minutes, truncated toward zero (59.9 is 59, -0.5 is 0).
    const auto minutes = static_cast<std::int64_t>(now.minutesSince(from));
    const std::int64_t coins = std::int64_t{coinPerMinutes} * minutes;
    return static_cast<int>(std::clamp<std::int64_t>(coins, 0, std::max(maxCoin, 0)));
}

void TycoonController::update() {
    host::GameObject* star = TrainingCampStar.get();
    if (earningCoin < maxCoin) {
        const host::DateTime now = GameClock::now(world());
        // The game's clock went back under a collection made while the clock ran ahead (it
        // was put right, more than a day back): the building earns from now on.
        if (lastCollectDate > now) {
            lastCollectDate = now;
            TycoonInfo::updateLastCollectDate(world(), TycoonID, now);
        }
        earningCoin = earningsBetween(lastCollectDate, now, coinPerMinutes, maxCoin);
        if (star && star->activeSelf()) star->setActive(false);
    } else {
        earningCoin = maxCoin;
        if (TycoonLevel != 0 && star && !star->activeSelf()) star->setActive(true);
    }
}

host::Routine TycoonController::CreateBalls() {
    while (true) {
        std::erase_if(trainingBalls, [](const host::Ref<host::GameObject>& b) {
            return !b || b.get()->destroyPending();
        });
        if (static_cast<int>(trainingBalls.size()) < kMaxBalls) CreateBall();
        co_await host::waitSeconds(1.0f);
    }
}

void TycoonController::CreateBall() {
    if (!trainingBallPrefab) return;
    host::World& w = world();
    // A spot within 2 units of the start point on each horizontal axis, 3 units above it.
    const host::Vec3 base =
        startPoint ? startPoint.get()->position() : gameObject().position() + host::Vec3{0, 1, 0};
    const float dx = w.random().range(-2.0f, 2.0f);
    const float dz = w.random().range(-2.0f, 2.0f);
    host::GameObject& ball = w.instantiate(*trainingBallPrefab, base + host::Vec3{dx, 3.0f, dz},
                                           host::kIdentityRotation, &gameObject());
    const int look = w.random().range(0, 9);
    if (!ballMaterials.empty())
        if (auto* mesh = ball.getComponent<host::MeshRenderer>())
            mesh->color = ballMaterials[static_cast<std::size_t>(look) % ballMaterials.size()];
    trainingBalls.emplace_back(ball);
}
