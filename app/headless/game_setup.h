// The set-up every front-end of the game shares: the save in the data folder and the
// start scene. The headless session and the desktop window both start through here.
#pragma once

#include "host/log.h"
#include "host/store.h"
#include "runtime/engine.h"
#include "runtime/sqlite_store.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace app {

struct OpenedStore {
    std::unique_ptr<host::Store> store;      // null on failure, with `error` saying why
    runtime::SqliteStore* sqlite = nullptr;  // the same store, for its save health
    std::filesystem::path dataDir;
    std::string error;
};

// Makes the data folder (--data-dir, else the usual one) and opens save.db in it. An
// unreadable save is set aside by the store itself, so only a folder that cannot be made or
// a database held by another program fails here.
OpenedStore openGameStore(const std::optional<std::string>& dataDir, host::Log& log);

// Loads `scene` at once; false, with `error` naming the scenes there are, if it is unknown.
bool loadStartScene(runtime::Engine& engine, const std::string& scene, std::string& error);

}  // namespace app
