// Persistent key-value store of 32-bit integers and texts. Writes are visible at once;
// `save` makes every earlier write durable in one atomic step.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace host {

class Store {
public:
    virtual ~Store() = default;
    virtual bool hasKey(std::string_view key) const = 0;
    // The stored text; empty when the key is absent (or holds an integer).
    virtual std::string getString(std::string_view key) const = 0;
    virtual void setString(std::string_view key, std::string_view value) = 0;
    // The stored integer; `fallback` when the key is absent (or holds a text).
    virtual std::int32_t getInt(std::string_view key, std::int32_t fallback = 0) const = 0;
    virtual void setInt(std::string_view key, std::int32_t value) = 0;
    virtual void save() = 0;
    // Drops the key and its value. The game itself never deletes a record: only the store's
    // own housekeeping of kept-aside copies does (host/kept_aside.h).
    virtual void removeKey(std::string_view key) = 0;

    // Every key with its value as text (integers in decimal), sorted by key.
    virtual std::vector<std::pair<std::string, std::string>> entries() const = 0;
};

}  // namespace host
