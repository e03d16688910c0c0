// Kills at every commit point of a player action: the headless game is led up to the action
// on a planted save, kills itself (SIGKILL) right after the N-th save of the action for
// every N from 0 (before its first) to the last, and what each kill leaves must hold either
// all of the action or none of it. The game then starts again on each of those saves and
// must find the same books. Shared by the suite (one case per action) and `make bench`.
#pragma once

#include "crash_sweep.h"
#include "host/log.h"
#include "runtime/sqlite_store.h"

#include <nlohmann/json.hpp>
#include <sqlite3.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace apptest {

using Entries = std::map<std::string, std::string>;

// Every entry of save.db as the next start would find it (opening rolls back a commit cut
// short), integers in decimal; `check` gets the integrity check's answer.
inline Entries readAllAfterCrash(const std::filesystem::path& dir, std::string& check) {
    Entries all;
    // The integrity check, and the journal played back, as readAfterCrash does them.
    readAfterCrash(dir, "", check);
    sqlite3* db = nullptr;
    if (sqlite3_open_v2((dir / "save.db").c_str(), &db, SQLITE_OPEN_READONLY, nullptr) ==
        SQLITE_OK) {
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT key, value FROM entries", -1, &s, nullptr) ==
            SQLITE_OK)
            while (sqlite3_step(s) == SQLITE_ROW)
                all[reinterpret_cast<const char*>(sqlite3_column_text(s, 0))] =
                    reinterpret_cast<const char*>(sqlite3_column_text(s, 1));
        sqlite3_finalize(s);
    }
    sqlite3_close(db);
    return all;
}

// Writes `entries` into a fresh save.db in `dir`, as the game would have stored them: a
// value that is a whole number as an integer, anything else as a text.
inline void plantSave(const std::filesystem::path& dir, const Entries& entries) {
    struct Quiet final : host::Log {
        void write(host::LogLevel, std::string_view) override {}
    } log;
    auto store = runtime::SqliteStore::open(dir, log);
    for (const auto& [key, value] : entries) {
        char* end = nullptr;
        const long n = std::strtol(value.c_str(), &end, 10);
        if (!value.empty() && *end == '\0')
            store->setInt(key, static_cast<std::int32_t>(n));
        else
            store->setString(key, value);
    }
    store->save();
}

// One member of a stored record ("coin" of PlayerInfo) as its JSON text, strings without
// their quotes; the whole value for an empty member; "(none)" for an absent key or member.
inline std::string bookValue(const Entries& save, const std::string& key,
                             const std::string& member) {
    const auto it = save.find(key);
    if (it == save.end()) return "(none)";
    if (member.empty()) return it->second;
    const auto j = nlohmann::json::parse(it->second, nullptr, false);
    if (!j.is_object() || !j.contains(member)) return "(none)";
    const auto& v = j[member];
    return v.is_string() ? v.get<std::string>() : v.dump();
}

// What an action must change: `key`'s `member` (empty: the whole value) reads `before` when
// the action has not happened and `after` once it has.
struct Book {
    std::string key, member, before, after;
};

struct ActionCase {
    std::string name;
    std::vector<std::string> options;  // after --data-dir: --seed, --clock, --scene
    Entries planted;                   // the save the run starts on
    std::string setup;                 // the script up to the action
    std::string action;                // the action: the lines whose saves are counted
    std::vector<Book> books;
    // Keys the action adds besides its books (a run's replay), whole with them.
    std::vector<std::string> added = {};
};

struct ActionSweepResult {
    long commits = -1;  // the saves the action wrote
    int kills = 0;
    std::string problem;  // the first thing that went wrong, empty when all held
};

inline std::vector<std::string> actionArgs(const ActionCase& c, const TempDir& data) {
    std::vector<std::string> args{"--headless", "--data-dir", data.str()};
    args.insert(args.end(), c.options.begin(), c.options.end());
    args.insert(args.end(), {"--script", "-"});
    return args;
}

