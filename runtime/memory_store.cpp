#include "runtime/memory_store.h"

namespace runtime {

bool MemoryStore::hasKey(std::string_view key) const { return find(key) != nullptr; }

std::string MemoryStore::getString(std::string_view key) const {
    const Value* v = find(key);
    if (const auto* s = v ? std::get_if<std::string>(v) : nullptr) return *s;
    return {};
}

void MemoryStore::setString(std::string_view key, std::string_view value) {
    set(key, std::string(value));
}

std::int32_t MemoryStore::getInt(std::string_view key, std::int32_t fallback) const {
    const Value* v = find(key);
    if (const auto* i = v ? std::get_if<std::int32_t>(v) : nullptr) return *i;
    return fallback;
}

void MemoryStore::setInt(std::string_view key, std::int32_t value) { set(key, value); }

void MemoryStore::removeKey(std::string_view key) {
    if (auto it = values_.find(key); it != values_.end()) values_.erase(it);
}

std::vector<std::pair<std::string, std::string>> MemoryStore::entries() const {
    std::vector<std::pair<std::string, std::string>> out;
    out.reserve(values_.size());
    for (const auto& [key, value] : values_) out.emplace_back(key, toText(value));
    return out;
}

const MemoryStore::Value* MemoryStore::find(std::string_view key) const {
    auto it = values_.find(key);
    return it == values_.end() ? nullptr : &it->second;
}

void MemoryStore::set(std::string_view key, Value value) {
    auto it = values_.find(key);
    if (it == values_.end())
        values_.emplace(std::string(key), std::move(value));
    else
        it->second = std::move(value);
}

std::optional<std::string> MemoryStore::textOf(std::string_view key) const {
    const Value* v = find(key);
    if (!v) return std::nullopt;
    return toText(*v);
}

std::string MemoryStore::toText(const Value& value) {
    if (const auto* i = std::get_if<std::int32_t>(&value)) return std::to_string(*i);
    return std::get<std::string>(value);
}

}  // namespace runtime
