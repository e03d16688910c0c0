#include "runtime/data_dir.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <system_error>

namespace runtime {

namespace {

std::optional<std::string> env(const char* name) {
    const char* v = std::getenv(name);
    if (!v || !*v) return std::nullopt;
    return std::string(v);
}

}  // namespace

DataDirResult resolveDataDir(const std::optional<std::string>& explicitDir) {
    if (explicitDir) {
        if (explicitDir->empty()) return {{}, "--data-dir needs a folder"};
        return {std::filesystem::path(*explicitDir), {}};
    }
    // XDG says a relative $XDG_DATA_HOME is invalid and must be ignored.
    if (auto xdg = env("XDG_DATA_HOME"); xdg && std::filesystem::path(*xdg).is_absolute())
        return {std::filesystem::path(*xdg) / "zigroll", {}};
    if (auto home = env("HOME")) return {std::filesystem::path(*home) / ".local/share/zigroll", {}};
    return {{}, "no data folder: give --data-dir, or set XDG_DATA_HOME or HOME"};
}

DataDirResult prepareDataDir(const std::optional<std::string>& explicitDir) {
    DataDirResult r = resolveDataDir(explicitDir);
    if (r.path.empty()) return r;
    // Parents are made the usual way (they may be shared folders such as ~/.local/share);
    // only the game's own folder is made private.
    std::error_code ec;
    const auto parent = r.path.parent_path();
    if (!parent.empty()) std::filesystem::create_directories(parent, ec);
    if (ec) return {{}, "cannot create " + parent.string() + ": " + ec.message()};
    if (::mkdir(r.path.c_str(), 0700) == 0) {
        // The umask may have taken bits away but never adds any; set the mode exactly. A
        // folder that already exists keeps the mode its owner gave it.
        ::chmod(r.path.c_str(), 0700);
    } else if (errno != EEXIST) {
        return {{}, "cannot create " + r.path.string() + ": " + std::strerror(errno)};
    }
    if (!std::filesystem::is_directory(r.path, ec))
        return {{}, r.path.string() + " is not a folder"};
    return r;
}

}  // namespace runtime
