// Player: the player profile, the one record of progress and wallet, stored as JSON under
// "PlayerInfo". The main scene holds the in-memory copy in GameEngine::playerInfo (loaded at
// every start of the main scene); the farm scene loads a copy of its own. Every change is
// made in memory and stored whole with updatePlayer.
//
// Invariants kept by the writers: unlockedChallengeLevels is 1, 2, ..., n without gaps;
// 0 <= energy <= maxEnergy; coin and gem never go negative through a purchase.
#pragma once

#include "host/world.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

struct Player {
    // The energy cap of every profile: no rule raises it.
    static constexpr int kEnergyCap = 5;

    int currentLevel = 1;  // stored with the record, never read
    int totalStar = 0;     // sum of the best star counts of all challenge levels
    int gem = 0;
    int level = 1;      // the next normal level to play, from 1
    int hardLevel = 1;  // the next hard level to play, from 1
    int coin = 0;
    int type = 0;  // the selected ball: index into the ball templates, the shop item id
    int energy = 5;
    int maxEnergy = kEnergyCap;
    // Date text ("yyyy-MM-dd HH:mm:ss") from which the next energy refill is counted.
    std::string lastEnergySpendDate;
    std::vector<int> unlockedChallengeLevels;  // challenge ids in the order of unlocking

    bool operator==(const Player&) const = default;

    // Member order of the stored text.
    template <class Self, class Visit>
    static void fields(Self& s, Visit& v) {
        v("currentLevel", s.currentLevel);
        v("totalStar", s.totalStar);
        v("gem", s.gem);
        v("level", s.level);
        v("hardLevel", s.hardLevel);
        v("coin", s.coin);
        v("type", s.type);
        v("energy", s.energy);
        v("maxEnergy", s.maxEnergy);
        v("lastEnergySpendDate", s.lastEnergySpendDate);
        v("unlockedChallengeLevels", s.unlockedChallengeLevels);
    }

    // Makes a new profile (lastEnergySpendDate = now), stores it under "PlayerInfo" and
    // installs it as GameEngine::playerInfo.
    static void initPlayer(host::World& world);
    // Stores the given profile under "PlayerInfo"; the in-memory copy is not changed.
    static void updatePlayer(host::World& world, const Player& _playerInfo);

    // The stored profile, mended: a member that is missing or cannot be read takes its
    // default and each field outside its valid range is brought to the nearest sound value
    // (mendPlayer), each change logged once with the old value; the text as it was read is
    // kept aside before the mended profile is stored. None when the key is absent or the
    // text is no JSON object at all (kept aside too), which every holder treats as a missing
    // profile. `ballTypes` is the number of balls there are (0: not known here).
    static std::optional<Player> loadPlayer(host::World& world, int ballTypes = 0);

    // The repair rules of a loaded profile; one line per field changed, with the old value.
    // (A lastEnergySpendDate that does not parse is left to the energy clock, which counts
    // it as no date.) `owned` says whether a ball type has been bought; a `type` naming one
    // that has not becomes 0, the default ball, so no coin bonus is had without the ball.
    static void mendPlayer(Player& p, int ballTypes, std::vector<std::string>& changes,
                           const std::function<bool(int)>& owned = {});
};
