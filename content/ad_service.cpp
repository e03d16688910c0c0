#include "content/ad_service.h"

namespace content {

host::GameObject& addAdService(host::World& world, AdManager::Settings settings) {
    host::GameObject& o = world.createObject("AdManager");
    // The tag first: the service wakes as it is added, and users find it by the tag.
    o.setTag("AdManager");
    o.addComponent<AdManager>(std::move(settings));
    return o;
}

}  // namespace content
