// The bot's commands: `bot play N` plays N level runs and `bot levels N` plays until N levels
// are passed, both with the autopilot steering through the joystick and printing one line per
// run ("mode=normal level=3 result=passed seconds=12.35").
#pragma once

namespace app {

class Driver;

void registerBotCommands(Driver& driver);

}  // namespace app
