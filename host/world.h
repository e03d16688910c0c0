// World: the context every component reaches its services through (no global singletons).
// The runtime implements it; tests run it with deterministic stand-ins.
#pragma once

#include "host/audio.h"
#include "host/clock.h"
#include "host/game_object.h"
#include "host/input.h"
#include "host/log.h"
#include "host/math.h"
#include "host/physics.h"
#include "host/random.h"
#include "host/render.h"
#include "host/resources.h"
#include "host/store.h"
#include "host/template.h"
#include "host/texts.h"
#include "host/time.h"

#include <string>
#include <string_view>
#include <vector>

namespace host {

class AdsSdk;  // the advertising SDK (host/ads.h)

// "SHARE GHOST": hands the player's last challenge run to the front-end's way of sharing it
// (a file in the data folder on the desktop, a link in the browser).
class GhostShare {
public:
    virtual ~GhostShare() = default;
    virtual void shareGhost() = 0;
};

class World {
public:
    virtual ~World() = default;

    // Services.
    virtual Time& time() = 0;
    virtual Input& input() = 0;
    virtual Store& store() = 0;
    virtual Clock& clock() = 0;
    virtual Random& random() = 0;
    virtual Physics& physics() = 0;
    virtual Audio& audio() = 0;
    virtual RenderSettings& renderSettings() = 0;
    virtual Resources& resources() = 0;
    virtual Log& log() = 0;
    // Null while the program runs without an ad network.
    virtual AdsSdk* ads() = 0;
    // The shown texts in the player's language; English as written unless a front-end
    // gives a catalogue.
    virtual Texts& texts() {
        static SourceTexts english;
        return english;
    }
    // Null where the front-end shares no ghosts (the control then does nothing).
    virtual GhostShare* ghostShare() { return nullptr; }

    // Objects. A new object is active; its components wake as they are added.
    virtual GameObject& createObject(std::string name, GameObject* parent = nullptr) = 0;
    // Copies a template into the scene at a world position and rotation, optionally under a
    // parent. The copy is named after the template.
    virtual GameObject& instantiate(const Template& t, Vec3 position, Quat rotation,
                                    GameObject* parent = nullptr) = 0;
    GameObject& instantiate(const Template& t, GameObject* parent = nullptr) {
        return instantiate(t, Vec3{0.0f}, kIdentityRotation, parent);
    }
    // Takes effect at the end of the frame: onDisable/onDestroy then, and handles go null.
    virtual void destroy(GameObject& object) = 0;

    // The first active object with the tag, in tree order; null when none.
    virtual GameObject* findWithTag(std::string_view tag) = 0;
    virtual std::vector<GameObject*> findAllWithTag(std::string_view tag) = 0;
    // An active object by name, or by a slash-separated path from a root.
    virtual GameObject* find(std::string_view nameOrPath) = 0;
    // Root objects of the scene and the persistent root, in creation order.
    virtual std::vector<GameObject*> roots() = 0;
    // The highest-depth active, enabled camera; null when none.
    virtual Camera* mainCamera() = 0;

    // Scenes: the load happens at the end of the frame and destroys every object of the old
    // scene but the persistent ones.
    virtual void loadScene(std::string name) = 0;
    virtual const std::string& sceneName() const = 0;
};

// The translated text, pattern filled (host/texts.h).
inline std::string tr(World& world, std::string_view english,
                      std::initializer_list<TextArg> args = {}) {
    return tr(world.texts(), english, args);
}
inline std::string trn(World& world, std::string_view english, std::string_view englishPlural,
                       std::int64_t n, std::initializer_list<TextArg> args) {
    return trn(world.texts(), english, englishPlural, n, args);
}

}  // namespace host
