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
#pragma once

#include <nlohmann/json.hpp>

#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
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
        return Json(floatToJsonNumber(value));
    } else if constexpr (std::is_integral_v<T>) {
        return Json(static_cast<std::int64_t>(value));
    } else if constexpr (std::is_same_v<T, double>) {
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

// Fills `out` from `j` when the JSON value has the right kind; leaves it untouched otherwise.
template <class T>
bool decode(const Json& j, T& out);

struct Reader {
    const Json& in;
    bool ok = true;
    template <class V>
    void operator()(const char* name, V& value) {
        auto it = in.find(name);
        if (it == in.end()) return;  // missing members keep their defaults
        if (!decode(*it, value)) ok = false;
    }
};

template <class T>
bool decode(const Json& j, T& out) {
    if constexpr (std::is_same_v<T, bool>) {
        if (!j.is_boolean()) return false;
        out = j.get<bool>();
    } else if constexpr (std::is_same_v<T, float>) {
        if (!j.is_number()) return false;
        out = static_cast<float>(j.get<double>());
    } else if constexpr (std::is_integral_v<T>) {
        if (!j.is_number_integer()) return false;
        const auto v = j.get<std::int64_t>();
        if (v < std::numeric_limits<T>::min() || v > std::numeric_limits<T>::max()) return false;
        out = static_cast<T>(v);
    } else if constexpr (std::is_same_v<T, double>) {
        if (!j.is_number()) return false;
        out = j.get<double>();
    } else if constexpr (std::is_same_v<T, std::string>) {
        if (!j.is_string()) return false;
        out = j.get<std::string>();
    } else if constexpr (IsVector<T>::value) {
        if (!j.is_array()) return false;
        T list;
        for (const auto& e : j) {
            typename T::value_type item{};
            if (!decode(e, item)) return false;
            list.push_back(std::move(item));
        }
        out = std::move(list);
    } else {
        static_assert(IsRecord<T>::value, "field type is not serialisable");
        if (!j.is_object()) return false;
        Reader r{j};
        T::fields(out, r);
        return r.ok;
    }
    return true;
}

}  // namespace json_detail

// Compact JSON text of a record.
template <class T>
std::string toJson(const T& record) {
    return json_detail::encode(record).dump();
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
    json_detail::Json j = json_detail::Json::parse(text.begin(), text.end(), nullptr, false);
    if (j.is_discarded()) {
        out.error = "not valid JSON";
        return out;
    }
    T record{};
    if (!json_detail::decode(j, record)) {
        out.error = "a member has the wrong type";
        return out;
    }
    out.record = std::move(record);
    return out;
}

}  // namespace host
