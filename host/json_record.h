// JSON encoding of plain records. A record lists its fields once, in declaration order, in
// a static `fields` function used for both directions:
//
//   struct FloorInfo {
//       std::string floorType;
//       float x = 0;
//       template <class Self, class Visit> static void fields(Self& s, Visit& v) {
//           v("floorType", s.floorType);
//           v("x", s.x);
//       }
//   };
//
// The text is one compact JSON object, members in field order; nested records are objects,
// lists are arrays; floats are written so that they read back bit-identical. Decoding makes
// a fresh record (defaults first) and fills the members it finds; empty text is no record.
//
// JSON has no NaN or infinity, so those floats are written as the strings "NaN", "Infinity"
// and "-Infinity" and read back as such (a NaN's payload bits are not kept). A text that is
// not valid UTF-8 is written with each bad byte replaced by U+FFFD rather than failing.
// Decoding rejects a member of the wrong kind, an integer outside its field's range and a
// number too large for a float; the error names the member.
//
// fromJsonChecked is the forgiving decoder for stored records, member by member:
//   - a value of another kind that still reads as what the field means is taken: "3", 3.0
//     and "3e0" for the integer 3, "true" or 1 for true, "2.5" for the float 2.5;
//   - an integer outside its field's range takes the nearest limit;
//   - a member that is missing, or whose value means nothing for its field, takes its
//     default (and is named in `reading.defaulted`, for the record's own repair rules);
//   - a member named twice keeps its first value (the later top-level ones are kept in
//     `reading.repeats`, for rules that must not charge or pay twice);
//   - a top-level text member holding bytes that are not UTF-8 takes its default alone;
//   - a text that goes wrong part way (cut short, a stray byte) keeps the members read
//     before the fault; a text cut by a NUL byte is read up to it.
// Every such change is reported as one line, so that the caller can log it, keep the
// original aside and store the mended record.
#pragma once

#include "host/number_text.h"

#include <nlohmann/json.hpp>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_set>
#include <vector>

