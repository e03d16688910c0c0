/*
 * Parses a whole script before any of it runs, then runs it against the host. load() splits each
 * line into words, commandFor() finds the command and removes its name, and the command's parser
 * turns the remaining words into a step; execute() calls the stored steps in order. Commands
 * therefore have to be registered before load(). Steps reach the game through runFrames(), click()
 * and the object lookups at the end, which turn a name or path into live objects. Problems travel
 * as exceptions: load() reports each bad line, while execute() stops at the first failure and
 * returns an exit code.
 */
#include "app/driver/driver.h"

#include "app/headless/exit_signals.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <exception>
#include <istream>
#include <ostream>

namespace app {

// ---------------------------------------------------------------------------------------
// Arguments

void CommandArgs::require(std::size_t min, std::size_t max) const {
    // Both bounds are inclusive and count the words left after the command name, so "click 10 20"
    // has two.
    if (words_.size() < min || words_.size() > max)
        throw ScriptError(
            (words_.size() < min ? "too few arguments; usage: " : "too many arguments; usage: ") +
            usage_);
}

// The reference points into words_. load() hands the parser a temporary CommandArgs, so a step,
// which runs later, must capture a copy.
const std::string& CommandArgs::word(std::size_t i) const {
    if (i >= words_.size()) throw ScriptError("too few arguments; usage: " + usage_);
    return words_[i].text;
}

// An index past the end gives false here, where word() would throw.
bool CommandArgs::quoted(std::size_t i) const { return i < words_.size() && words_[i].quoted; }

double CommandArgs::number(std::size_t i, const char* what) const {
    const std::string& w = word(i);
    double value = 0;
    const char* first = w.data();
    const char* last = w.data() + w.size();
    // from_chars takes a leading minus but no plus, so the plus is skipped by hand.
    if (first != last && *first == '+') ++first;
    const auto [end, ec] = std::from_chars(first, last, value);
    // The end check rejects trailing text: "1.5x" parses as 1.5 but stops at the x. from_chars
    // also accepts "inf" and "nan", hence the isfinite test.
    if (w.empty() || ec != std::errc{} || end != last || !std::isfinite(value))
        throw ScriptError(std::string("bad number \"") + w + "\" for " + what +
                          "; usage: " + usage_);
    return value;
}

std::int64_t CommandArgs::integer(std::size_t i, const char* what, std::int64_t min,
                                  std::int64_t max) const {
    const std::string& w = word(i);
    std::int64_t value = 0;
    const char* first = w.data();
    const char* last = w.data() + w.size();
    if (first != last && *first == '+') ++first;
    const auto [end, ec] = std::from_chars(first, last, value);
    // A value too big for 64 bits sets ec and is reported here as a bad number, not as out of
    // range below. "2.5" fails too, as parsing stops at the dot.
    if (w.empty() || ec != std::errc{} || end != last)
        throw ScriptError(std::string("bad whole number \"") + w + "\" for " + what +
                          "; usage: " + usage_);
    if (value < min || value > max)
        throw ScriptError(std::string(what) + " " + w + " is out of range (" + std::to_string(min) +
                          " to " + std::to_string(max) + ")");
    return value;
}

// Words are joined with single blanks whatever the script's spacing was. An index past the end
// gives an empty string, not an error.
std::string CommandArgs::rest(std::size_t i) const {
    std::string out;
    for (std::size_t k = i; k < words_.size(); ++k) {
        if (k > i) out += ' ';
        out += words_[k].text;
    }
    return out;
}

// ---------------------------------------------------------------------------------------
// Driver

Driver::Driver(DriverHost& host, std::ostream& out, std::ostream& err)
    : host_(host), out_(out), err_(err) {}

// The name is the exact lookup key: one word, or two with a single blank between them. Registering
// a name again replaces the earlier command.
void Driver::addCommand(std::string name, std::string usage, CommandParser parser) {
    commands_[std::move(name)] = Command{std::move(usage), std::move(parser)};
}

void Driver::addFrameHook(std::function<void(Driver&)> hook) {
    frameHooks_.push_back(std::move(hook));
}

// Needs at least one word. The two-word form is tried first, so "print text" would win over a
// plain "print". On success the name is erased from words, so argument 0 is the first word after
// it. A quoted word never counts as a command name.
const Driver::Command& Driver::commandFor(std::vector<ScriptWord>& words) const {
    if (words.size() >= 2 && !words[0].quoted && !words[1].quoted) {
        const std::string two = words[0].text + " " + words[1].text;
        if (auto it = commands_.find(two); it != commands_.end()) {
            words.erase(words.begin(), words.begin() + 2);
            return it->second;
        }
    }
    const std::string& first = words[0].text;
    if (!words[0].quoted) {
        if (auto it = commands_.find(first); it != commands_.end()) {
            // This erase invalidates first, which refers into words; the map entry behind it is
            // unaffected.
            words.erase(words.begin());
            return it->second;
        }
    }
    // A family of two-word commands ("print text", "print pos", ...): list its forms.
    std::string forms;
    // Keys are sorted, so a family sits together from "print " onwards. The trailing blank keeps a
    // key such as "printer" out of it.
    for (auto it = commands_.lower_bound(first + " ");
         it != commands_.end() && it->first.starts_with(first + " "); ++it)
        forms += (forms.empty() ? "" : " | ") + it->second.usage;
    if (!forms.empty()) {
        const std::string what = words.size() >= 2
                                     ? "unknown form \"" + first + " " + words[1].text + "\""
                                     : "\"" + first + "\" needs more words";
        throw ScriptError(what + "; usage: " + forms);
    }
    throw ScriptError("unknown command \"" + first + "\"");
}

bool Driver::load(std::istream& script) {
    std::vector<Line> lines;
    std::string text;
    int number = 0;
    bool bad = false;
    while (std::getline(script, text)) {
        ++number;
        if (!text.empty() && text.back() == '\r') text.pop_back();
        // Editors on some systems start a text file with a byte-order mark.
        if (number == 1 && text.rfind("\xEF\xBB\xBF", 0) == 0) text.erase(0, 3);
        // An error marks the script bad but the loop goes on, so one load reports the errors of
        // all its lines.
        try {
            std::vector<ScriptWord> words = splitScriptLine(text);
            if (words.empty()) continue;
            const Command& command = commandFor(words);
            CommandStep step = command.parser(CommandArgs(command.usage, std::move(words)));
            lines.push_back({number, std::move(step)});
        } catch (const ScriptError& e) {
            err_ << "line " << number << ": " << e.what() << '\n';
            bad = true;
        }
    }
    // A read error (a folder given as the script, a failing disk) ends the loop as the end
    // of the text would: the script is not whole, so it must not run.
    if (script.bad()) {
        // The failed read did not advance number, so the line at fault is the next one.
        err_ << "line " << number + 1 << ": the script could not be read\n";
        bad = true;
    }
    if (bad) {
        err_ << "the script did not run: fix the lines above\n";
        return false;
    }
    // Replaced only on full success; a failed load leaves the earlier steps in place.
    lines_ = std::move(lines);
    return true;
}

// Returns 0 at the end or after a quit, 1 for a failed expectation, 2 for a script or game error,
// and the exception's own code for an interruption. Handlers are tried in order, so the
// std::exception one must stay last. Output is flushed before each message so the two appear in
// the order they happened.
int Driver::execute() {
    for (Line& line : lines_) {
        try {
            line.step(*this);
            out_.flush();
        } catch (const ExpectFailure& e) {
            out_.flush();
            err_ << "line " << line.number << ": " << e.what() << '\n';
            return 1;
        } catch (const ScriptError& e) {
            out_.flush();
            err_ << "line " << line.number << ": " << e.what() << '\n';
            return 2;
        } catch (const Interrupted& e) {
            out_.flush();
            err_ << "line " << line.number << ": " << e.what() << "; the run ends here\n";
            return e.exitCode;
        } catch (const std::exception& e) {
            out_.flush();
            err_ << "line " << line.number << ": the game failed: " << e.what() << '\n';
            return 2;
        }
        // Tested after the step, so the line that sets quit_ completes and the ones after it are
        // skipped.
        if (quit_) break;
    }
    out_.flush();
    return 0;
}

// The joystick is set again before each frame, which is what keeps it held between commands. Hooks
// run next, in the order they were added, so they act before the frame does. A count of zero or
// less runs nothing.
void Driver::runFrames(std::int64_t count) {
    for (std::int64_t i = 0; i < count; ++i) {
        engine().input().setJoystick(joystick_);
        for (auto& hook : frameHooks_) hook(*this);
        host_.runFrame();
    }
}

// Press and release each get a frame of their own, so a click advances the game by two frames and
// leaves the pointer up.
void Driver::click(host::Vec2 point) {
    host::Input& input = engine().input();
    input.setPointer(true, point);
    runFrames(1);
    input.setPointer(false, point);
    runFrames(1);
}

// ---------------------------------------------------------------------------------------
// Names

namespace {

// Lists a parent before its children, in child order; the "#k" match numbers rest on this order.
// An object waiting to be destroyed is left out with its whole subtree, while inactive ones are
// kept.
void collect(host::GameObject& o, std::vector<host::GameObject*>& out) {
    if (o.destroyPending()) return;
    out.push_back(&o);
    for (std::size_t i = 0; i < o.childCount(); ++i) collect(*o.child(i), out);
}

}  // namespace

// A leading slash demands the full path. Otherwise the name may equal the object's name or the
// tail of its path, cut at a slash: "B/C" matches "A/B/C" but not "A/XB/C", where the character
// before the tail is X. The size comparison keeps that index from wrapping.
bool Driver::nameMatches(const host::GameObject& o, std::string_view name) {
    if (name.starts_with('/')) return o.path() == name.substr(1);
    if (o.name() == name) return true;
    if (name.find('/') == std::string_view::npos) return false;
    const std::string path = o.path();
    return path == name || (path.size() > name.size() && path.ends_with(name) &&
                            path[path.size() - name.size() - 1] == '/');
}

namespace {

std::string lower(std::string_view s) {
    std::string out(s);
    // tolower is undefined for negative values, which a plain char can hold, hence the cast.
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// Levenshtein distance, for "did you mean" lists (names are short).
std::size_t editDistance(std::string_view a, std::string_view b) {
    // One row stands in for the full table: after pass i, row[j] is the distance between the first
    // i characters of a and the first j of b. "plya" against "play" gives 2.
    std::vector<std::size_t> row(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        std::size_t diagonal = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            // Saved before the overwrite, because the next column needs it as its diagonal.
            const std::size_t up = row[j];
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] != b[j - 1])});
            diagonal = up;
        }
    }
    return row[b.size()];
}

}  // namespace

