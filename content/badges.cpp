#include "content/badges.h"

#include "content/tycoon_play_scene.h"
#include "content/ui_kit.h"
#include "game/challenge/level.h"
#include "game/farm/farm_records.h"
#include "game/farm/tycoon_controller.h"
#include "game/flow/game_engine.h"
#include "game/quests/daily_reward_info.h"
#include "game/state/constants.h"
#include "game/state/data_controller.h"
#include "game/state/player.h"
#include "host/time.h"

#include <algorithm>
#include <array>
#include <utility>

namespace content {

void Badge::onEnable() {
    left_ = 0.0f;
    refresh();
}

void Badge::update() {
    left_ -= world().time().unscaledDeltaTime();
    if (left_ <= 0.0f) refresh();
}

void Badge::refresh() {
    left_ = kEverySeconds;
    host::GameObject* d = dot.get();
    if (!d || !when) return;
    const bool show = when(world());
    const bool changed = d->activeSelf() != show;
    if (changed) d->setActive(show);
    if (onChange && (changed || !told_)) onChange(show);
    told_ = true;
}

bool questClaimable(host::World& world) {
    namespace DR = Constants::DAILY_REWARD;
    const std::array<std::pair<const char*, int>, 4> quests{{
        {DR::DAILY_NORMAL_LEVEL_QUEST_TASK_NAME, DR::DAILY_NORMAL_LEVEL_QUEST_TASK},
        {DR::DAILY_HARD_LEVEL_QUEST_TASK_NAME, DR::DAILY_HARD_LEVEL_QUEST_TASK},
        {DR::DAILY_CHALLENGE_LEVEL_QUEST_TASK_NAME, DR::DAILY_CHALLENGE_LEVEL_QUEST_TASK},
        {DR::DAILY_ADS_WATCH_QUEST_TASK_NAME, DR::DAILY_ADS_WATCH_QUEST_TASK},
    }};
    for (const auto& [name, goal] : quests) {
        // Read as it stands: the panel itself makes and resets the records when it opens.
        const auto r = DataController<DailyRewardInfo>::LoadData(world.store(), name);
        if (r && r->playerStatus >= goal && DailyRewardInfo::isToday(world, r->lastUpdateDate) &&
            !DailyRewardInfo::isToday(world, r->lastCollectDate))
            return true;
    }
    return false;
}

bool farmBuildingFull(host::World& world) {
    const host::DateTime now = world.clock().now();
    for (int f = 0; f < kFarmCount; ++f) {
        const int farmId = farmDefs()[static_cast<std::size_t>(f)].trainingFarmID;
        const auto farm = DataController<TrainingFarmInfo>::LoadData(
            world.store(), TrainingFarmInfo::keyOf(farmId));
        if (!farm || farm->TycoonLevel <= 0) continue;  // not bought
        const TycoonDef def = tycoonDef(f, farm->TycoonLevel);
        if (def.maxCoin <= 0) continue;
        const int id = tycoonIdOf(farmId, farm->TycoonLevel);
        const auto info =
            DataController<TycoonInfo>::LoadData(world.store(), TycoonInfo::keyOf(id));
        // A building whose clock has not started yet starts it when the farm next shows.
        if (!info) continue;
        const auto from = host::DateTime::parse(info->LastCollectDate);
        if (!from || info->LastCollectDate == host::DateTime::minValue().toText()) continue;
        if (TycoonController::earningsBetween(*from, now, def.coinPerMinutes, def.maxCoin) >=
            def.maxCoin)
            return true;
    }
    return false;
}

bool energyFull(host::World& world) {
    const Player& p = GameEngine::playerInfo;
    // Nothing to spend it on before the first challenge opens.
    if (p.unlockedChallengeLevels.empty()) return false;
    if (p.energy >= p.maxEnergy) return true;
    const auto spent = host::DateTime::parse(p.lastEnergySpendDate);
    if (!spent) return false;
    // The clock's rule: a unit for each full ten minutes, counted strictly.
    const double minutes = world.clock().now().minutesSince(*spent);
    int regained = 0;
    for (double left = minutes; left > Constants::ENERGY_WAIT_MINUTE && p.energy + regained < p.maxEnergy;
         left -= Constants::ENERGY_WAIT_MINUTE)
        ++regained;
    return p.energy + regained >= p.maxEnergy;
}

Badge& addBadge(host::GameObject& control, std::function<bool(host::World&)> when) {
    host::GameObject& dot =
        kit::ui(control, control.name() + "Badge", {{1, 0}, {1, 0}, {0.5f, 0.5f}, {-14, 14}, {44, 44}});
    auto& image = kit::fill(dot, kit::rgba(0.90f, 0.20f, 0.18f), 22.0f);
    image.raycastTarget = false;
    dot.setActive(false);
    auto& badge = control.addComponent<Badge>();
    badge.dot = dot;
    badge.when = std::move(when);
    return badge;
}

}  // namespace content
