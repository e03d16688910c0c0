// Kept aside: a stored value the game cannot use is never thrown away. Its original text is
// copied under a key of its own, "<key>.unreadable-<yyyyMMdd-HHmmss>-n<sequence>", which the
// game never reads and `zigroll store dump` lists; then the key itself may be repaired or
// replaced.
//
// The sequence is the save's own count of copies (the integer entry "keptAsideSequence"),
// so copies are ordered by when this save wrote them, whatever the clock read at the time;
// the time in the key is for the reader only. Only the newest kKeptAsidePerKey copies of
// one key are kept, the oldest going first (with a log line), so a value that is damaged
// again and again cannot fill the save. A key that merely looks like a copy (planted by
// hand, or made by an older build without a sequence, or numbered past the count) is no
// copy of ours: it is never counted, so it cannot crowd real copies out, and never removed.
#pragma once

#include "host/clock.h"
#include "host/log.h"
#include "host/store.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace host {

inline constexpr std::size_t kKeptAsidePerKey = 5;
inline constexpr std::string_view kKeptAsideMark = ".unreadable-";
// The last sequence number given to a kept-aside copy in this save.
inline constexpr std::string_view kKeptAsideSequenceKey = "keptAsideSequence";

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

// The sequence number of a copy of ours of the key whose copies start with `prefix`: the
// key is exactly prefix + "yyyyMMdd-HHmmss-n" + a number from 1 to `last` with no leading
// zero. None for anything else.
inline std::optional<int> keptAsideSequenceOf(std::string_view key, std::string_view prefix,
                                              int last) {
    if (key.size() <= prefix.size() || key.substr(0, prefix.size()) != prefix) return std::nullopt;
    std::string_view rest = key.substr(prefix.size());
    constexpr std::size_t kStamp = 15;  // yyyyMMdd-HHmmss
    if (rest.size() < kStamp + 3 || rest.substr(kStamp, 2) != "-n") return std::nullopt;
    for (std::size_t i = 0; i < kStamp; ++i)
        if (i == 8 ? rest[i] != '-' : (rest[i] < '0' || rest[i] > '9')) return std::nullopt;
    const std::string_view digits = rest.substr(kStamp + 2);
    if (digits.front() < '1' || digits.front() > '9') return std::nullopt;
    int n = 0;
    const auto r = std::from_chars(digits.data(), digits.data() + digits.size(), n);
    if (r.ec != std::errc{} || r.ptr != digits.data() + digits.size()) return std::nullopt;
    if (n > last) return std::nullopt;
    return n;
}

// Copies `text` (the value as it stood under `key`) aside and returns the new key. The
// caller saves; the copy, the sequence and the repair of `key` belong in the same save.
inline std::string keepAside(Store& store, std::string_view key, std::string_view text,
                             const DateTime& now, Log* log = nullptr) {
    const std::string prefix = std::string(key) + std::string(kKeptAsideMark);
    // A count that is missing or damaged (a text, below zero) starts again from 0: copies
    // numbered past it are then left alone until the count passes them, which a planted key
    // can never turn into the removal of a real copy.
    std::int32_t last = store.getInt(kKeptAsideSequenceKey, -1);
    if (last < 0 || store.getInt(kKeptAsideSequenceKey, 0) != last) last = 0;
    const std::int32_t sequence = last == INT_MAX ? INT_MAX : last + 1;
    store.setInt(kKeptAsideSequenceKey, sequence);

    const std::string base = prefix + keptAsideStamp(now) + "-n" + std::to_string(sequence);
    std::string aside = base;
    // Only a count stuck at the top of its range can meet a key it gave before.
    for (int n = 2; store.hasKey(aside); ++n) aside = base + "-" + std::to_string(n);
    store.setString(aside, text);

    std::vector<std::pair<int, std::string>> copies;
    for (const auto& [k, v] : store.entries())
        if (const std::optional<int> n = keptAsideSequenceOf(k, prefix, sequence))
            copies.emplace_back(*n, k);
    std::sort(copies.begin(), copies.end());  // oldest first
    std::size_t left = copies.size();
    for (std::size_t i = 0; i < copies.size() && left > kKeptAsidePerKey; ++i) {
        if (copies[i].second == aside) continue;
        store.removeKey(copies[i].second);
        --left;
        if (log)
            log->warning("dropped the oldest kept-aside copy \"" + copies[i].second +
                         "\" (at most " + std::to_string(kKeptAsidePerKey) + " are kept per key)");
    }
    return aside;
}

}  // namespace host
