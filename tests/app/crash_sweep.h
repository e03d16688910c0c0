// Crash injection: the headless game plays levels on one data folder and is killed with
// SIGKILL at random moments (a fixed seed picks them). After each kill the database must
// pass SQLite's integrity check, the game must start again on it, and the stored level and
// coins must never go backwards. Shared by the suite (a few kills) and `make bench` (many).
#pragma once

#include "zigroll_process.h"

#include <nlohmann/json.hpp>
#include <sqlite3.h>
#include <signal.h>

#include <chrono>
#include <filesystem>
#include <random>
#include <string>
#include <thread>

namespace apptest {

struct CrashSweepResult {
    int kills = 0;
    int levelRaises = 0;  // kills after which a stored level had moved on (a passed level;
                          // the first profile stored counts for nothing)
    int lastLevel = 0;
    int lastCoin = 0;
    std::string problem;  // the first thing that went wrong, empty when all held
};

// The stored value of `key` read straight from save.db, as the next start would find it
// (opening rolls back a commit cut short); `check` gets the integrity check's answer.
inline std::string readAfterCrash(const std::filesystem::path& dir, const std::string& key,
                                  std::string& check) {
    sqlite3* db = nullptr;
    std::string value;
    if (!std::filesystem::exists(dir / "save.db")) {
        check = "ok";  // killed before the store was made: nothing to lose yet
        return value;
    }
    if (sqlite3_open_v2((dir / "save.db").c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) ==
        SQLITE_OK) {
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &s, nullptr) == SQLITE_OK &&
            sqlite3_step(s) == SQLITE_ROW)
            check = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
        sqlite3_finalize(s);
        if (sqlite3_prepare_v2(db, "SELECT value FROM entries WHERE key = ?", -1, &s, nullptr) ==
            SQLITE_OK) {
            sqlite3_bind_text(s, 1, key.c_str(), -1, SQLITE_TRANSIENT);
            if (sqlite3_step(s) == SQLITE_ROW && sqlite3_column_text(s, 0))
                value = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
        }
        sqlite3_finalize(s);
    } else {
        check = "cannot open: " + std::string(sqlite3_errmsg(db));
    }
    sqlite3_close(db);
    return value;
}

// `from` holds the level and coins already stored on the folder (none for a new one): no
// kill may leave less.
inline CrashSweepResult crashSweep(const std::filesystem::path& dataDir, int kills,
                                   std::uint64_t seed, int minMs, int maxMs,
                                   CrashSweepResult from = {}) {
    CrashSweepResult r = from;
    r.kills = 0;
    r.levelRaises = 0;
    TempDir io;
    const std::string script = (io.path() / "script").string();
    writeFile(script, "bot play 1000000\n");
    std::mt19937_64 random(seed);
    std::uniform_int_distribution<int> delay(minMs, maxMs);
    for (int i = 0; i < kills && r.problem.empty(); ++i) {
        const pid_t pid = startZigroll(
            {"--headless", "--data-dir", dataDir.string(), "--seed", std::to_string(seed + i),
             "--clock", "2026-01-01 09:00:00", "--script", "-"},
            script);
        std::this_thread::sleep_for(std::chrono::milliseconds(delay(random)));
        ::kill(pid, SIGKILL);
        const int code = waitZigroll(pid);
        ++r.kills;
        if (code != 128 + SIGKILL) {
            r.problem = "run " + std::to_string(i) + " ended by itself with " +
                        std::to_string(code) + " before the kill";
            break;
        }
        std::string check;
        const std::string profile = readAfterCrash(dataDir, "PlayerInfo", check);
        if (check != "ok") {
            r.problem = "after kill " + std::to_string(i) + ": integrity check says " + check;
            break;
        }
        if (profile.empty()) continue;  // killed before the first profile was stored
        const auto j = nlohmann::json::parse(profile, nullptr, false);
        if (!j.is_object() || !j["level"].is_number_integer() || !j["coin"].is_number_integer()) {
            r.problem = "after kill " + std::to_string(i) + ": profile unreadable: " + profile;
            break;
        }
        const int level = j["level"].get<int>(), coin = j["coin"].get<int>();
        if (level < r.lastLevel || coin < r.lastCoin) {
            r.problem = "after kill " + std::to_string(i) + ": progress went back from level " +
                        std::to_string(r.lastLevel) + " coin " + std::to_string(r.lastCoin) +
                        " to level " + std::to_string(level) + " coin " + std::to_string(coin);
            break;
        }
        if (r.lastLevel > 0 && level > r.lastLevel) ++r.levelRaises;
        r.lastLevel = level;
        r.lastCoin = coin;
    }
    // Nothing was ever set aside as unreadable.
    for (const auto& entry : std::filesystem::directory_iterator(dataDir))
        if (r.problem.empty() &&
            entry.path().filename().string().find("corrupt") != std::string::npos)
            r.problem = "a save was set aside: " + entry.path().string();
    return r;
}

}  // namespace apptest
