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
#include <utility>
#include <vector>

namespace host {

struct Language {
    std::string_view code;  // "en", "de", "es", "pt_BR": po/<code>.po
    std::string_view name;  // in the language itself, as the settings list it
    char decimalPoint;      // what parts a number's whole from its fraction: 16.5, 16,5
};
// The languages the game is shown in, English (the source text) first.
inline constexpr std::array<Language, 4> kLanguages{{
    {"en", "English", '.'},
    {"de", "Deutsch", ','},
    {"es", "Español", ','},
    {"pt_BR", "Português (Brasil)", ','},
}};
inline bool isLanguage(std::string_view code) {
    for (const Language& l : kLanguages)
        if (l.code == code) return true;
    return false;
}

// A number with a fraction as `language` writes it, from its text as the source writes it:
// "16.5" stays in English and reads "16,5" in German; "0:10.97" reads "0:10,97". Every shown
// number with a fraction goes through here (Phrase::Arg::decimal keeps it for the screen).
inline std::string decimalIn(std::string_view language, std::string_view english) {
    char point = '.';
    for (const Language& l : kLanguages)
        if (l.code == language) point = l.decimalPoint;
    std::string out(english);
    for (char& c : out)
        if (c == '.') c = point;
    return out;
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
    // Switches the language of what is looked up from now on; false (and nothing changes)
    // for one the game lacks. The texts on the screen follow through host::useLanguage.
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

// A shown text as the game wrote it: English catalogue entries with their values, one after
// another. A text on the screen keeps the phrase it shows (host::Text::show), so that a
// change of language shows it again from the new catalogue, wherever it was set and
// whatever the scene has done since. A number or a name shows as it stands.
class Phrase {
public:
    // A value for a pattern's placeholder: a number, a text as it stands, or an English text
    // shown in the player's language (Phrase::Arg::english).
    struct Arg {
        Arg(int v) : number(v) {}
        Arg(long v) : number(v) {}
        Arg(long long v) : number(v) {}
        Arg(const char* s) : text(s), isText(true) {}
        Arg(std::string_view s) : text(s), isText(true) {}
        Arg(std::string s) : text(std::move(s)), isText(true) {}
        static Arg english(std::string s) {
            Arg a(std::move(s));
            a.translated = true;
            return a;
        }
        // A number with a fraction, written as the source writes it ("16.5") and shown as
        // the player's language writes it (host::decimalIn).
        static Arg decimal(std::string english) {
            Arg a(std::move(english));
            a.isDecimal = true;
            return a;
        }
        std::int64_t number = 0;
        std::string text;
        bool isText = false;
        bool translated = false;
        bool isDecimal = false;
        bool operator==(const Arg&) const = default;
    };

    Phrase() = default;
    // The catalogue's entry for `english`, its pattern filled with `args`.
    Phrase(std::string english, std::initializer_list<Arg> args = {}) {
        parts_.push_back({std::move(english), {}, 0, Kind::Entry, args});
    }
    Phrase(const char* english, std::initializer_list<Arg> args = {})
        : Phrase(std::string(english), args) {}
    // The form of `english` (one) or `englishPlural` (many) for `n`, pattern filled.
    static Phrase plural(std::string english, std::string englishPlural, std::int64_t n,
                         std::initializer_list<Arg> args) {
        Phrase p;
        p.parts_.push_back(
            {std::move(english), std::move(englishPlural), n, Kind::Plural, args});
        return p;
    }
    // A text that is no catalogue entry (a number, a name, a line break).
    static Phrase asIs(std::string text) {
        Phrase p;
        p.parts_.push_back({std::move(text), {}, 0, Kind::AsIs, {}});
        return p;
    }

    Phrase& operator+=(Phrase next) {
        for (Part& part : next.parts_) parts_.push_back(std::move(part));
        return *this;
    }
    bool empty() const { return parts_.empty(); }
    bool operator==(const Phrase&) const = default;

    // The phrase in the language of `texts`.
    std::string in(const Texts& texts) const {
        std::string out;
        for (const Part& part : parts_) out += part.in(texts);
        return out;
    }

private:
    enum class Kind { Entry, Plural, AsIs };
    struct Part {
        std::string english, englishPlural;
        std::int64_t n = 0;
        Kind kind = Kind::Entry;
        std::vector<Arg> args;
        bool operator==(const Part&) const = default;
        std::string in(const Texts& texts) const;
    };
    std::vector<Part> parts_;
};

inline std::string Phrase::Part::in(const Texts& texts) const {
    if (kind == Kind::AsIs) return english;
    const std::string_view pattern =
        kind == Kind::Plural ? texts.plural(english, englishPlural, n) : texts.text(english);
    // Without values a text shows as the catalogue holds it (a "%" in it is a percent sign).
    if (args.empty()) return std::string(pattern);
    std::vector<std::string> decimals(args.size());
    std::vector<TextArg> shown;
    shown.reserve(args.size());
    for (std::size_t i = 0; i < args.size(); ++i) {
        const Arg& a = args[i];
        if (a.isDecimal) decimals[i] = decimalIn(texts.language(), a.text);
        shown.push_back(!a.isText      ? TextArg(static_cast<long long>(a.number))
                        : a.isDecimal  ? TextArg(std::string_view(decimals[i]))
                        : a.translated ? TextArg(texts.text(a.text))
                                       : TextArg(std::string_view(a.text)));
    }
    return formatText(pattern, shown.data(), shown.size());
}

}  // namespace host
