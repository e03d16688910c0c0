// The default log: one "level: message" line per entry on standard error.
#pragma once

#include "host/log.h"

namespace runtime {

class StderrLog final : public host::Log {
public:
    // Entries below `minimum` are dropped (the desktop build hides debug lines unless asked).
    explicit StderrLog(host::LogLevel minimum = host::LogLevel::Debug) : minimum_(minimum) {}
    void write(host::LogLevel level, std::string_view message) override;

private:
    host::LogLevel minimum_;
};

}  // namespace runtime