namespace host {

namespace json_detail {

using Json = nlohmann::ordered_json;

template <class T, class = void>
struct IsRecord : std::false_type {};
struct NullVisit {
    template <class V>
    void operator()(const char*, V&) {}
};
template <class T>
struct IsRecord<T, std::void_t<decltype(T::fields(std::declval<T&>(), std::declval<NullVisit&>()))>>
    : std::true_type {};

template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {};

// The double whose shortest text reads back to exactly `f` when narrowed again.
inline double floatToJsonNumber(float f) {
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf - 1, f);
    *res.ptr = '\0';
    const double d = std::strtod(buf, nullptr);
    return static_cast<float>(d) == f ? d : static_cast<double>(f);
}

// Non-finite numbers as JSON strings; finite ones as numbers.
inline Json nonFiniteToJson(double d) {
    if (std::isnan(d)) return Json("NaN");
    return Json(d > 0 ? "Infinity" : "-Infinity");
}
inline bool nonFiniteFromJson(const Json& j, double& out) {
    if (!j.is_string()) return false;
    const auto& s = j.get_ref<const std::string&>();
    if (s == "NaN")
        out = std::numeric_limits<double>::quiet_NaN();
    else if (s == "Infinity")
        out = std::numeric_limits<double>::infinity();
    else if (s == "-Infinity")
        out = -std::numeric_limits<double>::infinity();
    else
        return false;
    return true;
}

template <class T>
Json encode(const T& value);

struct Writer {
    Json& out;
    template <class V>
    void operator()(const char* name, const V& value) {
        out[name] = encode(value);
    }
};

template <class T>
Json encode(const T& value) {
    if constexpr (std::is_same_v<T, bool>) {
        return Json(value);
    } else if constexpr (std::is_same_v<T, float>) {
        if (!std::isfinite(value)) return nonFiniteToJson(value);
        return Json(floatToJsonNumber(value));
    } else if constexpr (std::is_integral_v<T> && std::is_signed_v<T>) {
        return Json(static_cast<std::int64_t>(value));
    } else if constexpr (std::is_integral_v<T>) {
        return Json(static_cast<std::uint64_t>(value));
    } else if constexpr (std::is_same_v<T, double>) {
        if (!std::isfinite(value)) return nonFiniteToJson(value);
        return Json(value);
    } else if constexpr (std::is_same_v<T, std::string>) {
        return Json(value);
    } else if constexpr (IsVector<T>::value) {
        Json arr = Json::array();
        for (const auto& e : value) arr.push_back(encode(e));
        return arr;
    } else {
        static_assert(IsRecord<T>::value, "field type is not serialisable");
        Json obj = Json::object();
        Writer w{obj};
        T::fields(value, w);
        return obj;
    }
}

// The path of the failing member `inner` of a list's item `index` ("[2].name", "[2][0]").
std::string itemPath(std::size_t index, const std::string& inner);

// Fills `out` from `j` when the JSON value has the right kind; leaves it untouched otherwise.
// On failure `where` receives the path of the offending member below `j` ("pos.x",
// "items[2].name"), empty when `j` itself is of the wrong kind.
template <class T>
bool decode(const Json& j, T& out, std::string& where);

struct Reader {
    const Json& in;
    bool ok = true;
    std::string where;  // the first member that failed
    template <class V>
    void operator()(const char* name, V& value) {
        auto it = in.find(name);
        if (it == in.end()) return;  // missing members keep their defaults
        std::string inner;
        if (!decode(*it, value, inner) && ok) {
            ok = false;
            where = inner.empty() ? name : inner[0] == '[' ? name + inner : name + ("." + inner);
        }
    }
};

// The number as a double, or false when it is none.
inline bool numberFromJson(const Json& j, double& out) {
    if (j.is_number()) {
        out = j.get<double>();
        return true;
    }
    return nonFiniteFromJson(j, out);
}

template <class T>
bool decode(const Json& j, T& out, std::string& where) {
    if constexpr (std::is_same_v<T, bool>) {
        if (!j.is_boolean()) return false;
        out = j.get<bool>();
    } else if constexpr (std::is_same_v<T, float>) {
        double d = 0;
        if (!numberFromJson(j, d)) return false;
        // From here up the double rounds to infinity: not a float that was ever written.
        if (std::isfinite(d) && std::fabs(d) >= 0x1.ffffffp127) return false;
        out = static_cast<float>(d);
    } else if constexpr (std::is_integral_v<T>) {
        if (j.is_number_unsigned()) {
            // A large unsigned number must not wrap into a negative signed one.
            const auto v = j.get<std::uint64_t>();
            if (v > static_cast<std::uint64_t>(std::numeric_limits<T>::max())) return false;
            out = static_cast<T>(v);
        } else {
            if (!j.is_number_integer()) return false;
            const auto v = j.get<std::int64_t>();
            if (std::is_unsigned_v<T> && v < 0) return false;
            if constexpr (std::is_signed_v<T>)
                if (v < std::numeric_limits<T>::min() || v > std::numeric_limits<T>::max())
                    return false;
            out = static_cast<T>(v);
        }
    } else if constexpr (std::is_same_v<T, double>) {
        double d = 0;
        if (!numberFromJson(j, d)) return false;
        out = d;
    } else if constexpr (std::is_same_v<T, std::string>) {
        if (!j.is_string()) return false;
        out = j.get<std::string>();
    } else if constexpr (IsVector<T>::value) {
        if (!j.is_array()) return false;
        T list;
        for (const auto& e : j) {
            typename T::value_type item{};
            std::string inner;
            if (!decode(e, item, inner)) {
                where = itemPath(list.size(), inner);
                return false;
            }
            list.push_back(std::move(item));
        }
        out = std::move(list);
    } else {
        static_assert(IsRecord<T>::value, "field type is not serialisable");
        if (!j.is_object()) return false;
        Reader r{j};
        T::fields(out, r);
        where = r.where;
        return r.ok;
    }
    return true;
}

// nlohmann's parser and serializer, compiled once (runtime/json/json_text.cpp) rather than
// in every file that encodes a record.

// Compact text of the value; bytes that are not UTF-8 are written as U+FFFD.
std::string compactText(const Json& j);

// A member's value as it stood, shortened for a log line.
std::string shownValue(const Json& j);

// The JSON value of the text; false (and `out` left discarded) when it is not valid JSON.
bool parseText(std::string_view text, Json& out);

// Builds the JSON value in one pass, as nlohmann's own parser would, except that a member
// named twice in one object keeps its first value (the repeat is skipped and reported in
// `duplicates`; the later values of a repeated top-level member whose value is a single one,
// not an object or a list, go to `repeats` by member name). Returns false when the text goes
// wrong part way: `out` then holds what was read before the fault, without a member named
// just before it, and `errorAt` says where.
bool parseFirstWins(std::string_view text, Json& out, std::vector<std::string>& duplicates,
                    std::vector<std::pair<std::string, Json>>& repeats, std::size_t& errorAt);

// How a value of another kind than its field's was read.
enum class Reading { No, AsMeant, NearestLimit };

// Reads a value that the strict decode refused but that still stands for a value of the
// field: a whole number written as a real or a text, a flag written as 0/1 or as text, a
// number written as text; an integer past the field's range gives the nearest limit.
template <class V>
Reading readAsMeant(const Json& j, V& out) {
    if constexpr (std::is_same_v<V, bool>) {
        std::optional<std::int64_t> v;
        if (j.is_number_float()) {
            v = wholeNumberOf(j.get<double>());
        } else if (j.is_number_unsigned()) {
            if (j.get<std::uint64_t>() <= 1) v = static_cast<std::int64_t>(j.get<std::uint64_t>());
        } else if (j.is_number_integer()) {
            v = j.get<std::int64_t>();
        } else if (j.is_string()) {
            const std::string_view t = trimmedText(j.get_ref<const std::string&>());
            if (t == "true") v = 1;
            if (t == "false") v = 0;
            if (!v) v = readsAsInteger(t);
        }
        if (!v || (*v != 0 && *v != 1)) return Reading::No;
        out = *v == 1;
        return Reading::AsMeant;
    } else if constexpr (std::is_integral_v<V>) {
        std::optional<std::int64_t> v;
        if (j.is_number_unsigned()) {
            const auto u = j.get<std::uint64_t>();
            v = u > static_cast<std::uint64_t>(INT64_MAX) ? INT64_MAX
                                                          : static_cast<std::int64_t>(u);
        } else if (j.is_number_integer()) {
            v = j.get<std::int64_t>();
        } else if (j.is_number_float()) {
            const double d = j.get<double>();
            v = wholeNumberOf(d);
            if (!v && std::isfinite(d) && d == std::trunc(d)) v = d < 0 ? INT64_MIN : INT64_MAX;
        } else if (j.is_string()) {
            v = readsAsInteger(j.get_ref<const std::string&>());
        }
        if (!v) return Reading::No;
        using L = std::numeric_limits<V>;
        bool inRange = true;
        if (*v < 0 && (std::is_unsigned_v<V> || *v < static_cast<std::int64_t>(L::min()))) {
            out = L::min();
            inRange = false;
        } else if (*v > 0 &&
                   static_cast<std::uint64_t>(*v) > static_cast<std::uint64_t>(L::max())) {
            out = L::max();
            inRange = false;
        } else {
            out = static_cast<V>(*v);
        }
        return inRange ? Reading::AsMeant : Reading::NearestLimit;
    } else if constexpr (std::is_floating_point_v<V>) {
        if (!j.is_string()) return Reading::No;
        const std::optional<double> d = readsAsNumber(j.get_ref<const std::string&>());
        if (!d) return Reading::No;
        if (std::is_same_v<V, float> && std::fabs(*d) >= 0x1.ffffffp127) return Reading::No;
        out = static_cast<V>(*d);
        return Reading::AsMeant;
    } else {
        return Reading::No;
    }
}

// Fills the top-level members of a record one by one, collecting a line per change.
struct CheckedReader {
    const Json& in;
    std::vector<std::string>& problems;
    std::vector<std::string>& defaulted;
    bool badUtf8 = false;  // the text held bytes that are not UTF-8 (now U+FFFD)
    std::unordered_set<std::string> seen;
    template <class V>
    void operator()(const char* name, V& value) {
        seen.insert(name);
        auto it = in.find(name);
        if (it == in.end()) {
            problems.push_back(std::string("member \"") + name +
                               "\" is missing; it takes its default");
            defaulted.push_back(name);
            return;
        }
        if constexpr (std::is_same_v<V, std::string>) {
            if (badUtf8 && it->is_string() &&
                it->template get_ref<const std::string&>().find(kReplacementCharacter) !=
                    std::string::npos) {
                problems.push_back(std::string("member \"") + name +
                                   "\" holds text that is not valid UTF-8; it takes its default");
                defaulted.push_back(name);
                return;
            }
        }
        // Into a copy: a nested record that fails part way must not leave half its members.
        V read = value;
        std::string inner;
        if (decode(*it, read, inner)) {
            value = std::move(read);
            return;
        }
        switch (readAsMeant(*it, value)) {
            case Reading::AsMeant:
                problems.push_back(std::string("member \"") + name + "\" holds " + shownValue(*it) +
                                   ", read as " + shownValue(encode(value)));
                return;
            case Reading::NearestLimit:
                problems.push_back(std::string("member \"") + name + "\" holds " + shownValue(*it) +
                                   ", outside its range; read as " + shownValue(encode(value)));
                return;
            case Reading::No: break;
        }
        problems.push_back(std::string("member \"") + name + "\" holds " + shownValue(*it) +
                           ", which it cannot (" + (inner.empty() ? "wrong type" : inner) +
                           "); it takes its default");
        defaulted.push_back(name);
    }
};

}  // namespace json_detail

