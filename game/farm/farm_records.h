// The two stored records of the training farm.
//
//   TrainingFarmInfo  "TrainingFarmInfo<id>"  the level of one farm (absent: level 0, unbought)
//   TycoonInfo        "Tycoon<id>"            when one building's coins were last collected
//
// Nothing else of the farm is stored: a building's waiting coins are always recomputed from
// its collection time, so they accrue while the scene is closed and the program is not
// running.
//
// Both are read member by member (DataController::LoadChecked); a damaged record is mended
// so that nothing is ever charged twice or paid twice, logged, and its text kept aside:
//   - a farm record exists only once its first building was bought (the first write is
//     level 1), so a TycoonLevel that cannot be used (missing, null, a flag, a fraction, a
//     text that is no number, below 1, a record that is no JSON at all) is the highest level
//     whose building has been shown (its Tycoon<id> record exists), and at least 1; a damaged
//     record is never read below that level either; a repeated TycoonLevel reads as its
//     highest value; a level above the farm's last building is that building;
//   - a collection record keeps its date whatever else is damaged (the building goes on
//     earning from it); a repeated date reads as the latest; only a record with no date left
//     in it starts the building's clock now, which pays nothing for the unknown time.
#pragma once

#include "host/clock.h"
#include "host/world.h"

#include <optional>
#include <string>
#include <vector>

struct TrainingFarmInfo {
    int TrainingFarmID = 0;  // the number in the key; written, never read back
    int TycoonLevel = 0;     // index of the farm's visible building

    bool operator==(const TrainingFarmInfo&) const = default;

    template <class Self, class Visit>
    static void fields(Self& s, Visit& v) {
        v("TrainingFarmID", s.TrainingFarmID);
        v("TycoonLevel", s.TycoonLevel);
    }

    static std::string keyOf(int _trainingFarmID);
    // Stores a fresh record {_trainingFarmID, _level} under the farm's key.
    static void updateTrainingFarmLevel(host::World& world, int _trainingFarmID, int _level);
    // The stored record, mended (above); none when the key is absent. `buildingIds` holds
    // the farm's building ids by level (index k: the building of level k, -1 for none): the
    // last index is the farm's top level, and the buildings' records show the levels seen.
    static std::optional<TrainingFarmInfo> getTrainingFarmLevel(
        host::World& world, int _trainingFarmID, const std::vector<int>& buildingIds = {});
};

struct TycoonInfo {
    int TycoonID = 0;             // the number in the key; written, never read back
    std::string LastCollectDate;  // date text "yyyy-MM-dd HH:mm:ss"

    bool operator==(const TycoonInfo&) const = default;

    template <class Self, class Visit>
    static void fields(Self& s, Visit& v) {
        v("TycoonID", s.TycoonID);
        v("LastCollectDate", s.LastCollectDate);
    }

    static std::string keyOf(int _tycoonID);
    static void updateLastCollectDate(host::World& world, int _tycoonID,
                                      host::DateTime _lastCollectDate);
    // The stored collection time. A building without a record, or whose record holds the
    // minimum date, starts its clock now, and that moment is stored at once. A damaged record
    // keeps its date (above); one with no date left in it is logged, kept aside, and the
    // clock starts now.
    static host::DateTime getTycoonLastCollectDate(host::World& world, int _tycoonID);
};
