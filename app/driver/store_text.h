// The store as the driver and the store subcommands show it.
#pragma once

#include "host/store.h"

#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>

namespace app {

// The value under `key` as it stands (the JSON text, or the integer in decimal); none when
// the key is absent.
std::optional<std::string> storedText(const host::Store& store, std::string_view key);

// One "key<TAB>value" line per entry, sorted by key; a line break in a key or a value is
// written as \n and a backslash as \\ (as print writes a text).
void writeStoreDump(const host::Store& store, std::ostream& out);

}  // namespace app
