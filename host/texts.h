// The texts a player reads, in the player's language. English is the source: every shown text
// is looked up by its English form (a gettext msgid) and comes back translated, or as it
// stands when the language has no (usable) translation for it. Texts that carry numbers are
// patterns in C's printf style ("LEVEL %d", "Levels %d-%d of %d"), where a translation may
// place its numbers in another order with "%2$d"; plural forms are chosen by the language's
// own rule.
//
// Lookups never allocate: they return a view of the catalogue's own text. Only formatting a
// pattern makes a new string, as building the text by hand did.
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace host {

struct Language {
    std::string_view code;  // "en", "de", "es", "pt_BR": po/<code>.po
    std::string_view name;  // in the language itself, as the settings list it
};
// The languages the game is shown in, English (the source text) first.
inline constexpr std::array<Language, 4> kLanguages{{
    {"en", "English"},
    {"de", "Deutsch"},
    {"es", "Español"},
    {"pt_BR", "Português (Brasil)"},
}};
inline bool isLanguage(std::string_view code) {
    for (const Language& l : kLanguages)
        if (l.code == code) return true;
    return false;
}

class Texts {
public:
    virtual ~Texts() = default;
    // The language shown ("en", "de", "es", "pt_BR").
    virtual std::string_view language() const = 0;
    // The translation of `english`, or `english` itself.
    virtual std::string_view text(std::string_view english) const = 0;
    // The form of `english` (one) or `englishPlural` (many) for the count `n`.
    virtual std::string_view plural(std::string_view english, std::string_view englishPlural,
                                    std::int64_t n) const = 0;
    // Switches the shown language; false (and nothing changes) for one the game lacks.
    // Texts already on the screen stay as they were: a scene shows the new language once it
    // is built again.
    virtual bool use(std::string_view language) { return language == this->language(); }
};

// The English texts as written: what a world without a catalogue shows.
class SourceTexts final : public Texts {
public:
    std::string_view language() const override { return "en"; }
    std::string_view text(std::string_view english) const override { return english; }
    std::string_view plural(std::string_view english, std::string_view englishPlural,
                            std::int64_t n) const override {
        return n == 1 ? english : englishPlural;
    }
};

// One value for a pattern's placeholder: a number for %d, a text for %s.
struct TextArg {
    TextArg(int v) : number(v) {}
    TextArg(long v) : number(v) {}
    TextArg(long long v) : number(v) {}
    TextArg(const char* s) : text(s), isText(true) {}
    TextArg(std::string_view s) : text(s), isText(true) {}
    TextArg(const std::string& s) : text(s), isText(true) {}
    std::int64_t number = 0;
    std::string_view text;
    bool isText = false;
};

namespace texts_detail {
inline void appendArg(std::string& out, const TextArg& a) {
    if (a.isText)
        out += a.text;
    else
        out += std::to_string(a.number);
}
}  // namespace texts_detail

// Fills a pattern's placeholders: "%d" and "%s" take the arguments in order, "%N$d" and
// "%N$s" the N-th (from 1), "%%" is a percent sign. A placeholder past the arguments, or one
// this formatter does not know, stays as written (a catalogue's loader refuses translations
// whose placeholders differ from the English ones, so this is a programming slip, never a
// wrong number shown).
inline std::string formatText(std::string_view pattern, const TextArg* first, std::size_t count) {
    struct Args {
        const TextArg* first;
        std::size_t n;
        std::size_t size() const { return n; }
        const TextArg* begin() const { return first; }
    } args{first, count};
    std::string out;
    out.reserve(pattern.size() + 8 * args.size());
    std::size_t next = 0;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        const char c = pattern[i];
        if (c != '%' || i + 1 >= pattern.size()) {
            out += c;
            continue;
        }
        if (pattern[i + 1] == '%') {
            out += '%';
            ++i;
            continue;
        }
        std::size_t j = i + 1, index = next;
        bool positional = false;
        if (pattern[j] >= '1' && pattern[j] <= '9') {
            std::size_t n = 0, k = j;
            while (k < pattern.size() && pattern[k] >= '0' && pattern[k] <= '9' && n < 100)
                n = n * 10 + static_cast<std::size_t>(pattern[k++] - '0');
            if (k < pattern.size() && pattern[k] == '$') {
                positional = true;
                index = n - 1;
                j = k + 1;
            }
        }
        if (j < pattern.size() && (pattern[j] == 'd' || pattern[j] == 's') && index < args.size()) {
            texts_detail::appendArg(out, args.begin()[index]);
            if (!positional) ++next;
            i = j;
        } else {
            out += c;
        }
    }
    return out;
}
inline std::string formatText(std::string_view pattern, std::initializer_list<TextArg> args) {
    return formatText(pattern, args.begin(), args.size());
}

// Marks an English text kept in a table or a field for the catalogue's extraction; it is
// translated where it is shown.
constexpr const char* markText(const char* english) { return english; }

// The translated text, pattern filled.
inline std::string tr(const Texts& texts, std::string_view english,
                      std::initializer_list<TextArg> args = {}) {
    const std::string_view t = texts.text(english);
    if (args.size() == 0 && t.find('%') == std::string_view::npos) return std::string(t);
    return formatText(t, args);
}

// The translated plural form for `n`, pattern filled (n is usually one of the arguments).
inline std::string trn(const Texts& texts, std::string_view english,
                       std::string_view englishPlural, std::int64_t n,
                       std::initializer_list<TextArg> args) {
    return formatText(texts.plural(english, englishPlural, n), args);
}

// A text worked out now and shown later, in whichever language is shown then: its English
// pattern (a literal kept with markText) and the values for its placeholders. english() is
// the text as the source reads, in(texts) the translation, both filled.
class Message {
public:
    Message() = default;
    Message(const char* pattern, std::initializer_list<TextArg> args = {}) : pattern_(pattern) {
        for (const TextArg& a : args) args_.push_back({a.number, std::string(a.text), a.isText});
    }
    bool empty() const { return pattern_.empty(); }
    std::string_view pattern() const { return pattern_; }
    std::string in(const Texts& texts) const { return fill(texts.text(pattern_)); }
    std::string english() const { return fill(pattern_); }

private:
    struct Value {
        std::int64_t number = 0;
        std::string text;
        bool isText = false;
    };
    std::string fill(std::string_view pattern) const {
        std::vector<TextArg> args;
        args.reserve(args_.size());
        for (const Value& v : args_) {
            if (v.isText)
                args.emplace_back(std::string_view(v.text));
            else
                args.emplace_back(static_cast<long long>(v.number));
        }
        if (args.empty() && pattern.find('%') == std::string_view::npos)
            return std::string(pattern);
        return formatText(pattern, args.data(), args.size());
    }
    std::string_view pattern_;
    std::vector<Value> args_;
};

}  // namespace host
