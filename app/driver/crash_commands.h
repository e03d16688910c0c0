// Crash testing: `crash after-saves N` makes the program kill itself (SIGKILL, as a power
// cut or a task killer would) right after the N-th save from now is on the disk, and
// `print saves` prints how many saves have written to the disk since the start. Together
// they put a crash at every commit point of a player action, to check that a restart finds
// the books balanced.
#pragma once

namespace app {

class Driver;

void registerCrashCommands(Driver& driver);

}  // namespace app
