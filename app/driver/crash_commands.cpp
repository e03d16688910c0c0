#include "app/driver/crash_commands.h"

#include "app/driver/driver.h"
#include "app/driver/script.h"

#include <csignal>
#include <cstdlib>
#include <ostream>

namespace app {

namespace {

runtime::SqliteStore& durable(Driver& d) {
    runtime::SqliteStore* s = d.host().durableStore();
    if (!s) throw ScriptError("this run has no save on the disk");
    return *s;
}

[[noreturn]] void killNow(std::ostream& out) {
    // What the script printed so far is its record of the run: out before the kill.
    out.flush();
    std::raise(SIGKILL);
    std::abort();  // SIGKILL cannot be caught; never reached
}

}  // namespace

void registerCrashCommands(Driver& driver) {
    driver.addCommand(
        "crash after-saves", "crash after-saves N", [](const CommandArgs& a) -> CommandStep {
            a.require(1);
#if defined(__EMSCRIPTEN__)
            throw ScriptError("a browser page cannot kill itself; usage: " + a.usage());
#endif
            const auto n = a.integer(0, "N", 0, 1'000'000);
            return [n](Driver& d) {
                runtime::SqliteStore& store = durable(d);
                if (n == 0) killNow(d.out());
                // The output stream outlives the session (the driver may not: the session's
                // last save comes after the driver is gone).
                store.setAfterCommit([&out = d.out(), left = n]() mutable {
                    if (--left == 0) killNow(out);
                });
            };
        });
    driver.addCommand("print saves", "print saves", [](const CommandArgs& a) -> CommandStep {
        a.require(0);
        return [](Driver& d) { d.out() << durable(d).commits() << '\n'; };
    });
}

}  // namespace app
