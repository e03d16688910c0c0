// In-memory key-value store: the engine's default store and the cache behind the SQLite
// store. Keys are compared as exact text ("Level3" and "Level03" are different keys).
#pragma once

#include "host/store.h"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace runtime {

class MemoryStore final : public host::Store {
public:
    // A stored value keeps its kind: an integer is never read back as text, nor the reverse.
    using Value = std::variant<std::int32_t, std::string>;

    bool hasKey(std::string_view key) const override;
    std::string getString(std::string_view key) const override;
    void setString(std::string_view key, std::string_view value) override;
    std::int32_t getInt(std::string_view key, std::int32_t fallback = 0) const override;
    void setInt(std::string_view key, std::int32_t value) override;
    void removeKey(std::string_view key) override;
    std::vector<std::pair<std::string, std::string>> entries() const override;

    // The value under `key` whatever its kind, or null.
    const Value* find(std::string_view key) const;
    void set(std::string_view key, Value value);
    // The value as text (an integer in decimal), or none when the key is absent.
    std::optional<std::string> textOf(std::string_view key) const;

    // Value as text, integers in decimal.
    static std::string toText(const Value& value);

    // The same keys with the same values of the same kinds.
    bool operator==(const MemoryStore& other) const { return values_ == other.values_; }

private:
    // Nothing to make durable: memory is all there is.
    void commit() override {}

    std::map<std::string, Value, std::less<>> values_;
};

}  // namespace runtime
