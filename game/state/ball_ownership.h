// Ball ownership: the store entry "PlayerInfoShopItemInfo<N>" holds 1 once ball N is bought;
// ball 0 is always owned and needs none. A ball counts as bought when its entry exists and
// holds anything other than 0: an integer, a text that reads as a whole number ("1", "1.0"),
// or any other text (a damaged entry), so that damage never makes a ball for sale again.
// The store itself reads an entry whose stored kind does not match its value as what the
// value stands for (runtime/sqlite_store.cpp).
#pragma once

#include "host/world.h"

#include <string>

namespace ball_ownership {

// "PlayerInfoShopItemInfo4".
std::string keyOf(int itemId);
// Whether ball `itemId` is owned; a text entry that is no number is logged.
bool isOwned(host::World& world, int itemId);

}  // namespace ball_ownership
