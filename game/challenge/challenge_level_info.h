// The fixed settings of one challenge level, carried by the root of its template
// ("Levels/Level" + id): price and currency, base coin reward and time limit.
#pragma once

#include "host/component.h"
#include "host/resources.h"
#include "host/world.h"

#include <optional>
#include <string_view>

class ChallengeLevelInfo : public host::Component {
public:
    int Price = 0;
    int PriceType = 0;  // 0 coins, 1 gems; any other value shows no currency and takes nothing
    int EarnCoin = 0;   // base coins of a passed run (the run adds a star bonus)
    int Time = 0;       // time limit of a run, in seconds

    // The four values alone, as a card or a run keeps them.
    struct Settings {
        int Price = 0;
        int PriceType = 0;
        int EarnCoin = 0;
        int Time = 60;
    };
    Settings settings() const { return {Price, PriceType, EarnCoin, Time}; }

    // The settings on the root of the template at `path` ("Levels/Level3"); none when there
    // is no such template or its root carries no ChallengeLevelInfo. The template is built
    // once, hidden, and removed at the end of the frame: a hidden copy wakes nothing, makes no
    // physics body and draws nothing.
    static std::optional<Settings> ofTemplate(host::World& world, std::string_view path);

    // "Levels/Level" + id.
    static std::string templatePath(int level);
};
