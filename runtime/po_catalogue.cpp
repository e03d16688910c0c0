/*
 * Turns the text of a gettext .po file into a sorted table of translations and answers lookups
 * from it, with the English text as the fallback. The constructor does all the work that can fail:
 * it splits the text into raw entries, takes the plural rule from the header, and only then checks
 * each entry against that rule and against the placeholders of its English text. The plural rule
 * is compiled by a recursive-descent parser into a flat node list, which is evaluated for each
 * plural lookup. After construction nothing changes, so lookups only read.
 */
#include "runtime/po_catalogue.h"

#include <algorithm>
#include <charconv>
#include <map>
#include <optional>
#include <utility>

namespace runtime {

// ---------------------------------------------------------------------------------------------
// Plural rules: C's expression syntax over n (?:, ||, &&, ==, !=, <, >, <=, >=, +, -, *, /, %,
// !, parentheses, decimal numbers), as gettext's Plural-Forms header writes it.

namespace {

using Node = PluralRule::Node;

// Each parse method returns the index of the node it built, or nothing on a syntax error. Children
// are added before their parent, so after a successful parse the root is the last node, which is
// where formFor starts evaluating.
class RuleParser {
public:
    RuleParser(std::string_view text, std::vector<Node>& nodes) : s_(text), nodes_(nodes) {}

    // Text left over after a complete expression is an error: "n != 1 )" parses up to the
    // parenthesis and is then refused, while trailing blanks are accepted.
    std::optional<int> parseAll() {
        auto root = choice();
        skip();
        if (!root || pos_ != s_.size()) return std::nullopt;
        return root;
    }

private:
    void skip() {
        while (pos_ < s_.size() && (s_[pos_] == ' ' || s_[pos_] == '\t' || s_[pos_] == '\n'))
            ++pos_;
    }
    // Compares a plain prefix with no word boundary, so callers must try a longer operator before
    // a shorter one that begins it. On a mismatch only blanks have been consumed, so another token
    // can be tried at once.
    bool eat(std::string_view t) {
        skip();
        if (s_.substr(pos_, t.size()) != t) return false;
        pos_ += t.size();
        return true;
    }
    int add(Node n) {
        nodes_.push_back(n);
        return static_cast<int>(nodes_.size()) - 1;
    }
    // Both branches recurse into choice, which makes ?: group to the right. In "n==1 ? 0 : n<5 ? 1
    // : 2" the second ?: is the "no" branch of the first, so n = 3 gives 1 and n = 7 gives 2.
    std::optional<int> choice() {
        auto cond = binary(0);
        if (!cond) return std::nullopt;
        if (!eat("?")) return cond;
        auto yes = choice();
        if (!yes || !eat(":")) return std::nullopt;
        auto no = choice();
        if (!no) return std::nullopt;
        return add({Node::Kind::Choice, 0, {}, *cond, *yes, *no});
    }
    // Binary operators by precedence level, lowest first.
    std::optional<int> binary(int level) {
        // "<=" and ">=" stand before "<" and ">" because eat takes the first prefix that fits:
        // with "<" first, "n<=1" would lose its "<" and then fail on "=1".
        static constexpr std::string_view kLevels[][4] = {
            {"||", "", "", ""}, {"&&", "", "", ""},  {"==", "!=", "", ""},
            {"<=", ">=", "<", ">"}, {"+", "-", "", ""}, {"*", "/", "%", ""}};
        if (level == 6) return unary();
        auto left = binary(level + 1);
        while (left) {
            std::string_view found;
            for (std::string_view op : kLevels[level])
                if (!op.empty() && eat(op)) {
                    // The view points at a literal in kLevels, not into the parsed text. Nodes
                    // therefore stay valid after the header string, a temporary in the catalogue's
                    // constructor, is gone.
                    found = op;
                    break;
                }
            if (found.empty()) break;
            // The right operand is parsed one level tighter and the loop folds to the left, so "10
            // - 4 - 3" becomes (10 - 4) - 3 = 3 and not 10 - (4 - 3) = 9.
            auto right = binary(level + 1);
            if (!right) return std::nullopt;
            left = add({Node::Kind::Binary, 0, found, *left, *right, -1});
        }
        return left;
    }
    std::optional<int> unary() {
        if (eat("!")) {
            auto x = unary();
            if (!x) return std::nullopt;
            return add({Node::Kind::Not, 0, {}, *x, -1, -1});
        }
        if (eat("(")) {
            auto x = choice();
            if (!x || !eat(")")) return std::nullopt;
            return x;
        }
        if (eat("n")) return add({Node::Kind::N});
        skip();
        std::int64_t v = 0;
        const char* first = s_.data() + pos_;
        const auto [end, ec] = std::from_chars(first, s_.data() + s_.size(), v);
        if (ec != std::errc() || end == first) return std::nullopt;
        pos_ += static_cast<std::size_t>(end - first);
        return add({Node::Kind::Number, v});
    }

