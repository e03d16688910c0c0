#include "app/headless/exit_signals.h"

#include <csignal>

namespace app {
namespace {

volatile std::sig_atomic_t noted = 0;

extern "C" void noteSignal(int signal) { noted = signal; }

}  // namespace

void installExitSignals() {
    static const bool installed = [] {
        struct sigaction action = {};
        action.sa_handler = noteSignal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        sigaction(SIGINT, &action, nullptr);
        sigaction(SIGTERM, &action, nullptr);
        return true;
    }();
    (void)installed;
}

int exitSignal() { return noted; }

void clearExitSignal() { noted = 0; }

void stopIfSignalled() {
    const int signal = noted;
    if (signal == 0) return;
    // The shell's convention: 128 + the signal number.
    throw Interrupted(signal == SIGINT ? "stopped by SIGINT" : "stopped by SIGTERM", 128 + signal);
}

}  // namespace app
