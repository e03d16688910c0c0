// The driver's own commands: frames and time, taps and clicks, the joystick, moving
// objects, the simulated clock, and print / expect / dump of texts, flags, positions, the
// scene and the store.
#pragma once

namespace app {

class Driver;

void registerCoreCommands(Driver& driver);

}  // namespace app
