// The JSON text side of host/json_record.h: nlohmann's parser and serializer, compiled here
// once instead of in every file that encodes a record.
#include "host/json_record.h"

namespace host::json_detail {

namespace {

// Builds the JSON value in one pass, keeping the first value of a member named twice (see
// parseFirstWins). (nlohmann's callback parser could skip the repeat too, but it rescans the enclosing container at
// the end of every object, which makes a long list of records quadratic.)
struct FirstWinsBuilder : nlohmann::json_sax<Json> {
    Json& root;
    std::vector<std::string>& duplicates;
    // The later values of a repeated top-level member whose value is a single one (not an
    // object or a list), by member name.
    std::vector<std::pair<std::string, Json>>& repeats;
    std::vector<Json*> open;  // the containers being filled, innermost last
    Json* slot = nullptr;     // in an object, the member the next value fills
    int skipping = 0;         // > 0 while inside a repeated member's value: its depth + 1
    std::string capture;      // the repeated top-level member being skipped, if any
    std::string pendingKey;   // a top-level member named but not yet given a value
    std::size_t errorAt = 0;  // where the text went wrong, when it did

    FirstWinsBuilder(Json& r, std::vector<std::string>& d,
                     std::vector<std::pair<std::string, Json>>& rep)
        : root(r), duplicates(d), repeats(rep) {}

    // After a fault: a member named just before it has no value, so it is not there at all.
    void dropPending() {
        if (!pendingKey.empty() && root.is_object()) root.erase(pendingKey);
        pendingKey.clear();
    }

    // Where the next value goes; null while a repeat is skipped.
    Json* place(Json value) {
        if (open.empty()) {
            root = std::move(value);
            return &root;
        }
        Json& top = *open.back();
        if (top.is_array()) {
            top.push_back(std::move(value));
            return &top.back();
        }
        *slot = std::move(value);
        return slot;
    }
    bool scalar(Json value) {
        if (skipping > 0) {
            if (skipping == 1) {
                skipping = 0;
                if (!capture.empty() && repeats.size() < 20)
                    repeats.emplace_back(std::move(capture), std::move(value));
                capture.clear();
            }
            return true;
        }
        if (open.size() == 1) pendingKey.clear();
        place(std::move(value));
        return true;
    }
    bool enter(Json value) {
        if (skipping > 0) {
            ++skipping;
            capture.clear();
            return true;
        }
        if (open.size() == 1) pendingKey.clear();
        open.push_back(place(std::move(value)));
        return true;
    }
    bool leave() {
        if (skipping > 0) {
            if (--skipping == 1) skipping = 0;
            return true;
        }
        open.pop_back();
        return true;
    }

    bool null() override { return scalar(nullptr); }
    bool boolean(bool v) override { return scalar(v); }
    bool number_integer(number_integer_t v) override { return scalar(v); }
    bool number_unsigned(number_unsigned_t v) override { return scalar(v); }
    bool number_float(number_float_t v, const string_t&) override { return scalar(v); }
    bool string(string_t& v) override { return scalar(std::move(v)); }
    bool binary(binary_t&) override { return scalar(nullptr); }  // JSON text has none
    bool start_object(std::size_t) override { return enter(Json::object()); }
    bool end_object() override { return leave(); }
    bool start_array(std::size_t) override { return enter(Json::array()); }
    bool end_array() override { return leave(); }
    bool key(string_t& name) override {
        if (skipping > 0) return true;
        // One search of the object both finds a repeat and makes the new member.
        auto [it, added] = open.back()->get_ref<Json::object_t&>().emplace(name, nullptr);
        if (!added) {
            if (duplicates.size() < 20)
                duplicates.push_back("member \"" + name.substr(0, 40) + "\"" +
                                     (open.size() > 1 ? " (nested)" : "") +
                                     " appears more than once; the first is read");
            skipping = 1;
            if (open.size() == 1) capture = name;
            return true;
        }
        slot = &it->second;
        if (open.size() == 1) pendingKey = name;
        return true;
    }
    bool parse_error(std::size_t position, const std::string&,
                     const nlohmann::detail::exception&) override {
        errorAt = position;
        return false;
    }
};

}  // namespace

std::string compactText(const Json& j) {
    return j.dump(-1, ' ', false, Json::error_handler_t::replace);
}

std::string shownValue(const Json& j) {
    constexpr std::size_t kShown = 60;
    std::string text = compactText(j);
    if (text.size() > kShown) text = text.substr(0, kShown) + "...";
    return text;
}

std::string itemPath(std::size_t index, const std::string& inner) {
    // Built by append: `"[" + ...` trips GCC 12's -Wrestrict at -O3 (a false alarm).
    std::string path = "[";
    path += std::to_string(index);
    path += ']';
    if (!inner.empty() && inner[0] != '[') path += '.';
    path += inner;
    return path;
}

bool parseText(std::string_view text, Json& out) {
    out = Json::parse(text.begin(), text.end(), nullptr, false);
    return !out.is_discarded();
}

bool parseFirstWins(std::string_view text, Json& out, std::vector<std::string>& duplicates,
                    std::vector<std::pair<std::string, Json>>& repeats, std::size_t& errorAt) {
    FirstWinsBuilder builder(out, duplicates, repeats);
    if (Json::sax_parse(text.begin(), text.end(), &builder)) return true;
    builder.dropPending();
    errorAt = builder.errorAt;
    return false;
}

}  // namespace host::json_detail