    std::string_view s_;
    // Owned by the rule being built. A failed parse leaves nodes behind here, which does no harm
    // because PluralRule::parse then discards the whole rule.
    std::vector<Node>& nodes_;
    std::size_t pos_ = 0;
};

// Walks the tree below node `at`. Comparisons and logic yield 0 or 1 as in C, which is why a bare
// condition such as "n != 1" can serve as a form number.
std::int64_t evaluate(const std::vector<Node>& nodes, int at, std::int64_t n) {
    const Node& x = nodes[static_cast<std::size_t>(at)];
    switch (x.kind) {
        case Node::Kind::Number: return x.value;
        case Node::Kind::N: return n;
        case Node::Kind::Not: return !evaluate(nodes, x.a, n);
        case Node::Kind::Choice:
            return evaluate(nodes, x.a, n) ? evaluate(nodes, x.b, n) : evaluate(nodes, x.c, n);
        case Node::Kind::Binary: break;
    }
    const std::int64_t l = evaluate(nodes, x.a, n);
    // || and && return before the right side is evaluated, as in C; the operators below need both
    // values.
    if (x.op == "||") return l || evaluate(nodes, x.b, n);
    if (x.op == "&&") return l && evaluate(nodes, x.b, n);
    const std::int64_t r = evaluate(nodes, x.b, n);
    if (x.op == "==") return l == r;
    if (x.op == "!=") return l != r;
    if (x.op == "<") return l < r;
    if (x.op == ">") return l > r;
    if (x.op == "<=") return l <= r;
    if (x.op == ">=") return l >= r;
    // Sums and products wrap rather than overflow; a division by zero gives 0.
    const auto ul = static_cast<std::uint64_t>(l), ur = static_cast<std::uint64_t>(r);
    if (x.op == "+") return static_cast<std::int64_t>(ul + ur);
    if (x.op == "-") return static_cast<std::int64_t>(ul - ur);
    if (x.op == "*") return static_cast<std::int64_t>(ul * ur);
    // INT64_MIN / -1 does not fit in 64 bits and, like a division by zero, is undefined for both /
    // and %, so it gives 0 too.
    if (r == 0 || (r == -1 && l == INT64_MIN)) return 0;
    return x.op == "/" ? l / r : l % r;
}

}  // namespace

// The nodes spell n != 1: node 2 compares node 0 (n) with node 1 (the number 1). So n = 1 gives
// form 0, and any other n gives form 1.
PluralRule::PluralRule() {
    nodes_ = {{Node::Kind::N}, {Node::Kind::Number, 1}, {Node::Kind::Binary, 0, "!=", 0, 1, -1}};
}

std::unique_ptr<PluralRule> PluralRule::parse(std::string_view header, std::string& error) {
    const auto at = header.find("nplurals");
    // "nplurals" itself contains "plural", so the search for the expression starts after its 8
    // characters.
    const auto pl = header.find("plural", at == std::string_view::npos ? 0 : at + 8);
    if (at == std::string_view::npos || pl == std::string_view::npos) {
        error = "no nplurals and plural";
        return nullptr;
    }
    auto rule = std::make_unique<PluralRule>();
    rule->nodes_.clear();
    std::string_view count = header.substr(at + 8);
    while (!count.empty() && (count.front() == ' ' || count.front() == '=')) count.remove_prefix(1);
    const auto [end, ec] = std::from_chars(count.data(), count.data() + count.size(), rule->count_);
    // The limit of 6 goes with the reader below, which accepts msgstr[0] to msgstr[5].
    if (ec != std::errc() || rule->count_ < 1 || rule->count_ > 6) {
        error = "nplurals is not a count from 1 to 6";
        return nullptr;
    }
    std::string_view expr = header.substr(pl + 6);
    while (!expr.empty() && (expr.front() == ' ' || expr.front() == '=')) expr.remove_prefix(1);
    // The expression ends at the semicolon or at the end of the header line, so the header fields
    // that follow are not parsed as part of it.
    expr = expr.substr(0, expr.find_first_of(";\n"));
    std::optional<int> root;
    // Parser and evaluator both recurse, and each level of nesting costs at least one character,
    // so the length limit also bounds the stack depth.
    if (expr.size() <= 512) root = RuleParser(expr, rule->nodes_).parseAll();
    if (!root) {
        error = "plural rule \"" + std::string(expr.substr(0, 80)) + "\" does not parse";
        return nullptr;
    }
    return rule;
}

PluralRule::~PluralRule() = default;

// A catalogue's rule may compute any number. With 3 forms, a result of 3 or -1 is out of range and
// falls back to form 0.
int PluralRule::formFor(std::int64_t n) const {
    const std::int64_t f = evaluate(nodes_, static_cast<int>(nodes_.size()) - 1, n);
    return f >= 0 && f < count_ ? static_cast<int>(f) : 0;
}

// ---------------------------------------------------------------------------------------------
// Placeholders.

namespace {

struct Placeholders {
    std::map<int, char> args;  // argument index (from 0) -> conversion
    int stray = 0;             // percent signs that are no placeholder
    bool ok = true;            // false: an argument used twice with two conversions, or a mix
};

// Plain placeholders are numbered in order of appearance and positional ones by their own number
// less one, so the two styles compare equal. "%s has %d" and "%2$d for %1$s" both give {0: s, 1:
// d}, which lets a translation reorder its arguments.
Placeholders placeholdersOf(std::string_view s) {
    Placeholders p;
    int next = 0;
    bool sawPositional = false, sawPlain = false;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] != '%') continue;
        // "%%" is an escaped percent sign: both characters are skipped and nothing is counted.
        if (i + 1 < s.size() && s[i + 1] == '%') {
            ++i;
            continue;
        }
        std::size_t j = i + 1;
        int index = -1;
        if (j < s.size() && s[j] >= '1' && s[j] <= '9') {
            // Digits count as an index only when a '$' follows. In "%5d" there is none, so j stays
            // on the 5 and the sign is counted as stray. The v < 100 test stops a long run of
            // digits from overflowing v.
            int v = 0;
            std::size_t k = j;
            while (k < s.size() && s[k] >= '0' && s[k] <= '9' && v < 100) v = v * 10 + (s[k++] - '0');
            if (k < s.size() && s[k] == '$') {
                index = v - 1;
                j = k + 1;
            }
        }
        if (j < s.size() && (s[j] == 'd' || s[j] == 's')) {
            (index >= 0 ? sawPositional : sawPlain) = true;
            if (index < 0) index = next++;
            const auto [it, fresh] = p.args.emplace(index, s[j]);
            // Using an argument twice with the same conversion is fine and leaves one map entry,
            // so a translation may repeat "%1$s".
            if (!fresh && it->second != s[j]) p.ok = false;
            i = j;
        } else {
            ++p.stray;
        }
    }
    // Plain and positional placeholders in one string have no clear numbering between them, so the
    // mix never matches anything.
    if (sawPositional && sawPlain) p.ok = false;
    return p;
}

}  // namespace

