#include "game/state/player.h"

#include "game/flow/game_engine.h"
#include "game/state/constants.h"
#include "game/state/data_controller.h"

void Player::initPlayer(host::World& world) {
    Player p;
    p.lastEnergySpendDate = world.clock().now().toText();
    DataController<Player>::SaveData(world.store(), Constants::PLAYER_INFO, p);
    GameEngine::playerInfo = p;
}

void Player::updatePlayer(host::World& world, const Player& _playerInfo) {
    DataController<Player>::SaveData(world.store(), Constants::PLAYER_INFO, _playerInfo);
}

std::optional<Player> Player::loadPlayer(host::World& world) {
    return DataController<Player>::LoadData(world.store(), Constants::PLAYER_INFO, &world.log());
}