inline ActionSweepResult sweepAction(const ActionCase& c) {
    ActionSweepResult r;
    auto fail = [&](std::string what) {
        if (r.problem.empty()) r.problem = c.name + ": " + std::move(what);
        return r;
    };

    // The whole action once, counting its saves.
    {
        TempDir data;
        plantSave(data.path(), c.planted);
        const RunResult run = runZigroll(actionArgs(c, data),
                                         c.setup + "print saves\n" + c.action + "print saves\n");
        if (run.exitCode != 0)
            return fail("the action does not run (exit " + std::to_string(run.exitCode) +
                        "): " + run.out + run.err);
        // The count before the action is the first line, the count after it the last.
        const std::size_t cut = run.out.rfind('\n', run.out.size() - 2);
        const long first = std::strtol(run.out.c_str(), nullptr, 10);
        const long second = std::strtol(run.out.c_str() + (cut + 1), nullptr, 10);
        r.commits = second - first;
        if (first < 0 || r.commits < 1)
            return fail("the action wrote no save; the run printed: " + run.out);
    }

    // A kill right after each of its saves (0: before the first), and a new start on what
    // the kill left.
    std::vector<Entries> killed, restarted;
    for (long n = 0; n <= r.commits; ++n) {
        TempDir data;
        plantSave(data.path(), c.planted);
        const std::string at = " (killed after save " + std::to_string(n) + " of " +
                               std::to_string(r.commits) + ")";
        const RunResult run = runZigroll(
            actionArgs(c, data), c.setup + "crash after-saves " + std::to_string(n) + "\n" +
                                     c.action + "frames 1\n");
        ++r.kills;
        if (run.exitCode != 128 + SIGKILL)
            return fail("the run ended with " + std::to_string(run.exitCode) + at + ": " +
                        run.err);
        std::string check;
        killed.push_back(readAllAfterCrash(data.path(), check));
        if (check != "ok") return fail("integrity check says " + check + at);
        const RunResult again = runZigroll(actionArgs(c, data), "frames 3\n");
        if (again.exitCode != 0)
            return fail("the game does not start again" + at + ": " + again.err);
        restarted.push_back(readAllAfterCrash(data.path(), check));
    }

    // What the action is: the books before it and after it.
    const Entries& before = killed.front();
    const Entries& after = killed.back();
    for (const Book& b : c.books) {
        const std::string was = bookValue(before, b.key, b.member);
        const std::string is = bookValue(after, b.key, b.member);
        if (was != b.before || is != b.after)
            return fail(b.key + "." + b.member + " went from " + was + " to " + is +
                        ", not from " + b.before + " to " + b.after);
    }

    for (const std::string& key : c.added)
        if (before.count(key) || !after.count(key))
            return fail(key + " is not added by the action");

    // Every kill left the save before the action or after it, whole; a new start keeps
    // every book as the kill left it.
    std::vector<std::string> changed;
    for (const auto& [key, value] : after)
        if (!before.count(key) || before.at(key) != value) changed.push_back(key);
    for (const auto& [key, value] : before)
        if (!after.count(key)) changed.push_back(key);
    for (std::size_t n = 0; n < killed.size(); ++n) {
        const std::string at = " after save " + std::to_string(n) + " of " +
                               std::to_string(r.commits);
        std::string done, notDone;
        for (const std::string& key : changed) {
            const std::string v = bookValue(killed[n], key, "");
            if (v == bookValue(after, key, ""))
                done += " " + key;
            else if (v == bookValue(before, key, ""))
                notDone += " " + key;
            else
                return fail(key + " holds " + v + at + ", neither what it held before the " +
                            "action nor after it");
        }
        if (!done.empty() && !notDone.empty())
            return fail("half the action was on the disk" + at + ": done" + done +
                        "; not done" + notDone);
        for (const Book& b : c.books)
            if (bookValue(restarted[n], b.key, b.member) != bookValue(killed[n], b.key, b.member))
                return fail("a new start" + at + " changed " + b.key + "." + b.member +
                            " from " + bookValue(killed[n], b.key, b.member) + " to " +
                            bookValue(restarted[n], b.key, b.member));
    }
    return r;
}

}  // namespace apptest

