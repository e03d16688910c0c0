// PlayerPrefabInfo: the shop data every ball carries, in the ball templates and in the
// shop's display balls. ItemID is the ball type: the index into the main controller's ball
// templates, into the shop's display balls, and the profile's `type`.
#pragma once

#include "host/component.h"

#include <string>

class PlayerPrefabInfo : public host::Component {
public:
    int ItemID = 0;
    std::string ItemName;
    std::string ItemDescription;  // not shown by the shop
    int Price = 0;                // in coins or gems, by purchaseType
    std::string ItemTexture;      // the picture's name; not shown by the shop
    int purchaseType = 0;         // Constants::SHOP::PURCHASE_TYPE_GOLD or PURCHASE_TYPE_GEM
};
