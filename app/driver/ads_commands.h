// The ad network's commands: a simulated network joins the engine, advanced with every frame
// the driver runs, and `ads fill F`, `ads watch`, `ads skip`, `ads fail-show` and `print ads`
// steer and read it.
#pragma once

namespace app {

class Driver;

void registerAdsCommands(Driver& driver);

}  // namespace app
