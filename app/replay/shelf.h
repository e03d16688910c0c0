// The shelf: the replays kept in the save, within a fixed size.
//
// Keys (each value a replay as base64url text):
//   "Replay.attempt.1" .. "Replay.attempt.3"  the last runs of the current main-scene level,
//                                              newest first (another level's are replaced)
//   "Replay.normal.N" / "Replay.hard.N"        the run that passed that level
//   "Replay.challenge.N"                       the best run of challenge level N (most
//                                              stars, then most time left)
//   "Replay.ghost.KIND.N"                      a replay brought in from a file or a link
//   "ReplayIndex"                              a record: {"replays":[{"key":..,"age":..,
//                                              "chars":..,"stars":..,"centisecondsLeft":..},
//                                              ...]}, oldest first (older saves hold a line
//                                              an entry, "KEY AGE CHARS STARS CENTISECONDS",
//                                              still read)
// All replay texts together stay within kBudget characters: past it, the oldest are dropped
// (never the one just kept), each drop logged. An index entry that does not read is dropped
// with its replay left alone; a replay text that does not decode is reported, never played.
#pragma once

#include "app/replay/recorder.h"
#include "app/replay/replay.h"
#include "host/log.h"
#include "host/store.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace replay {

class Shelf {
public:
    static constexpr std::size_t kAttempts = 3;
    static constexpr std::size_t kBudget = 1024 * 1024;
    static constexpr const char* kIndexKey = "ReplayIndex";

    struct Entry {
        std::string key;
        std::uint64_t age = 0;
        std::size_t chars = 0;
        int stars = 0;
        int centisecondsLeft = 0;
        template <class Self, class Visit>
        static void fields(Self& s, Visit& v) {
            v("key", s.key);
            v("age", s.age);
            v("chars", s.chars);
            v("stars", s.stars);
            v("centisecondsLeft", s.centisecondsLeft);
        }
    };

    Shelf(host::Store& store, host::Log& log);

    // Keeps a finished run where it belongs, and saves unless the run was cut off by leaving
    // its scene: inside the frame that ended the run (Recorder::frame) the replay joins the
    // run's own commit. A run left before its start panel went is not kept.
    void keep(const Replay& r, const Score& score);
    // Keeps a replay brought in from outside as the ghost of its level; returns its key.
    std::string keepGhost(const Replay& r);

    // The replay under `key`, or why there is none.
    Decoded load(const std::string& key) const;
    const std::vector<Entry>& entries() const { return index_; }
    std::size_t totalChars() const;

    // The key a passed level's run, a challenge best or a ghost is kept under.
    static std::string bestKey(const Replay& r);
    static std::string ghostKey(const Replay& r);
    static std::string attemptKey(std::size_t i) { return "Replay.attempt." + std::to_string(i + 1); }

private:
    void put(const std::string& key, const std::string& text, const Score& score);
    void trim(const std::string& keep);
    void saveIndex();
    Entry* find(const std::string& key);

    host::Store& store_;
    host::Log& log_;
    std::vector<Entry> index_;
    std::uint64_t nextAge_ = 1;
};

}  // namespace replay