// Walks the tree afresh on each call, so the result reflects the scene as it is now; frames may
// destroy objects, so don't keep the pointers across them.
std::vector<host::GameObject*> Driver::allObjects() {
    std::vector<host::GameObject*> out;
    for (host::GameObject* root : engine().roots()) collect(*root, out);
    return out;
}

// "Coin#3" gives {"Coin", 3}. Zero means no match number: "Coin", "#3", "Coin#" and "Coin#3a" come
// back whole. The last # counts, so "A#1#2" is match 2 of "A#1".
std::pair<std::string, std::size_t> Driver::splitIndex(const std::string& name) {
    const std::size_t hash = name.rfind('#');
    if (hash == std::string::npos || hash == 0 || hash + 1 == name.size()) return {name, 0};
    std::size_t k = 0;
    for (std::size_t i = hash + 1; i < name.size(); ++i) {
        const char c = name[i];
        if (c < '0' || c > '9') return {name, 0};
        // Checked before multiplying, so k stays far from overflow.
        if (k > 1000000) throw ScriptError("\"" + name + "\": the match number is too large");
        k = k * 10 + static_cast<std::size_t>(c - '0');
    }
    if (k == 0)
        throw ScriptError("\"" + name + "\": matches count from 1 (" + name.substr(0, hash) +
                          "#1 is the first)");
    return {name.substr(0, hash), k};
}

