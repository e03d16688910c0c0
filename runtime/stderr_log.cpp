#include "runtime/stderr_log.h"

#include <cstdio>
#include <string>

namespace runtime {

void StderrLog::write(host::LogLevel level, std::string_view message) {
    if (static_cast<int>(level) < static_cast<int>(minimum_)) return;
    // One write per line, so lines of different sources never interleave mid-line.
    std::string line(host::logLevelName(level));
    line += ": ";
    line += message;
    line += '\n';
    std::fwrite(line.data(), 1, line.size(), stderr);
}

}  // namespace runtime
