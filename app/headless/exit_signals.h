// A clean exit on SIGINT and SIGTERM: the handler only notes the signal; the frame loop sees
// it before the next frame and stops the run by throwing Interrupted, so that the session
// ends the ordinary way and saves once on its way out.
#pragma once

#include <stdexcept>
#include <string>

namespace app {

// Thrown between frames when the run must end early (a signal, the window closed under a
// script). The driver stops there and exits with `exitCode`.
struct Interrupted : std::runtime_error {
    Interrupted(const std::string& why, int code) : std::runtime_error(why), exitCode(code) {}
    int exitCode;
};

// Installs the handlers (once; later calls do nothing).
void installExitSignals();
// The signal that asked the process to end, or 0.
int exitSignal();
// Throws Interrupted when a signal asked the process to end.
void stopIfSignalled();
// Forgets a noted signal (tests).
void clearExitSignal();

}  // namespace app