std::vector<host::GameObject*> Driver::objectsNamed(const std::string& name) {
    const auto [base, k] = splitIndex(name);
    std::vector<host::GameObject*> out;
    for (host::GameObject* o : allObjects())
        if (nameMatches(*o, base)) out.push_back(o);
    if (k == 0) return out;
    // Too high a number gives an empty list; object() then counts the base name's matches to
    // explain it.
    if (k > out.size()) return {};
    return {out[k - 1]};
}

std::string Driver::nearMisses(const std::string& name) {
    // Without a slash rfind gives npos, and npos + 1 wraps to 0, so the whole name is used.
    const std::string_view last = std::string_view(name).substr(name.rfind('/') + 1);
    const std::string key = lower(last);
    if (key.empty()) return {};
    std::string out;
    int listed = 0;
    for (host::GameObject* o : allObjects()) {
        const std::string n = lower(o->name());
        // Both names need three characters, or a one-letter name would be contained in nearly
        // everything.
        const bool contains =
            n.size() >= 3 && key.size() >= 3 &&
            (n.find(key) != std::string::npos || key.find(n) != std::string::npos);
        if (!contains && editDistance(n, key) > 2) continue;
        // Ten paths are listed; an eleventh candidate only adds the dots.
        if (++listed > 10) {
            out += ", ...";
            break;
        }
        out += (out.empty() ? "" : ", ") + o->path();
    }
    return out;
}

