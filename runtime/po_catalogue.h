// A translation catalogue read from a gettext .po file: the entries' msgid, msgid_plural and
// msgstr / msgstr[N], escapes, continued lines, the header's Plural-Forms rule, and the
// "fuzzy" flag (a fuzzy entry is not used, as gettext's own tools do).
//
// A catalogue never shows a broken translation: an entry that does not parse, a translation
// left empty, or one whose placeholders differ from the English text's (another count of
// numbers, %s where %d stood) is dropped with one log line naming the file's line, and the
// English text shows for it. Lookups are a binary search over the entries and never allocate.
#pragma once

#include "host/log.h"
#include "host/texts.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace runtime {

// A Plural-Forms rule ("nplurals=2; plural=(n != 1);"), compiled once, evaluated per lookup.
class PluralRule {
public:
    // The rule of English and of a catalogue without one.
    PluralRule();
    // Null when the text does not parse.
    static std::unique_ptr<PluralRule> parse(std::string_view header, std::string& error);
    int count() const { return count_; }
    // The form for `n`, within 0..count()-1 (a rule that points past its forms gives 0).
    int formFor(std::int64_t n) const;
    ~PluralRule();

    struct Node {
        enum class Kind { Number, N, Not, Binary, Choice } kind = Kind::Number;
        std::int64_t value = 0;
        std::string_view op;  // of a binary node: "||", "==", "%", ...
        int a = -1, b = -1, c = -1;
    };

private:
    int count_ = 2;
    std::vector<Node> nodes_;  // the expression, root last
};

class PoCatalogue final : public host::Texts {
public:
    PoCatalogue(std::string language, std::string_view poText, std::string_view fileName,
                host::Log* log);
    ~PoCatalogue() override;

    std::string_view language() const override { return language_; }
    std::string_view text(std::string_view english) const override;
    std::string_view plural(std::string_view english, std::string_view englishPlural,
                            std::int64_t n) const override;

    // Entries kept (translated and usable) and dropped at load.
    std::size_t size() const { return entries_.size(); }
    std::size_t dropped() const { return dropped_; }

    struct Entry {
        std::string id, idPlural;
        std::vector<std::string> forms;
    };

private:
    const Entry* find(std::string_view id) const;

    std::string language_;
    std::vector<Entry> entries_;  // sorted by id
    std::unique_ptr<PluralRule> rule_;
    std::size_t dropped_ = 0;
};

// Whether a translation's placeholders match its English text's: the same arguments with
// the same conversions (%d, %s, or positional %N$d / %N$s), and as many stray percent signs.
bool placeholdersMatch(std::string_view english, std::string_view translated);

}  // namespace runtime
