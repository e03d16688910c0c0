// The simulated ad network of a run, set up in one place for the window and the headless
// driver: made with its default settings and attached to the engine before the start scene
// loads (the ad service configures the network when it is first created), kept alive by the
// host until after the engine is gone.
#pragma once

#include "host/world.h"
#include "runtime/sim_ad_network.h"

namespace app {

class DriverHost;

struct AttachedAdNetwork {
    runtime::SimAdNetwork* network = nullptr;
    // True when this call made the network; the caller then advances it with its frames.
    // False when the host had attached one already (the window does, and advances it by
    // each frame's real time), so a second owner never advances it twice.
    bool created = false;
};

// The network attached to `host`'s engine, or a new one attached now.
AttachedAdNetwork attachSimAdNetwork(DriverHost& host);

// The simulated network attached to `world`, if the attached ad SDK is one.
runtime::SimAdNetwork* attachedSimAdNetwork(host::World& world);

}  // namespace app
