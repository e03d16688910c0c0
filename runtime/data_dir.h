// Where the game keeps its data: --data-dir DIR, else $XDG_DATA_HOME/zigroll, else
// ~/.local/share/zigroll. The folder is private to the player (mode 0700).
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace runtime {

struct DataDirResult {
    std::filesystem::path path;  // empty on failure
    std::string error;           // why the folder could not be found or made
};

// The data folder, without creating it. `explicitDir` is the --data-dir value, if given.
DataDirResult resolveDataDir(const std::optional<std::string>& explicitDir);
// Resolves the folder and creates it (and missing parents) with mode 0700.
DataDirResult prepareDataDir(const std::optional<std::string>& explicitDir);

}  // namespace runtime
