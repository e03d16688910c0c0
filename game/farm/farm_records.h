// The two stored records of the training farm.
//
//   TrainingFarmInfo  "TrainingFarmInfo<id>"  the level of one farm (absent: level 0, unbought)
//   TycoonInfo        "Tycoon<id>"            when one building's coins were last collected
//
// Nothing else of the farm is stored: a building's waiting coins are always recomputed from
// its collection time, so they accrue while the scene is closed and the program is not
// running.
#pragma once

#include "host/clock.h"
#include "host/world.h"

#include <optional>
#include <string>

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
    // The stored record; none when the key is absent or its text does not decode (logged).
    static std::optional<TrainingFarmInfo> getTrainingFarmLevel(host::World& world,
                                                                int _trainingFarmID);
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
    // minimum date, starts its clock now, and that moment is stored at once. A date text that
    // does not parse (or a record that does not decode) counts as missing: logged, and the
    // clock starts now.
    static host::DateTime getTycoonLastCollectDate(host::World& world, int _tycoonID);
};
