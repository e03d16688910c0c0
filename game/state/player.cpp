#include "game/state/player.h"

#include "game/flow/game_engine.h"
#include "game/state/ball_ownership.h"
#include "game/state/constants.h"
#include "game/state/data_controller.h"
#include "game/state/game_clock.h"

#include <unordered_set>

void Player::initPlayer(host::World& world) {
    Player p;
    p.lastEnergySpendDate = GameClock::now(world).toText();
    DataController<Player>::SaveData(world.store(), Constants::PLAYER_INFO, p);
    GameEngine::playerInfo = p;
}

void Player::updatePlayer(host::World& world, const Player& _playerInfo) {
    DataController<Player>::SaveData(world.store(), Constants::PLAYER_INFO, _playerInfo);
}

std::optional<Player> Player::loadPlayer(host::World& world, int ballTypes) {
    return DataController<Player>::LoadChecked(
        world, Constants::PLAYER_INFO,
        [&](Player& p, const host::RecordReading&, std::vector<std::string>& changes) {
            mendPlayer(p, ballTypes, changes,
                       [&](int type) { return ball_ownership::isOwned(world, type); });
            return true;
        });
}

namespace {

std::string listText(const std::vector<int>& list) {
    constexpr std::size_t kShown = 12;
    std::string out = "[";
    // Appended piece by piece: g++ 12 at -O3 takes "..." + std::to_string(...) for an
    // overlapping copy and stops the release build (-Werror=restrict).
    for (std::size_t i = 0; i < list.size() && i < kShown; ++i) {
        if (i) out += ",";
        out += std::to_string(list[i]);
    }
    if (list.size() > kShown) {
        out += ",... (";
        out += std::to_string(list.size());
        out += " in all)";
    }
    out += "]";
    return out;
}

}  // namespace

void Player::mendPlayer(Player& p, int ballTypes, std::vector<std::string>& changes,
                        const std::function<bool(int)>& owned) {
    auto atLeast = [&](const char* name, int& field, int low) {
        if (field >= low) return;
        changes.push_back(std::string("\"") + name + "\" was " + std::to_string(field) +
                          ", below " + std::to_string(low) + "; set to " + std::to_string(low));
        field = low;
    };
    atLeast("totalStar", p.totalStar, 0);
    atLeast("gem", p.gem, 0);
    atLeast("level", p.level, 1);
    atLeast("hardLevel", p.hardLevel, 1);
    atLeast("coin", p.coin, 0);
    // No rule raises or lowers the cap, so any other value is damage; a cap of a million
    // would have the clock refill for minutes on end.
    if (p.maxEnergy != kEnergyCap) {
        changes.push_back("\"maxEnergy\" was " + std::to_string(p.maxEnergy) +
                          ", the energy cap is " + std::to_string(kEnergyCap) + "; set to " +
                          std::to_string(kEnergyCap));
        p.maxEnergy = kEnergyCap;
    }
    atLeast("energy", p.energy, 0);
    if (p.energy > p.maxEnergy) {
        changes.push_back("\"energy\" was " + std::to_string(p.energy) + ", above maxEnergy " +
                          std::to_string(p.maxEnergy) + "; set to " + std::to_string(p.maxEnergy));
        p.energy = p.maxEnergy;
    }
    // The default ball is always owned: it stands in for a ball this build does not have.
    if (p.type < 0 || (ballTypes > 0 && p.type >= ballTypes)) {
        changes.push_back("\"type\" was " + std::to_string(p.type) +
                          ", no ball of that type; set to 0, the default ball");
        p.type = 0;
    } else if (p.type != 0 && owned && !owned(p.type)) {
        changes.push_back("\"type\" was " + std::to_string(p.type) +
                          ", a ball that has not been bought; set to 0, the default ball");
        p.type = 0;
    }
    // The unlocked challenge levels are 1, 2, ..., n in the order of unlocking, one per tenth
    // normal level passed. An id that is no challenge level (0, negative), a repeat or a level
    // not yet reached is dropped, and the ids that are left close up to 1..k: the player keeps
    // as many unlocks as stood soundly in the list, and the next unlock is k + 1.
    const int reached = (p.level - 1) / 10;
    std::unordered_set<int> valid;
    for (int id : p.unlockedChallengeLevels)
        if (id >= 1 && id <= reached) valid.insert(id);
    std::vector<int> sound(valid.size());
    for (std::size_t i = 0; i < sound.size(); ++i) sound[i] = static_cast<int>(i) + 1;
    if (sound != p.unlockedChallengeLevels) {
        changes.push_back("\"unlockedChallengeLevels\" was " + listText(p.unlockedChallengeLevels) +
                          ", not the levels 1 to n unlocked so far; set to " + listText(sound));
        p.unlockedChallengeLevels = std::move(sound);
    }
}
