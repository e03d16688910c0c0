#include "app/headless/game_setup.h"

#include "runtime/data_dir.h"
#include "runtime/sqlite_store.h"

#include <exception>

namespace app {

OpenedStore openGameStore(const std::optional<std::string>& dataDir, host::Log& log) {
    OpenedStore opened;
    const runtime::DataDirResult dir = runtime::prepareDataDir(dataDir);
    if (dir.path.empty()) {
        opened.error = "no data folder: " + dir.error;
        return opened;
    }
    opened.dataDir = dir.path;
    try {
        auto store = runtime::SqliteStore::open(dir.path, log);
        opened.sqlite = store.get();
        opened.store = std::move(store);
    } catch (const std::exception& e) {
        opened.error = std::string("cannot open the store: ") + e.what();
    }
    return opened;
}

bool loadStartScene(runtime::Engine& engine, const std::string& scene, std::string& error) {
    if (engine.loadSceneNow(scene)) return true;
    std::string known;
    for (const std::string& name : engine.scenes().names())
        known += (known.empty() ? "" : ", ") + name;
    error = "unknown scene \"" + scene + "\" (scenes: " + known + ")";
    return false;
}

}  // namespace app
