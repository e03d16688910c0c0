// `zigroll store dump` and `zigroll store get KEY`: read the saved data without running the
// game. They open save.db read-only and never create, move or change a file.
#pragma once

#include <iosfwd>
#include <optional>
#include <string>

namespace app {

// Prints "key<TAB>value" lines sorted by key. Exit code 0, or 1 when there is no store.
int runStoreDump(const std::optional<std::string>& dataDir, std::ostream& out, std::ostream& err);
// Prints the value under `key` as it stands. Exit code 0, or 1 when the key or the store is
// missing.
int runStoreGet(const std::string& key, const std::optional<std::string>& dataDir,
                std::ostream& out, std::ostream& err);

}  // namespace app
