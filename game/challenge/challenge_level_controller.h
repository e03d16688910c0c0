// ChallengeLevelController: the challenge menu panel of the main scene. Each time the panel is
// shown it rebuilds the level cards (one per template in "Levels/", numbered 1 to N), and
// while it is shown it runs the energy clock and its display ("3 / 5 07:42"), shows the
// energy-ad button while the bar is not full, and carries the energy offer (one unit of
// energy for a watched rewarded ad, five a day).
//
// The energy lives in the main scene's in-memory profile GameEngine::playerInfo.
#pragma once

#include "game/ads/ad_manager.h"
#include "game/challenge/energy_clock.h"
#include "host/clock.h"
#include "host/component.h"
#include "host/game_object.h"
#include "host/slot.h"
#include "host/template.h"
#include "host/ui.h"

#include <optional>
#include <vector>

class ChallengeLevelController : public host::Component {
public:
    // The level templates found at the last build of the cards.
    static inline std::vector<const host::Template*> ChallengeLevelPrefabs;
    static void resetStatics() { ChallengeLevelPrefabs.clear(); }

    host::Ref<host::GameObject> ChallengeLevelGroup;           // parent of the cards
    const host::Template* ChallengeLevelMenuPrefab = nullptr;  // the card (with LevelController)
    host::Ref<host::Text> energyTxt;
    host::Ref<host::GameObject> EnergyAdsPanelBtn;  // shown while energy is below the maximum
    host::Ref<host::GameObject> EnergyAdsPanel;
    host::Ref<host::Text> EnergyAdInfoText;
    host::Ref<host::Button> EnergyAddBtn;
    host::Ref<AdManager> adManager;  // looked up by its tag when missing

    void onEnable() override;
    void update() override;

    void initLevels();
    // Destroys every child of `parent` (at the end of the frame; hidden at once).
    static void deleteChilds(host::GameObject& parent);
    void checkAdsAddEvent();
    void checkRewardedAd();
    std::optional<host::DateTime> getLastEnergySpendDate() const;
    void openEnergyAdsPanel();
    void closeEnergyAdsPanel();
    void addEnergyReward();

private:
    // The clock's parsed date and the label's last text, so that a frame of the open menu
    // parses and builds nothing until the shown time moves.
    energy_clock::Memory energyClock_;
};
