// Deterministic fuzzing of what comes from outside: stored record texts and driver scripts.
// Real samples are mutated by a seeded generator (bytes flipped, cut, repeated, spliced,
// and tokens that parsers trip on put in), so every run tries the same inputs. Shared by
// the suite (a few thousand cases under the sanitizers) and `make bench` (many more).
#pragma once

#include "app/driver/command_modules.h"
#include "app/driver/driver.h"
#include "app/headless/headless_session.h"
#include "game/course/level_info.h"
#include "game/quests/daily_reward_info.h"
#include "game/state/ads_info.h"
#include "game/state/data_controller.h"
#include "game/state/player.h"
#include "runtime/engine.h"
#include "runtime/memory_store.h"
#include "runtime/testing/capturing_log.h"
#include "runtime/testing/manual_clock.h"
#include "zigroll_process.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace apptest {

// Texts the game itself writes: a profile, a stored course, an ad counter, a quest record.
inline const std::vector<std::string>& recordSamples() {
    // The position in this list is the record's kind: RecordWorld::load decodes sample 0 as
    // Player, 1 as LevelInfo, 2 as AdsInfo and anything later as DailyRewardInfo. A new or moved
    // sample therefore needs a matching case there, or its text is decoded as the wrong type.
    static const std::vector<std::string> samples = {
        R"({"currentLevel":1,"totalStar":3,"gem":12,"level":37,"hardLevel":4,"coin":1520,"type":5,"energy":2,"maxEnergy":5,"lastEnergySpendDate":"2026-01-01 09:00:00","unlockedChallengeLevels":[1,2,3]})",
        R"({"levelPattern":[{"floorType":"StartGround","floorPositionInfo":{"x":0.0,"y":-24.5,"z":0.0},"floorRotationInfo":{"x":0.0,"y":0.0,"z":0.0}},{"floorType":"CornerGround","floorPositionInfo":{"x":8.0,"y":-24.5,"z":0.0},"floorRotationInfo":{"x":0.0,"y":0.0,"z":0.0}},{"floorType":"PusherGround","floorPositionInfo":{"x":8.0,"y":-24.5,"z":6.0},"floorRotationInfo":{"x":0.0,"y":90.0,"z":0.0}},{"floorType":"FinishGround","floorPositionInfo":{"x":8.0,"y":-24.5,"z":12.0},"floorRotationInfo":{"x":0.0,"y":0.0,"z":0.0}}]})",
        R"({"Name":"GemAd","Count":3,"LastUpdateDate":"2026-01-01 00:00:00"})",
        R"({"playerStatus":7,"lastCollectDate":"0001-01-01 00:00:00","lastUpdateDate":"2026-01-01 00:00:00"})",
    };
    return samples;
}

// Pieces that parsers and decoders trip on.
inline const std::vector<std::string>& fuzzTokens() {
    // The order matters: mutate draws its number replacements by position, from entry 14 ("0") to
    // entry 25 (the quoted NaN), so a token added or removed above or inside that run shifts what
    // a digit can turn into. The NUL entry is built with a length because a plain literal would
    // end at the zero byte and give an empty string.
    static const std::vector<std::string> tokens = {"{",
                                                    "}",
                                                    "[",
                                                    "]",
                                                    "\"",
                                                    ":",
                                                    ",",
                                                    "\\",
                                                    "\\u0000",
                                                    "\\ud800",
                                                    std::string(1, '\0'),
                                                    "\xff",
                                                    "\xc3\x28",
                                                    "-",
                                                    "0",
                                                    "-0",
                                                    "1e309",
                                                    "-1e309",
                                                    "2147483648",
                                                    "-2147483649",
                                                    "4294967296",
                                                    "18446744073709551616",
                                                    "3.4e38",
                                                    "1e-45",
                                                    "NaN",
                                                    "\"NaN\"",
                                                    "\"Infinity\"",
                                                    "null",
                                                    "true",
                                                    "[[[[[[[[",
                                                    "]]]]]]]]",
                                                    "\"coin\":",
                                                    "\"level\":",
                                                    "\"levelPattern\":",
                                                    "\"floorType\":\"LavaGround\"",
                                                    "\t",
                                                    "\n",
                                                    "\r\n",
                                                    "#",
                                                    " ",
                                                    "frames ",
                                                    "seconds ",
                                                    "tap ",
                                                    "move ",
                                                    "@",
                                                    "print store ",
                                                    "expect text ",
                                                    "bot play ",
                                                    "clock +",
                                                    "clock set ",
                                                    "ads fill ",
                                                    "NAME#",
                                                    "#0",
                                                    "#-1",
                                                    "999999999999",
                                                    "1e9",
                                                    "-1",
                                                    "\"\"",
                                                    "\"unterminated",
                                                    "\xEF\xBB\xBF"};
    return tokens;
}