// Compact JSON text of a record.
template <class T>
std::string toJson(const T& record) {
    return json_detail::compactText(json_detail::encode(record));
}

// Result of decoding: a record, or none with the reason (empty text gives none, no error).
template <class T>
struct Decoded {
    std::optional<T> record;
    std::string error;  // empty when the text was empty or decoded cleanly
};

template <class T>
Decoded<T> fromJson(std::string_view text) {
    Decoded<T> out;
    if (text.empty()) return out;
    json_detail::Json j;
    if (!json_detail::parseText(text, j)) {
        out.error = "not valid JSON";
        return out;
    }
    T record{};
    std::string where;
    if (!json_detail::decode(j, record, where)) {
        out.error = where.empty() ? "not a JSON object"
                                  : "member \"" + where + "\" has the wrong type or range";
        return out;
    }
    out.record = std::move(record);
    return out;
}

// What the forgiving decode saw beside the record, for a record's own repair rules.
struct RecordReading {
    std::vector<std::string> defaulted;  // members that took their default (missing or unusable)
    // The later values of top-level members named more than once (the record holds the first).
    std::vector<std::pair<std::string, json_detail::Json>> repeats;

    bool tookDefault(std::string_view name) const {
        for (const std::string& d : defaulted)
            if (d == name) return true;
        return false;
    }
    // The later values of a repeated member that read as a V (strictly or as meant).
    template <class V>
    std::vector<V> laterValues(std::string_view name) const {
        std::vector<V> out;
        for (const auto& [member, json] : repeats) {
            if (member != name) continue;
            V v{};
            std::string where;
            if (json_detail::decode(json, v, where) ||
                json_detail::readAsMeant(json, v) != json_detail::Reading::No)
                out.push_back(v);
        }
        return out;
    }
};

