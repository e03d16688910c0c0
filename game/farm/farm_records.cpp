/*
 * Stores and loads the farm's level and each building's collection time, repairing damaged records
 * while loading. Each load gives LoadChecked two callbacks: mend corrects a record in place and
 * lists its changes, and rebuild makes a replacement from other evidence. The two record kinds are
 * linked, because a damaged farm level is recovered from which building keys exist in the store.
 * Loading a collection time can also write: when no usable date is found, the present moment is
 * stored and returned.
 */
#include "game/farm/farm_records.h"

#include "game/state/constants.h"
#include "game/state/data_controller.h"
#include "game/state/game_clock.h"

#include <algorithm>
#include <climits>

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

std::optional<TrainingFarmInfo> TrainingFarmInfo::getTrainingFarmLevel(
    host::World& world, int _trainingFarmID, const std::vector<int>& buildingIds) {
    // Without ids no upper bound is known, so no level is capped; with four ids the top level is
    // 3.
    const int top = buildingIds.empty() ? INT_MAX : static_cast<int>(buildingIds.size()) - 1;
    // The highest level whose building has started up: each one stores its collection
    // record when the farm first shows it, which only a bought level does.
    auto levelSeen = [&] {
        // The last match wins, so gaps do no harm: records for levels 1 and 3 alone give 3.
        int seen = 0;
        // Index 0 is skipped because the unbought building stores a collection record too when it
        // starts, so its key proves no purchase. The size check ends the loop at once for an empty
        // list, where top is INT_MAX.
        for (int k = 1; k <= top && k < static_cast<int>(buildingIds.size()); ++k)
            if (buildingIds[static_cast<std::size_t>(k)] >= 0 &&
                world.store().hasKey(TycoonInfo::keyOf(buildingIds[static_cast<std::size_t>(k)])))
                seen = k;
        return seen;
    };
    auto mend = [&](TrainingFarmInfo& info, const host::RecordReading& reading,
                    std::vector<std::string>& changes) {
        // Taken before this callback adds notes of its own, so that a repeated level, reported
        // below, does not count as damage by itself.
        const bool damaged = !changes.empty();
        if (reading.tookDefault("TrainingFarmID")) info.TrainingFarmID = _trainingFarmID;
        int level = info.TycoonLevel;
        const std::string was = reading.tookDefault("TycoonLevel")
                                    ? std::string("unreadable")
                                    : std::to_string(info.TycoonLevel);
        // A value of 2 followed by a later 4 gives 4; a later 1 would leave the 2 in place.
        for (const int later : reading.laterValues<int>("TycoonLevel"))
            level = std::max(level, later);
        if (level > info.TycoonLevel)
            changes.push_back("\"TycoonLevel\" is stored more than once; its highest value " +
                              std::to_string(level) + " is read");
        if (reading.tookDefault("TycoonLevel") || level < 1 || damaged) {
            // The recovered level is a floor, not a replacement: a damaged record reading 1 with
            // building 3 seen becomes 3, while one reading 4 keeps its 4. The outer min matters
            // for a list of one building, where top is 0 and the floor of 1 would have no
            // building.
            const int seen = std::min(std::max(1, levelSeen()), top);
            if (level < seen) {
                changes.push_back("\"TycoonLevel\" was " + was + "; set to " +
                                  std::to_string(seen) +
                                  ", the highest level this farm has shown (a bought farm is "
                                  "never sold again)");
                level = seen;
            }
        }
        // The cap comes after the raises, so a repeated value that is too high is caught as well:
        // with four buildings, 7 becomes 3.
        if (level > top) {
            changes.push_back("\"TycoonLevel\" was " + std::to_string(level) +
                              ", above the farm's last building; set to " + std::to_string(top));
            level = top;
        }
        info.TycoonLevel = level;
        return true;
    };
    auto rebuild = [&](std::vector<std::string>& said) {
        TrainingFarmInfo info;
        info.TrainingFarmID = _trainingFarmID;
        // Nothing of the old record is used here, so the buildings' keys alone decide, within the
        // same bounds as in mend.
        info.TycoonLevel = std::min(std::max(1, levelSeen()), top);
        said.push_back("the farm stands at level " + std::to_string(info.TycoonLevel) +
                       ", the highest it has shown");
        return info;
    };
    return DataController<TrainingFarmInfo>::LoadChecked(world, keyOf(_trainingFarmID), mend,
                                                         rebuild);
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
    const std::string minText = host::DateTime::minValue().toText();
    // One reading of the clock serves the repairs, the comparison with the stored date and the new
    // start, so they all agree on the moment.
    const host::DateTime now = GameClock::now(world);
    auto mend = [&](TycoonInfo& info, const host::RecordReading& reading,
                    std::vector<std::string>& changes) {
        if (reading.tookDefault("TycoonID")) info.TycoonID = _tycoonID;
        // Of several dates the latest pays the least.
        for (const std::string& later : reading.laterValues<std::string>("LastCollectDate")) {
            const auto date = host::DateTime::parse(later);
            // Parsed again on each pass because the kept date may just have been replaced. An
            // unreadable kept date gives way to any later value that parses.
            const auto kept = host::DateTime::parse(info.LastCollectDate);
            if (date && (!kept || *date > *kept)) {
                changes.push_back("\"LastCollectDate\" is stored more than once; the latest, " +
                                  later + ", is read");
                info.LastCollectDate = later;
            }
        }
        // The minimum date passes without a note: it means that no collection has been made, and
        // the end of the function handles it.
        if (info.LastCollectDate != minText && !host::DateTime::parse(info.LastCollectDate)) {
            changes.push_back("\"LastCollectDate\" \"" + info.LastCollectDate +
                              "\" is no date; the building's clock starts now");
            info.LastCollectDate = now.toText();
        }
        return true;
    };
    auto rebuild = [&](std::vector<std::string>& said) {
        TycoonInfo info;
        info.TycoonID = _tycoonID;
        info.LastCollectDate = now.toText();
        said.push_back("no date is left in it; the building's clock starts now");
        return info;
    };
    const std::optional<TycoonInfo> stored =
        DataController<TycoonInfo>::LoadChecked(world, key, mend, rebuild);
    if (stored && stored->LastCollectDate != minText) {
        const std::optional<host::DateTime> date = host::DateTime::parse(stored->LastCollectDate);
        // A date equal to now is still accepted, so a building read twice in the same moment keeps
        // its record.
        if (date && *date <= now) return *date;
        // A collection dated later than now was made under a clock that ran ahead: the
        // building earns from now on, nothing for the time in between, and is never locked.
        world.log().warning("building record \"" + key + "\" has a date later than now \"" +
                            stored->LastCollectDate + "\"; its clock starts now");
    }
    // Reached with no record, with the minimum date and with a date ahead of the clock. Storing
    // the start at once lets coins accrue from it across sessions; otherwise each load would begin
    // again from zero.
    updateLastCollectDate(world, _tycoonID, now);
    return now;
}
