// Kept aside: a stored value the game cannot use is never thrown away. Its original text is
// copied under a key of its own, "<key>.unreadable-<yyyyMMdd-HHmmss>", which the game never
// reads and `zigroll store dump` lists; then the key itself may be repaired or replaced.
// Only the newest kKeptAsidePerKey copies of one key are kept, the oldest going first (with
// a log line), so a value that is damaged again and again cannot fill the save.
#pragma once

#include "host/clock.h"
#include "host/log.h"
#include "host/store.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace host {

inline constexpr std::size_t kKeptAsidePerKey = 5;
inline constexpr std::string_view kKeptAsideMark = ".unreadable-";

// "yyyyMMdd-HHmmss" of a moment: the time part of a kept-aside key.
inline std::string keptAsideStamp(const DateTime& t) {
    char buf[80];
    std::snprintf(buf, sizeof buf, "%04d%02d%02d-%02d%02d%02d", t.year(), t.month(), t.day(),
                  t.hour(), t.minute(), t.second());
    return buf;
}

// True for a key that holds a kept-aside copy (the game never reads those).
inline bool isKeptAsideKey(std::string_view key) {
    return key.find(kKeptAsideMark) != std::string_view::npos;
}

// Copies `text` (the value as it stood under `key`) aside and returns the new key. The
// caller saves; the copy and the repair of `key` belong in the same save.
inline std::string keepAside(Store& store, std::string_view key, std::string_view text,
                             const DateTime& now, Log* log = nullptr) {
    const std::string prefix = std::string(key) + std::string(kKeptAsideMark);
    const std::string base = prefix + keptAsideStamp(now);
    std::string aside = base;
    for (int n = 2; store.hasKey(aside); ++n) aside = base + "-" + std::to_string(n);
    store.setString(aside, text);

    std::vector<std::string> copies;
    for (const auto& [k, v] : store.entries())
        if (k.size() > prefix.size() && k.compare(0, prefix.size(), prefix) == 0)
            copies.push_back(k);
    // Stamps sort by time (a "-2" suffix after its own stamp), so this is oldest first.
    std::sort(copies.begin(), copies.end());
    for (std::size_t i = 0; copies.size() - i > kKeptAsidePerKey; ++i) {
        if (copies[i] == aside) continue;
        store.removeKey(copies[i]);
        if (log)
            log->warning("dropped the oldest kept-aside copy \"" + copies[i] + "\" (at most " +
                         std::to_string(kKeptAsidePerKey) + " are kept per key)");
    }
    return aside;
}

}  // namespace host
