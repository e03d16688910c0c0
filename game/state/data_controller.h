// The record store: every persistent record reaches the key-value store through here, as
// one compact JSON text under its key. Saving a record also makes it (and every earlier
// write) durable.
//
// LoadChecked is the load for records whose damage must never cost the player anything:
// each member is read on its own (host::fromJsonChecked: a value that still reads as what
// it means is taken, one that does not takes its default), the record's own mending rules
// bring each field back into its valid range, and every change is logged once with the old
// value. A record whose text holds nothing usable is rebuilt by the record's own rule when
// it has one (the answer that never charges or pays twice), else it loads as missing.
// Whenever the stored text is not used exactly as it stands, it is first kept aside
// (host/kept_aside.h); then the mended record is stored over it, in the same save.
#pragma once

#include "host/json_record.h"
#include "host/kept_aside.h"
#include "host/log.h"
#include "host/store.h"
#include "host/world.h"

#include <climits>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

template <class T>
struct DataController {
    // Brings a decoded record back into its valid range, appending one line per field it
    // changed (with the old value). Returns false when the record cannot be used at all; it
    // is then kept aside and loads as missing, so the caller builds a fresh one.
    // `reading` tells which members took their default and what later copies of a repeated
    // member held, for rules that must know a missing value from a stored one.
    using Mend = std::function<bool(T&, const host::RecordReading& reading,
                                    std::vector<std::string>& changes)>;
    // The record to use when the stored text holds none that can be used (not JSON, not an
    // object, an integer where a record belongs, a record its mend refused), appending one
    // line that says what it stands for.
    using Rebuild = std::function<T(std::vector<std::string>& changes)>;

    static void SaveData(host::Store& store, std::string_view objectName, const T& _data) {
        store.setString(objectName, host::toJson(_data));
        store.save();
    }

    // The record under the key; none when the key is absent. A text that does not decode is
    // logged and treated as absent (the caller then makes a fresh record as it would for a
    // missing one); the text itself is left in place.
    static std::optional<T> LoadData(host::Store& store, std::string_view objectName,
                                     host::Log* log = nullptr) {
        if (!store.hasKey(objectName)) return std::nullopt;
        auto decoded = host::fromJson<T>(store.getString(objectName));
        if (!decoded.record && log) {
            // The key is present, so an empty text means an integer or an empty value sits
            // where a record belongs: as much a broken record as malformed JSON.
            const std::string why = decoded.error.empty() ? "no record text" : decoded.error;
            log->warning("record \"" + std::string(objectName) + "\" does not decode (" + why +
                         "); treated as missing");
        }
        return std::move(decoded.record);
    }

    // The record under the key, read forgivingly and mended (above); none when the key is
    // absent, or when nothing usable is left and there is no rebuild (logged, kept aside).
    static std::optional<T> LoadChecked(host::World& world, std::string_view objectName,
                                        const Mend& mend = {}, const Rebuild& rebuild = {}) {
        host::Store& store = world.store();
        if (!store.hasKey(objectName)) return std::nullopt;
        const std::string text = storedText(store, objectName);
        const std::string key(objectName);

        auto decoded = host::fromJsonChecked<T>(text);
        std::vector<std::string> changes = std::move(decoded.problems);
        bool usable = decoded.record.has_value();
        if (usable && mend) usable = mend(*decoded.record, decoded.reading, changes);
        if (usable && changes.empty()) return std::move(decoded.record);

        host::Log& log = world.log();
        const std::string aside = host::keepAside(store, key, text, world.clock().now(), &log);
        for (const std::string& change : changes) log.warning("record \"" + key + "\": " + change);
        if (!usable) {
            const std::string why =
                decoded.record
                    ? "cannot be used"
                    : "does not decode (" +
                          (decoded.error.empty() ? "no record text" : decoded.error) + ")";
            if (!rebuild) {
                log.warning("record \"" + key + "\" " + why + "; kept aside as \"" + aside +
                            "\" and treated as missing");
                store.save();
                return std::nullopt;
            }
            std::vector<std::string> said;
            T rebuilt = rebuild(said);
            std::string as;
            for (const std::string& line : said) as += (as.empty() ? "" : "; ") + line;
            log.warning("record \"" + key + "\" " + why + "; kept aside as \"" + aside +
                        "\" and rebuilt" + (as.empty() ? "" : ": " + as));
            SaveData(store, objectName, rebuilt);
            return rebuilt;
        }
        log.warning("record \"" + key +
                    "\" was mended; the text as it was read is kept aside as \"" + aside + "\"");
        SaveData(store, objectName, *decoded.record);
        return std::move(decoded.record);
    }

private:
    // The value as text; an integer stored where a record belongs in decimal.
    static std::string storedText(host::Store& store, std::string_view key) {
        std::string text = store.getString(key);
        if (!text.empty()) return text;
        const std::int32_t low = store.getInt(key, INT_MIN), high = store.getInt(key, INT_MAX);
        return low == high ? std::to_string(low) : text;
    }
};
