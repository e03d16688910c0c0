// Badges: the small dots on the menu's controls that say something waits behind them: a
// daily quest to claim, a farm building full of coins, a full energy bar. Each dot asks its
// cause when its control shows and then twice a second, reading the save without writing it.
#pragma once

#include "host/component.h"
#include "host/game_object.h"
#include "host/slot.h"
#include "host/world.h"

#include <functional>

namespace content {

class Badge : public host::Component {
public:
    static constexpr float kEverySeconds = 0.5f;

    host::Ref<host::GameObject> dot;
    std::function<bool(host::World&)> when;
    // Called as the dot shows (true) or hides (false), and once with its state when it is
    // first asked: for what makes room for it.
    std::function<void(bool)> onChange;

    void onEnable() override;
    void update() override;

private:
    void refresh();
    float left_ = 0.0f;
    bool told_ = false;
};

// A daily quest has reached its goal today and waits to be claimed.
bool questClaimable(host::World& world);
// A bought farm building holds as many coins as it can.
bool farmBuildingFull(host::World& world);
// The energy bar is full, or the clock would fill it the next time the menu shows, and a
// challenge is open to spend it on.
bool energyFull(host::World& world);

// Puts a dot in the top right corner of `control` (named after it, "...Badge"), shown while
// `when` holds.
Badge& addBadge(host::GameObject& control, std::function<bool(host::World&)> when);

}  // namespace content
