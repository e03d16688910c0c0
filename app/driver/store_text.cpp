#include "app/driver/store_text.h"

#include "app/driver/script.h"

#include <algorithm>
#include <ostream>

namespace app {

std::optional<std::string> storedText(const host::Store& store, std::string_view key) {
    if (!store.hasKey(key)) return std::nullopt;
    const auto entries = store.entries();
    const auto it = std::lower_bound(entries.begin(), entries.end(), key,
                                     [](const auto& e, std::string_view k) { return e.first < k; });
    if (it == entries.end() || it->first != key) return std::nullopt;
    return it->second;
}

void writeStoreDump(const host::Store& store, std::ostream& out) {
    auto entries = store.entries();
    // The interface promises sorted entries; sorting again costs little and keeps the
    // output stable whatever store is behind it.
    std::sort(entries.begin(), entries.end());
    // A line an entry whatever a value holds: line breaks and backslashes written as print
    // writes them.
    for (const auto& [key, value] : entries)
        out << escapeForPrint(key) << '\t' << escapeForPrint(value) << '\n';
}

}  // namespace app