bool placeholdersMatch(std::string_view english, std::string_view translated) {
    const Placeholders e = placeholdersOf(english), t = placeholdersOf(translated);
    return e.ok && t.ok && e.args == t.args && e.stray == t.stray;
}

// ---------------------------------------------------------------------------------------------
// The .po reader.

namespace {

// A quoted .po string at the start of `s` (after blanks), unescaped; nothing when malformed.
std::optional<std::string> quoted(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    // The size check keeps a lone quote from passing as both the opening and the closing one.
    if (s.size() < 2 || s.front() != '"' || s.back() != '"') return std::nullopt;
    s = s.substr(1, s.size() - 2);
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size(); ++i) {
        const char c = s[i];
        if (c == '"') return std::nullopt;  // an unescaped quote inside
        if (c != '\\') {
            out += c;
            continue;
        }
        // A backslash as the last inner character means that the closing quote was itself escaped,
        // so the string never ended.
        if (++i >= s.size()) return std::nullopt;
        switch (s[i]) {
            case 'n': out += '\n'; break;
            case 't': out += '\t'; break;
            case 'r': out += '\r'; break;
            case '"': out += '"'; break;
            case '\\': out += '\\'; break;
            case 'a': out += '\a'; break;
            case 'b': out += '\b'; break;
            case 'f': out += '\f'; break;
            case 'v': out += '\v'; break;
            default: {
                if (s[i] < '0' || s[i] > '7') return std::nullopt;
                // Up to three octal digits make one raw byte: "\101" is 1*64 + 0*8 + 1 = 65, 'A'.
                // A UTF-8 character takes several such escapes in a row.
                int v = 0, digits = 0;
                while (i < s.size() && digits < 3 && s[i] >= '0' && s[i] <= '7') {
                    v = v * 8 + (s[i++] - '0');
                    ++digits;
                }
                // The digit loop stops one past the last digit, and the for loop is about to
                // advance again.
                --i;
                out += static_cast<char>(v);
            }
        }
    }
    return out;
}