// The driver scripts of the suites: the README's screenshot scripts, the demo tour, the
// main scene's end-to-end scripts.
inline std::vector<std::string> scriptSamples() {
    // ZIGROLL_TEST_DATA is tests/app/data.
    const std::filesystem::path tests =
        std::filesystem::path(ZIGROLL_TEST_DATA).parent_path().parent_path();
    // Holds whole file contents, not paths; a folder that yields nothing simply adds nothing, and
    // fuzzScripts checks the total.
    std::vector<std::string> out;
    for (const char* folder : {"app/data", "desktop/data", "game/data"}) {
        // With an error code, a folder that cannot be opened gives an empty iteration instead of
        // an exception.
        std::error_code ec;
        for (const auto& entry : std::filesystem::directory_iterator(tests / folder, ec)) {
            const auto ext = entry.path().extension();
            // Expected outputs and other data in the same folders are passed over.
            if (ext != ".zs" && ext != ".txt") continue;
            // Binary mode keeps line endings and odd bytes exactly as stored.
            std::ifstream in(entry.path(), std::ios::binary);
            std::ostringstream text;
            text << in.rdbuf();
            out.push_back(text.str());
        }
    }
    return out;
}

// Applies one to four random edits to a copy of `sample`, each working on the result of the one
// before; `other` only supplies text for the splice. All choices come from `random`, so an added
// or removed draw changes every later case of the same seed. The result can equal the sample, for
// instance when the chosen edit finds no digit to replace.
inline std::string mutate(const std::string& sample, const std::string& other,
                          std::mt19937_64& random) {
    std::string s = sample;
    // Gives an index from 0 to n - 1. For n == 0 it returns 0 without drawing, which avoids a
    // modulo by zero, but that 0 is no valid index into an empty string.
    auto pick = [&](std::size_t n) {
        return n == 0 ? std::size_t{0} : static_cast<std::size_t>(random() % n);
    };
    const int edits = 1 + static_cast<int>(random() % 4);
    for (int e = 0; e < edits; ++e) {
        // The range includes the end of the text, so insertions can also append; the edits that
        // read at this position have to cope with there being no byte there.
        const std::size_t at = pick(s.size() + 1);
        switch (random() % 7) {
            case 0:  // flip a byte
                // Exactly one bit changes: with bit 5, 'a' (0x61) becomes 'A' (0x41). The text may
                // have been cut to nothing by an earlier edit, hence the check.
                if (!s.empty()) s[pick(s.size())] ^= static_cast<char>(1u << (random() % 8));
                break;
            case 1:  // cut a span
                // Removes 1 to 16 bytes; erase stops at the end of the text, and at the very end
                // it removes nothing.
                s.erase(at, pick(16) + 1);
                break;
            case 2:  // repeat a span
                // The copy of 1 to 32 bytes goes in directly before the original, so the span
                // appears twice in a row.
                if (at < s.size()) s.insert(at, s.substr(at, pick(32) + 1));
                break;
            case 3:  // put a token in
            // Two of the seven cases lead here, which makes a token twice as likely as any other
            // edit.
            case 4: {
                const auto& tokens = fuzzTokens();
                s.insert(at, tokens[pick(tokens.size())]);
                break;
            }
            case 5:  // splice in part of another sample
                // Takes 1 to 40 bytes, fewer near the end of `other`; an empty `other` gives
                // position 0, which substr accepts, and adds nothing.
                s.insert(at, other.substr(pick(other.size()), pick(40) + 1));
                break;
            case 6:  // a digit becomes another number
                // Looks for the first digit at or after `at`; with none left the text stays as it
                // is.
                for (std::size_t i = at; i < s.size(); ++i)
                    if (s[i] >= '0' && s[i] <= '9') {
                        // Replaces the one digit, not the whole number: in 1520, the 5 replaced by
                        // 1e309 gives 11e30920. The indices 14 to 25 cover the numeric tokens and
                        // both spellings of NaN.
                        s.replace(i, 1, fuzzTokens()[14 + pick(12)]);
                        // Leaves only the search loop, so one digit is replaced per edit.
                        break;
                    }
                break;
        }
    }
    return s;
}

// Tally of one fuzzing run. Each case that ran adds to exactly one counter, including the case
// that set `problem`.
struct FuzzResult {
    int clean = 0, mended = 0, rejected = 0;  // records; scripts: clean accepted, rejected refused
    // Empty means that no rule was broken; both fuzzing loops stop as soon as it is set.
    std::string problem;                      // the first input that broke a rule, and how
};

// An engine over an in-memory store with a log to read, for loading records.
struct RecordWorld {
    // These two pointers do not own anything: the store and the log are handed to the engine, so
    // they may be used only while `engine` lives.
    runtime::MemoryStore* store = nullptr;
    runtime::CapturingLog* log = nullptr;
    std::unique_ptr<runtime::Engine> engine;
    RecordWorld() {
        runtime::EngineServices s;
        auto st = std::make_unique<runtime::MemoryStore>();
        // Taken before the move, which leaves `st` null; the object itself stays at the same
        // address.
        store = st.get();
        s.store = std::move(st);
        auto lg = std::make_unique<runtime::CapturingLog>();
        log = lg.get();
        s.log = std::move(lg);
        // A fixed time keeps results that depend on the date the same in every run.
        s.clock = std::make_unique<runtime::ManualClock>(
            host::DateTime::fromFields(2026, 1, 1, 9, 0, 0).value());
        engine = std::make_unique<runtime::Engine>(std::move(s));
    }