// Returns an object only when exactly one matches; none or several throw, so a command never acts
// on an arbitrary pick.
host::GameObject& Driver::object(const std::string& name) {
    std::vector<host::GameObject*> found = objectsNamed(name);
    if (found.size() == 1) return *found.front();
    if (found.empty()) {
        if (const auto [base, k] = splitIndex(name); k > 0) {
            const std::size_t all = objectsNamed(base).size();
            if (all > 0)
                throw ScriptError("\"" + name + "\": only " + std::to_string(all) + " object" +
                                  (all == 1 ? "" : "s") + " match \"" + base + "\"");
        }
        // The match number is dropped first, or its characters would count as differences.
        const std::string near = nearMisses(splitIndex(name).first);
        throw ScriptError("no object \"" + name + "\" in scene \"" + engine().sceneName() + "\"" +
                          (near.empty() ? "" : "; candidates: " + near));
    }
    // A course repeats its piece names hundreds of times; a dozen paths show the pattern.
    constexpr std::size_t kListed = 12;
    std::string list;
    for (std::size_t i = 0; i < found.size() && i < kListed; ++i)
        list += (list.empty() ? "" : ", ") + found[i]->path();
    // With 300 matches the list shows 12 paths and "and 288 more".
    if (found.size() > kListed) list += ", and " + std::to_string(found.size() - kListed) + " more";
    throw ScriptError("\"" + name + "\" matches " + std::to_string(found.size()) +
                      " objects: " + list + " (give a path)");
}

std::string formatPosition(host::Vec3 p) {
    auto one = [](float v) {
        // The largest float needs 39 digits, plus sign, point, three decimals and the terminator:
        // 45 characters.
        char buf[48];
        std::snprintf(buf, sizeof buf, "%.3f", static_cast<double>(v));
        std::string s = buf;
        // A value a hair under zero would print as -0.000; the sign says nothing there.
        if (s == "-0.000") s = "0.000";
        return s;
    };
    return one(p.x) + " " + one(p.y) + " " + one(p.z);
}

}  // namespace app