// One entry as read, before any check against the plural rule. `id` is optional because an empty
// msgid marks the header and must differ from a missing one. `last` points into this same object
// (or at the context text), so it must be reset whenever the entry is moved away.
struct RawEntry {
    int line = 0;
    bool fuzzy = false, hasContext = false, bad = false;
    std::string badWhy;
    std::optional<std::string> id, idPlural;
    std::map<int, std::string> forms;  // msgstr is form 0
    std::string* last = nullptr;       // where a continued line goes
    // A block of nothing but comments counts as empty and is discarded without a warning.
    bool empty() const { return !id && forms.empty() && !hasContext && !bad; }
};

}  // namespace

// Works in passes because entries can be checked only once the header's plural rule is known. A
// bad entry is recorded and reported later, and reading goes on; with a null log the same entries
// are dropped silently.
PoCatalogue::PoCatalogue(std::string language, std::string_view poText, std::string_view fileName,
                         host::Log* log)
    : language_(std::move(language)), rule_(std::make_unique<PluralRule>()) {
    const std::string file(fileName);
    const auto warn = [&](int line, const std::string& why) {
        if (log) log->warning(file + ":" + std::to_string(line) + ": " + why);
    };
    std::vector<RawEntry> raw;
    RawEntry cur;
    // The text of a context is never used, but its continued lines need somewhere to go.
    std::string ctxt;
    // Stores the current entry if it holds anything and starts a fresh one in either case, so a
    // fuzzy flag cannot leak past a blank line into the next entry.
    const auto finish = [&] {
        if (!cur.empty()) raw.push_back(std::move(cur));
        cur = RawEntry{};
        cur.last = nullptr;
    };
    int lineNo = 0;
    std::size_t pos = 0;
    while (pos <= poText.size()) {
        const std::size_t end = std::min(poText.find('\n', pos), poText.size());
        std::string_view line = poText.substr(pos, end - pos);
        pos = end + 1;
        ++lineNo;
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.remove_suffix(1);
        if (line.empty()) {
            finish();
            if (end == poText.size()) break;
            continue;
        }
        if (line.front() == '#') {
            // Comments begin an entry's block; obsolete entries (#~) are skipped whole.
            if (cur.id && !cur.forms.empty()) finish();
            if (line.starts_with("#,") && line.find("fuzzy") != std::string_view::npos)
                cur.fuzzy = true;
            // A comment ends a continued string: a quoted line right after it has nothing to
            // extend and breaks the entry.
            cur.last = nullptr;
            // The entry's line is the first one of its block, which may be a comment above the
            // msgid. Warnings name that line.
            if (cur.line == 0) cur.line = lineNo;
            continue;
        }
        if (cur.bad) continue;  // the rest of a broken entry, up to the next blank line
        // Only the first reason is kept, since later lines of a broken entry are skipped before
        // they can fail again.
        const auto fail = [&](std::string why) {
            cur.bad = true;
            cur.badWhy = std::move(why);
            if (cur.line == 0) cur.line = lineNo;
        };
        if (line.front() == '"') {
            auto s = quoted(line);
            if (!s || !cur.last) {
                fail(s ? "a continued string with nothing before it" : "a malformed string");
                continue;
            }
            *cur.last += *s;
            continue;
        }
        // The keyword ends at a blank, so msgid"x" without one leaves no string and is refused.
        const auto keyEnd = line.find_first_of(" \t");
        const std::string_view key = line.substr(0, keyEnd);
        const std::string_view rest =
            keyEnd == std::string_view::npos ? std::string_view() : line.substr(keyEnd);
        auto s = quoted(rest);
        if (!s) {
            fail("\"" + std::string(line.substr(0, 60)) + "\" is no keyword and string");
            continue;
        }
        // A new msgid (or msgctxt) after a complete entry starts the next entry.
        if ((key == "msgid" || key == "msgctxt") && (cur.id || cur.hasContext) && !cur.forms.empty())
            finish();
        if (cur.line == 0) cur.line = lineNo;
        if (key == "msgctxt") {
            cur.hasContext = true;
            ctxt = *s;
            cur.last = &ctxt;
        } else if (key == "msgid" && !cur.id) {
            cur.id = std::move(*s);
            cur.last = &*cur.id;
        } else if (key == "msgid_plural" && cur.id && !cur.idPlural && cur.forms.empty()) {
            cur.idPlural = std::move(*s);
            cur.last = &*cur.idPlural;
        } else if (key == "msgstr" && cur.id && !cur.idPlural && cur.forms.empty()) {
            // Map elements do not move when others are inserted, so `last` stays valid while
            // further forms are added.
            cur.last = &(cur.forms[0] = std::move(*s));
        } else if (key.starts_with("msgstr[") && key.ends_with("]") && cur.id && cur.idPlural) {
            int n = -1;
            // Drops the 7 characters of "msgstr[" and the closing bracket: "msgstr[2]" has 9
            // characters, so one remains, "2".
            const auto digits = key.substr(7, key.size() - 8);
            const auto [p, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), n);
            if (ec != std::errc() || p != digits.data() + digits.size() || n < 0 || n > 5 ||
                cur.forms.count(n)) {
                fail("\"" + std::string(key) + "\" is no plural form's msgstr");
                continue;
            }
            cur.last = &(cur.forms[n] = std::move(*s));
        } else {
            fail("\"" + std::string(key) + "\" out of place");
        }
    }
    // The last entry may end with the text and not with a blank line.
    finish();

    // The header (msgid "") first: it holds the plural rule the entries are checked against.
    for (const RawEntry& r : raw)
        if (r.id && r.id->empty() && !r.hasContext && r.forms.count(0)) {
            const std::string& header = r.forms.at(0);
            // Without a Plural-Forms field the rule set at construction, that of English, stays in
            // force.
            if (header.find("Plural-Forms:") == std::string::npos) break;
            std::string why;
            if (auto rule = PluralRule::parse(header.substr(header.find("Plural-Forms:")), why))
                rule_ = std::move(rule);
            else
                warn(r.line, "the header's Plural-Forms: " + why + "; the English rule applies");
            break;
        }

    for (RawEntry& r : raw) {
        if (r.id && r.id->empty()) continue;  // the header
        const auto drop = [&](const std::string& why) {
            ++dropped_;
            warn(r.line, (r.id ? "\"" + r.id->substr(0, 60) + "\": " : std::string()) + why +
                             "; the English text shows");
        };
        if (r.bad) {
            drop(r.badWhy);
            continue;
        }
        if (!r.id || r.forms.empty()) {
            drop("an entry without msgid and msgstr");
            continue;
        }
        if (r.hasContext) continue;  // no text of the game has a context
        // Entries skipped here or for their context are neither logged nor counted as dropped.
        if (r.fuzzy) continue;       // a draft, as gettext treats it
        Entry e{std::move(*r.id), r.idPlural.value_or(std::string()), {}};
        const int forms = r.idPlural ? rule_->count() : 1;
        // The keys are distinct and not negative, so the right count together with the right
        // highest key means exactly 0 to forms - 1. With three forms expected, {0, 1, 3} has the
        // right count but ends at 3 and not 2, so it is refused.
        bool good = static_cast<int>(r.forms.size()) == forms && r.forms.rbegin()->first == forms - 1;
        std::string why = good ? "" : "has " + std::to_string(r.forms.size()) + " forms, the language " +
                                          std::to_string(forms);
        for (auto& [n, form] : r.forms) {
            if (!good) break;
            if (form.empty()) {
                good = false;
                why = "no translation";
            } else if (!placeholdersMatch(r.idPlural && n > 0 ? e.idPlural : e.id, form) &&
                       !placeholdersMatch(r.idPlural ? e.idPlural : e.id, form)) {
                // Reached when the form fits neither allowed text. Form 0 of a plural entry may
                // follow the singular or the plural: for "One coin" / "%d coins" it may leave out
                // %d, while the later forms must have it.
                good = false;
                why = "the translation's placeholders differ from the English text's";
            }
            // The map is walked in ascending order, so form n lands at index n, where plural()
            // looks it up.
            e.forms.push_back(std::move(form));
        }
        if (!good) {
            drop(why);
            continue;
        }
        entries_.push_back(std::move(e));
    }
    // The sort must be stable: equal ids keep their order in the file, and std::unique keeps the
    // first of each run. The order is also the one find's binary search relies on.
    std::stable_sort(entries_.begin(), entries_.end(),
                     [](const Entry& a, const Entry& b) { return a.id < b.id; });
    // A repeated msgid keeps its first translation.
    const auto dup = std::unique(entries_.begin(), entries_.end(),
                                 [](const Entry& a, const Entry& b) { return a.id == b.id; });
    if (dup != entries_.end()) {
        warn(0, "some texts are translated twice; the first translation of each shows");
        entries_.erase(dup, entries_.end());
    }
}