    // Loads `text` as the record of sample `kind`; whether a record came back.
    bool load(int kind, const std::string& text) {
        // Stored under the key that LoadChecked reads below and that fuzzRecords looks for in the
        // log and in the kept copy.
        store->setString("K", text);
        // Each kind is decoded twice: directly from the text with the result thrown away, just to
        // exercise the decoder, and then through the store, which decides the return value.
        switch (kind) {
            case 0:
                (void)host::fromJson<Player>(text);
                // Player is the one kind loaded with a callback, which runs mendPlayer on the
                // decoded record.
                return DataController<Player>::LoadChecked(
                           *engine, "K",
                           [](Player& p, const host::RecordReading&, auto& changes) {
                               Player::mendPlayer(p, 8, changes);
                               return true;
                           })
                    .has_value();
            case 1:
                (void)host::fromJson<LevelInfo>(text);
                return DataController<LevelInfo>::LoadChecked(*engine, "K").has_value();
            case 2:
                (void)host::fromJson<AdsInfo>(text);
                return DataController<AdsInfo>::LoadChecked(*engine, "K").has_value();
            // Sample 3, and any index without a case of its own.
            default:
                (void)host::fromJson<DailyRewardInfo>(text);
                return DataController<DailyRewardInfo>::LoadChecked(*engine, "K").has_value();
        }
    }
};

// Each mutated record either decodes cleanly (nothing logged, the text left as it is) or
// is rejected or mended with a log line naming the key and the text kept aside.
inline FuzzResult fuzzRecords(int cases, std::uint64_t seed) {
    // One world serves all cases, so what a case leaves behind has to be cleared before the next.
    RecordWorld w;
    std::mt19937_64 random(seed);
    const auto& samples = recordSamples();
    FuzzResult r;
    for (int i = 0; i < cases && r.problem.empty(); ++i) {
        // Kinds take turns, and the splice text comes from the next kind, wrapping round: case 7
        // mutates sample 3 with pieces of sample 0.
        const int kind = i % static_cast<int>(samples.size());
        const std::string text =
            mutate(samples[kind], samples[(kind + 1) % samples.size()], random);
        // Store and log are emptied so that a kept copy or a log line from an earlier case cannot
        // count for this one.
        for (const auto& [key, value] : w.store->entries()) w.store->removeKey(key);
        w.log->lines.clear();

        const bool loaded = w.load(kind, text);
        // An empty log is what marks a clean decode; then a record must have come back and the
        // stored text must be identical byte for byte.
        if (w.log->lines.empty()) {
            if (!loaded)
                r.problem = "no record, yet nothing logged: " + text;
            else if (w.store->getString("K") != text)
                r.problem = "a clean decode changed the text: " + text;
            ++r.clean;
            continue;
        }
        bool keptAside = false;
        // The key only has to start with this prefix, but the value must be the whole mutated
        // text.
        for (const auto& [key, value] : w.store->entries())
            keptAside |= key.starts_with("K.unreadable-") && value == text;
        if (!w.log->contains("\"K\""))
            r.problem = "the log does not name the key: " + text;
        else if (!keptAside)
            r.problem = "the text was not kept aside: " + text;
        // Something was logged, so a record that still came back counts as mended and a missing
        // one as rejected.
        ++(loaded ? r.mended : r.rejected);
    }
    return r;
}

// Each mutated script is checked: accepted, or refused with a line number.
inline FuzzResult fuzzScripts(int cases, std::uint64_t seed) {
    FuzzResult r;
    // Declared before the session, as is `logs`, so both outlive it: locals are destroyed in
    // reverse order.
    TempDir data;
    std::ostringstream logs;
    std::string error;
    app::HeadlessOptions options;
    options.dataDir = data.str();
    auto session = app::HeadlessSession::open(options, logs, error);
    const std::vector<std::string> samples = scriptSamples();
    // The minimum catches a data folder that was not found, which scriptSamples passes over
    // silently, and keeps the modulo below from dividing by zero.
    if (!session || samples.size() < 5) {
        r.problem = "no session or too few sample scripts: " + error;
        return r;
    }
    std::mt19937_64 random(seed);
    for (int i = 0; i < cases && r.problem.empty(); ++i) {
        const std::string& sample = samples[i % samples.size()];
        const std::string script = mutate(sample, samples[(i + 1) % samples.size()], random);
        std::ostringstream out, err;
        // Each case gets its own driver and output streams, while the session is shared by all of
        // them.
        app::Driver driver(*session, out, err);
        app::registerCommandModules(driver);
        std::istringstream in(script);
        // Only load is called, so an accepted script counts as clean without being run here.
        if (driver.load(in)) {
            ++r.clean;
        } else {
            ++r.rejected;
            // The line number may stand anywhere in the error text; only the words leading up to
            // it are looked for.
            if (err.str().find("line ") == std::string::npos)
                r.problem = "a refusal names no line: " + script;
        }
    }
    return r;
}

}  // namespace apptest
