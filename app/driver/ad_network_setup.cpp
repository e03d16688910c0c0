#include "app/driver/ad_network_setup.h"

#include "app/driver/driver.h"
#include "runtime/engine.h"

#include <memory>

namespace app {

runtime::SimAdNetwork* attachedSimAdNetwork(host::World& world) {
    return dynamic_cast<runtime::SimAdNetwork*>(world.ads());
}

AttachedAdNetwork attachSimAdNetwork(DriverHost& host) {
    if (runtime::SimAdNetwork* existing = attachedSimAdNetwork(host.engine()))
        return {existing, false};
    auto net = std::make_shared<runtime::SimAdNetwork>();
    host.keepAlive(net);
    host.engine().setAds(net.get());
    return {net.get(), true};
}

}  // namespace app