// Result of the forgiving decode: a record unless the text holds no JSON object with at
// least one member read, and one line per member that was not taken as it stood.
template <class T>
struct CheckedDecode {
    std::optional<T> record;
    std::vector<std::string> problems;
    RecordReading reading;
    std::string error;  // why there is no record (empty text gives none, no error)
};

template <class T>
CheckedDecode<T> fromJsonChecked(std::string_view text) {
    using json_detail::Json;
    CheckedDecode<T> out;
    if (text.empty()) return out;
    if (const auto nul = text.find('\0'); nul != std::string_view::npos) {
        out.problems.push_back("the text holds a NUL byte; what follows it (" +
                               std::to_string(text.size() - nul) + " bytes) is ignored");
        text = text.substr(0, nul);
    }
    std::size_t badBytes = 0;
    const std::optional<std::string> repaired = repairedUtf8(text, &badBytes);
    if (repaired) {
        out.problems.push_back("the text holds " + std::to_string(badBytes) +
                               (badBytes == 1 ? " byte that is" : " bytes that are") +
                               " not valid UTF-8");
        text = *repaired;
    }
    std::vector<std::string> duplicates;
    Json j;
    std::size_t errorAt = 0;
    if (!json_detail::parseFirstWins(text, j, duplicates, out.reading.repeats, errorAt)) {
        // What was read before the fault is kept, if it is the start of a record.
        if (!j.is_object() || j.empty()) {
            out.error = text.empty() ? "no text before the NUL byte" : "not valid JSON";
            return out;
        }
        out.problems.push_back("the text is not valid JSON from byte " +
                               std::to_string(errorAt) + " on; the members before it are read");
    }
    if (!j.is_object()) {
        out.error = "not a JSON object";
        return out;
    }
    out.problems.insert(out.problems.end(), duplicates.begin(), duplicates.end());
    T record{};
    json_detail::CheckedReader reader{
        j, out.problems, out.reading.defaulted, repaired.has_value(), {}};
    T::fields(record, reader);
    for (const auto& [name, value] : j.items())
        if (reader.seen.count(name) == 0)
            out.problems.push_back("member \"" + name + "\" is not a field; it is dropped");
    out.record = std::move(record);
    return out;
}

}  // namespace host