PoCatalogue::~PoCatalogue() = default;

// The pointer leads into entries_, which does not change after construction, so it holds as long
// as the catalogue does.
const PoCatalogue::Entry* PoCatalogue::find(std::string_view id) const {
    const auto it = std::lower_bound(entries_.begin(), entries_.end(), id,
                                     [](const Entry& e, std::string_view k) { return e.id < k; });
    return it != entries_.end() && it->id == id ? &*it : nullptr;
}

// An entry with a plural is not used here, so its msgid shows in English. The result is a view
// either into the catalogue or of the caller's own string, so it must not outlive either.
std::string_view PoCatalogue::text(std::string_view english) const {
    const Entry* e = find(english);
    return e && e->idPlural.empty() ? std::string_view(e->forms[0]) : english;
}

// The translation is used only if the entry's msgid_plural equals the caller's. Otherwise English
// applies with its own rule: 1 takes the singular, and 0, 2 or -1 the plural.
std::string_view PoCatalogue::plural(std::string_view english, std::string_view englishPlural,
                                     std::int64_t n) const {
    const Entry* e = find(english);
    if (!e || e->idPlural != englishPlural) return n == 1 ? english : englishPlural;
    return e->forms[static_cast<std::size_t>(rule_->formFor(n))];
}

}  // namespace runtime