namespace apptest {

// The books of a save: every stored value that money, progress or an ad watch is counted
// in, as "key.member" -> value.
inline Entries booksOf(const Entries& save) {
    auto numbered = [](const std::string& key, const std::string& kind) {
        return key.size() > kind.size() && key.rfind(kind, 0) == 0 &&
               key.find_first_not_of("0123456789", kind.size()) == std::string::npos;
    };
    Entries books;
    auto take = [&](const std::string& key, std::vector<std::string> members) {
        for (const std::string& m : members)
            books[m.empty() ? key : key + "." + m] = bookValue(save, key, m);
    };
    for (const auto& entry : save) {
        const std::string& key = entry.first;
        if (key == "PlayerInfo")
            take(key, {"coin", "gem", "energy", "level", "hardLevel", "totalStar", "type",
                       "unlockedChallengeLevels"});
        else if (numbered(key, "PlayerInfoShopItemInfo"))
            take(key, {""});
        else if (numbered(key, "TrainingFarmInfo"))
            take(key, {"TycoonLevel"});
        else if (numbered(key, "Tycoon") && !key.ends_with("00"))
            take(key, {"LastCollectDate"});  // (building x00 is a farm not bought: it earns nothing)
        else if (numbered(key, "Level"))
            take(key, {"isLocked", "isPurchased", "isPassed", "StarCount"});
        else if (key == "GemAd" || key == "CoinAd" || key == "EnergyAd" ||
                 key == "TycoonCollectAd")
            take(key, {"Count"});
        else if (key.rfind("Daily", 0) == 0 && key.ends_with("Quest"))
            take(key, {"playerStatus", "lastCollectDate"});
    }
    return books;
}

inline std::string booksDiff(const Entries& want, const Entries& got) {
    std::string out;
    for (const auto& [k, v] : want)
        if (!got.count(k) || got.at(k) != v)
            out += " " + k + ": " + v + " -> " + (got.count(k) ? got.at(k) : "(none)") + ";";
    for (const auto& [k, v] : got)
        if (!want.count(k)) out += " " + k + ": (none) -> " + v + ";";
    return out;
}

// A session of many actions, one a line. The whole session runs once with the books taken
// after every line; then the game is killed right after each of its saves in turn. Each
// kill must leave the books exactly as they stood after the line of that save (or, inside a
// line of several saves, as they stood before it), and a new start on that save must keep
// them.
struct SessionResult {
    long commits = 0;
    int kills = 0;
    std::string problem;
};

inline SessionResult sweepSession(const std::string& name, const std::vector<std::string>& options,
                                  const Entries& planted, const std::vector<std::string>& lines) {
    SessionResult r;
    auto fail = [&](std::string what) {
        if (r.problem.empty()) r.problem = name + ": " + std::move(what);
        return r;
    };
    ActionCase run{name, options, planted, "", "", {}};

    // The books after each line, and the saves written by then.
    std::string script = "print saves\ndump store\n";
    for (const std::string& line : lines) script += line + "\nprint saves\ndump store\n";
    std::vector<long> saves;
    std::vector<Entries> books;
    {
        TempDir data;
        plantSave(data.path(), planted);
        const RunResult whole = runZigroll(actionArgs(run, data), script);
        if (whole.exitCode != 0) return fail("the session does not run: " + whole.out + whole.err);
        std::istringstream out(whole.out);
        Entries dump;
        for (std::string line; std::getline(out, line);) {
            const auto tab = line.find('\t');
            if (tab != std::string::npos) {
                dump[line.substr(0, tab)] = line.substr(tab + 1);
                continue;
            }
            if (line.empty() || line.find_first_not_of("0123456789") != std::string::npos)
                continue;  // a line the session's own commands print
            if (!saves.empty()) books.push_back(booksOf(dump));
            dump.clear();
            saves.push_back(std::stol(line));
        }
        books.push_back(booksOf(dump));
    }
    if (saves.size() != lines.size() + 1 || books.size() != saves.size())
        return fail("the session's output could not be read");
    r.commits = saves.back() - saves.front();

    std::string body;
    for (const std::string& line : lines) body += line + "\n";
    for (long n = 0; n <= r.commits; ++n) {
        TempDir data;
        plantSave(data.path(), planted);
        const RunResult killed =
            runZigroll(actionArgs(run, data), "crash after-saves " + std::to_string(n) + "\n" +
                                                  body + "frames 1\n");
        ++r.kills;
        const std::string at = " after save " + std::to_string(n) + " of the session";
        if (killed.exitCode != 128 + SIGKILL)
            return fail("the run ended with " + std::to_string(killed.exitCode) + at);
        std::string check;
        const Entries left = booksOf(readAllAfterCrash(data.path(), check));
        if (check != "ok") return fail("integrity check says " + check + at);
        // The line whose save this was: the first after which this many saves were written.
        // A line of several saves (a scene starting) may be cut inside, but its books then
        // stand as before the line or as after it.
        std::size_t line = 0;
        while (saves[line] - saves.front() < n) ++line;
        const bool inside = saves[line] - saves.front() > n;
        if (left != books[line] && !(inside && left == books[line - 1]))
            return fail("the books" + at + " are not those after line " + std::to_string(line) +
                        " (" + (line ? lines[line - 1] : "the start") +
                        "):" + booksDiff(books[line], left));
        if (runZigroll(actionArgs(run, data), "frames 3\n").exitCode != 0)
            return fail("the game does not start again" + at);
        const Entries again = booksOf(readAllAfterCrash(data.path(), check));
        for (const auto& [k, v] : left)
            if (!again.count(k) || again.at(k) != v)
                return fail("a new start" + at + " changed" + booksDiff(left, again));
    }
    return r;
}

}  // namespace apptest
