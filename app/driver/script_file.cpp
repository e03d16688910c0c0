#include "app/driver/script_file.h"

#include <cerrno>
#include <system_error>

namespace app {

bool openScriptFile(const std::string& path, std::ifstream& file, std::ostream& err) {
    errno = 0;
    file.open(path);
    if (file) return true;
    // The C library's reason for the failed open, when it left one.
    const int reason = errno;
    err << "zigroll: cannot read the script " << path << ": "
        << (reason != 0 ? std::generic_category().message(reason) : "it could not be opened")
        << '\n';
    return false;
}

}  // namespace app
