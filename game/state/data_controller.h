// The record store: every persistent record reaches the key-value store through here, as
// one compact JSON text under its key. Saving a record also makes it (and every earlier
// write) durable.
#pragma once

#include "host/json_record.h"
#include "host/log.h"
#include "host/store.h"

#include <optional>
#include <string>
#include <string_view>

template <class T>
struct DataController {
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
};
