// The one place where every command module joins the driver.
#pragma once

namespace app {

class Driver;

// Registers the commands of every module: the driver's own first, then one line per module
// (the ad network's `ads ...`, the bot's `bot ...`). Call before the first scene loads, so
// that a module can attach what it needs (an ad network) to the host first.
void registerCommandModules(Driver& driver);

}  // namespace app
