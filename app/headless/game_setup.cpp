#include "app/headless/game_setup.h"

#include "app/headless/exit_signals.h"
#include "game/state/settings.h"
#include "host/json_record.h"
#include "runtime/data_dir.h"
#include "runtime/languages.h"
#include "runtime/sqlite_store.h"

#include <chrono>
#include <exception>
#include <thread>

namespace app {

namespace {

std::string inUseLine(const std::filesystem::path& dir, long holder) {
    std::string line = "the save in " + dir.string() + " is in use by another copy of the game";
    if (holder > 0) line += " (process " + std::to_string(holder) + ")";
    return line;
}

}  // namespace

LockedSave lockSaveFolder(const std::filesystem::path& dir, SaveLocking locking, host::Log& log) {
    LockedSave locked;
    if (locking == SaveLocking::Skip) return locked;
    // A copy that is closing needs a moment; a poll this short costs nothing while waiting.
    constexpr auto kPoll = std::chrono::milliseconds(20);
    bool told = false;
    while (true) {
        runtime::SaveLock::Result r = runtime::SaveLock::tryAcquire(dir);
        switch (r.outcome) {
            case runtime::SaveLock::Outcome::Held: locked.lock = std::move(r.lock); return locked;
            case runtime::SaveLock::Outcome::Unsupported:
                log.warning("the data folder " + dir.string() + " cannot be locked (" + r.reason +
                            "): a second copy of the game on it would not be stopped");
                return locked;
            case runtime::SaveLock::Outcome::InUse:
                if (locking == SaveLocking::Take) {
                    locked.refusal = inUseLine(dir, r.holder) +
                                     "; close it first, or start with --wait to wait for it";
                    return locked;
                }
                if (!told) log.info(inUseLine(dir, r.holder) + "; waiting until it closes");
                told = true;
                break;
        }
        stopIfSignalled();
        std::this_thread::sleep_for(kPoll);
    }
}

OpenedStore openGameStore(const std::optional<std::string>& dataDir, host::Log& log,
                          SaveLocking locking, bool later) {
    OpenedStore opened;
    const runtime::DataDirResult dir = runtime::prepareDataDir(dataDir);
    if (dir.path.empty()) {
        opened.error = "no data folder: " + dir.error;
        return opened;
    }
    opened.dataDir = dir.path;
    LockedSave locked = lockSaveFolder(dir.path, locking, log);
    if (!locked.refusal.empty()) {
        opened.error = locked.refusal;
        return opened;
    }
    opened.lock = std::move(locked.lock);
    try {
        auto store = later ? runtime::SqliteStore::openLater(dir.path, log)
                           : runtime::SqliteStore::open(dir.path, log);
        opened.sqlite = store.get();
        opened.store = std::move(store);
    } catch (const std::exception& e) {
        opened.error = std::string("cannot open the store: ") + e.what();
    }
    return opened;
}

std::string chooseLanguage(const std::optional<std::string>& flag, host::Store& store,
                           std::optional<std::string_view> systemLocale, host::Log& log) {
    if (flag) {
        if (runtime::isGameLanguage(*flag)) return *flag;
        if (const auto l = runtime::languageForLocale(*flag); !l.empty()) return std::string(l);
        log.warning("--lang \"" + flag->substr(0, 40) +
                    "\" is no language of the game (en, de, es, pt_BR); the game shows English");
        return "en";
    }
    // The player's pick in the settings (the record's repairs are logged when a scene reads it).
    if (const auto s = host::fromJsonChecked<Settings>(store.getString(Settings::kKey)).record;
        s && runtime::isGameLanguage(s->language))
        return s->language;
    if (systemLocale) return std::string(*systemLocale);
    return "en";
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
