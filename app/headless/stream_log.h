// The log of a headless run: one "level: message" line per entry on a stream (standard
// error), so that a script's standard output holds nothing but what it printed.
#pragma once

#include "host/log.h"

#include <ostream>

namespace app {

class StreamLog final : public host::Log {
public:
    explicit StreamLog(std::ostream& out) : out_(out) {}
    void write(host::LogLevel level, std::string_view message) override {
        out_ << host::logLevelName(level) << ": " << message << '\n';
        out_.flush();
    }

private:
    std::ostream& out_;
};

// Hands entries on to a log that someone else owns (and keeps alive longer).
class ForwardingLog final : public host::Log {
public:
    explicit ForwardingLog(host::Log& target) : target_(target) {}
    void write(host::LogLevel level, std::string_view message) override {
        target_.write(level, message);
    }

private:
    host::Log& target_;
};

}  // namespace app
