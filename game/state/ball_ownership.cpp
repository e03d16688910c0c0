#include "game/state/ball_ownership.h"

#include "game/state/constants.h"
#include "host/number_text.h"

namespace ball_ownership {

std::string keyOf(int itemId) {
    return std::string(Constants::PLAYER_INFO) + Constants::SHOP_ITEM_INFO + std::to_string(itemId);
}

bool isOwned(host::World& world, int itemId) {
    if (itemId == 0) return true;
    const std::string key = keyOf(itemId);
    host::Store& store = world.store();
    if (!store.hasKey(key)) return false;
    // Two fallbacks tell an integer entry from a text one.
    const int a = store.getInt(key, 0);
    if (a != 0 || store.getInt(key, 1) == 0) return a != 0;
    const std::string text = store.getString(key);
    if (const auto value = host::readsAsInteger(text)) return *value != 0;
    world.log().warning("the ownership entry " + key + " holds the text \"" + text +
                        "\" instead of a number; the ball counts as bought");
    return true;
}

}  // namespace ball_ownership
