// The set-up every front-end of the game shares: the save in the data folder and the
// start scene. The headless session and the desktop window both start through here.
#pragma once

#include "host/log.h"
#include "host/store.h"
#include "runtime/engine.h"
#include "runtime/save_lock.h"
#include "runtime/sqlite_store.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace app {

// Whether a session takes the data folder's lock (one running copy per save) before it
// opens the store: refuse at once when another copy holds it, wait for that copy to end, or
// leave it to the caller (who holds it already, or runs where a lock means nothing).
enum class SaveLocking { Take, Wait, Skip };

struct LockedSave {
    // The lock, held until this is destroyed; null when the folder cannot lock (warned) or
    // when another copy holds the save (`refusal` says so).
    std::unique_ptr<runtime::SaveLock> lock;
    std::string refusal;  // one line for the player; nothing was written
};

// Takes the lock of the data folder `dir` (which exists). Wait polls until the other copy
// ends, saying once on `log` that it waits, and throws Interrupted on SIGINT or SIGTERM.
// A file system without locks gives a warning and the session goes on as it would without.
LockedSave lockSaveFolder(const std::filesystem::path& dir, SaveLocking locking, host::Log& log);

struct OpenedStore {
    std::unique_ptr<host::Store> store;      // null on failure, with `error` saying why
    runtime::SqliteStore* sqlite = nullptr;  // the same store, for its save health
    std::filesystem::path dataDir;
    std::unique_ptr<runtime::SaveLock> lock;  // keep it as long as the store
    std::string error;
};

// Makes the data folder (--data-dir, else the usual one), takes its lock as `locking` says,
// and opens save.db in it. An unreadable save is set aside by the store itself, so only a
// folder that cannot be made, a save in use by another copy of the game or a database held
// by another program fails here. A refused start writes nothing.
// `later`: the database opens after the first frame where the store can start from its
// entries file (SqliteStore::openLater; the front-end calls openDatabase).
OpenedStore openGameStore(const std::optional<std::string>& dataDir, host::Log& log,
                          SaveLocking locking = SaveLocking::Skip, bool later = false);

// The language a run shows: --lang (a locale name such as "de_DE.UTF-8" or "pt-BR" does as
// well), else the player's pick stored in the settings, else, when `systemLocale` is given
// (the window), the language it names, else English. An unknown --lang logs a warning and
// shows English.
std::string chooseLanguage(const std::optional<std::string>& flag, host::Store& store,
                           std::optional<std::string_view> systemLocale, host::Log& log);

// Loads `scene` at once; false, with `error` naming the scenes there are, if it is unknown.
bool loadStartScene(runtime::Engine& engine, const std::string& scene, std::string& error);

}  // namespace app
