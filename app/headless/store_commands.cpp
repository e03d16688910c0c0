#include "app/headless/store_commands.h"

#include "app/driver/store_text.h"
#include "runtime/data_dir.h"
#include "runtime/sqlite_store.h"

#include <memory>
#include <ostream>

namespace app {

namespace {

// The store, or null after telling why there is none.
std::unique_ptr<runtime::SqliteStore> openStore(const std::optional<std::string>& dataDir,
                                                std::ostream& err) {
    const runtime::DataDirResult dir = runtime::resolveDataDir(dataDir);
    if (dir.path.empty()) {
        err << "zigroll: no data folder: " << dir.error << '\n';
        return nullptr;
    }
    runtime::SqliteStore::ReadResult r = runtime::SqliteStore::openReadOnly(dir.path);
    const auto file = (dir.path / runtime::SqliteStore::kFileName).string();
    switch (r.status) {
        case runtime::SqliteStore::ReadStatus::Ok: return std::move(r.store);
        case runtime::SqliteStore::ReadStatus::Missing:
            err << "zigroll: no store: " << file << " does not exist\n";
            return nullptr;
        case runtime::SqliteStore::ReadStatus::Unreadable:
            err << "zigroll: cannot read the store " << file << ": " << r.error << '\n';
            return nullptr;
    }
    return nullptr;
}

}  // namespace

int runStoreDump(const std::optional<std::string>& dataDir, std::ostream& out, std::ostream& err) {
    const auto store = openStore(dataDir, err);
    if (!store) return 1;
    writeStoreDump(*store, out);
    return 0;
}

int runStoreGet(const std::string& key, const std::optional<std::string>& dataDir,
                std::ostream& out, std::ostream& err) {
    const auto store = openStore(dataDir, err);
    if (!store) return 1;
    const auto value = storedText(*store, key);
    if (!value) {
        err << "zigroll: no key \"" << key << "\" in the store\n";
        return 1;
    }
    out << *value << '\n';
    return 0;
}

}  // namespace app
