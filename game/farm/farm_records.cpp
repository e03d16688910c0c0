#include "game/farm/farm_records.h"

#include "game/state/constants.h"
#include "game/state/data_controller.h"
#include "game/state/game_clock.h"

std::string TrainingFarmInfo::keyOf(int _trainingFarmID) {
    return std::string(Constants::TRAINING_FARM_INFO) + std::to_string(_trainingFarmID);
}

void TrainingFarmInfo::updateTrainingFarmLevel(host::World& world, int _trainingFarmID,
                                               int _level) {
    TrainingFarmInfo info;
    info.TrainingFarmID = _trainingFarmID;
    info.TycoonLevel = _level;
    DataController<TrainingFarmInfo>::SaveData(world.store(), keyOf(_trainingFarmID), info);
}

std::optional<TrainingFarmInfo> TrainingFarmInfo::getTrainingFarmLevel(host::World& world,
                                                                       int _trainingFarmID) {
    return DataController<TrainingFarmInfo>::LoadData(world.store(), keyOf(_trainingFarmID),
                                                      &world.log());
}

std::string TycoonInfo::keyOf(int _tycoonID) { return "Tycoon" + std::to_string(_tycoonID); }

void TycoonInfo::updateLastCollectDate(host::World& world, int _tycoonID,
                                       host::DateTime _lastCollectDate) {
    TycoonInfo info;
    info.TycoonID = _tycoonID;
    info.LastCollectDate = _lastCollectDate.toText();
    DataController<TycoonInfo>::SaveData(world.store(), keyOf(_tycoonID), info);
}

host::DateTime TycoonInfo::getTycoonLastCollectDate(host::World& world, int _tycoonID) {
    const std::string key = keyOf(_tycoonID);
    const std::optional<TycoonInfo> stored =
        DataController<TycoonInfo>::LoadData(world.store(), key, &world.log());
    const host::DateTime now = GameClock::now(world);
    if (stored && stored->LastCollectDate != host::DateTime::minValue().toText()) {
        const std::optional<host::DateTime> date = host::DateTime::parse(stored->LastCollectDate);
        if (date && *date <= now) return *date;
        // A collection dated later than now was made under a clock that ran ahead: the
        // building earns from now on, nothing for the time in between, and is never locked.
        world.log().warning("building record \"" + key + "\" has " +
                            (date ? "a date later than now" : "an unreadable date") + " \"" +
                            stored->LastCollectDate + "\"; its clock starts now");
    }
    updateLastCollectDate(world, _tycoonID, now);
    return now;
}
