// A log that keeps its lines ("level: message") for tests to read back.
#pragma once

#include "host/log.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

namespace runtime {

class CapturingLog final : public host::Log {
public:
    std::vector<std::string> lines;

    void write(host::LogLevel level, std::string_view message) override {
        lines.push_back(std::string(host::logLevelName(level)) + ": " + std::string(message));
    }
    // Some line holds `part`.
    bool contains(std::string_view part) const {
        return std::any_of(lines.begin(), lines.end(),
                           [&](const std::string& l) { return l.find(part) != std::string::npos; });
    }
    // How many lines are exactly `line`.
    long count(std::string_view line) const {
        return std::count(lines.begin(), lines.end(), std::string(line));
    }
};

}  // namespace runtime
