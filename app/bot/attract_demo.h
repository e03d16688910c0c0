// The headless attract demo: on a machine without a display, `zigroll` (and so `make play`)
// lets the autopilot play the main scene instead of failing, printing one line per run. It
// plays in a fresh temporary data folder, so the player's own save is never touched.
#pragma once

#include "app/headless/headless_session.h"

#include <iosfwd>

namespace app {

// Plays `runs` level runs and returns the exit code (0, or 2 when the game cannot start).
int runAttractDemo(const HeadlessOptions& options, int runs, std::ostream& out, std::ostream& err);

}  // namespace app
