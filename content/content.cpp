// One line per content module; each module registers its own scenes and templates.
#include "content/content.h"

#include "content/art_t_scene.h"
#include "content/demo_scene.h"
#include "content/gameplay_scene.h"
#include "content/tycoon_play_scene.h"

namespace content {

void registerAll(host::Resources& resources, host::SceneRegistry& scenes) {
    registerDemoScene(resources, scenes);
    registerArtTScene(resources, scenes);
    registerGamePlayScene(resources, scenes);
    registerTycoonPlayScene(resources, scenes);
}

// The main scene once its module is registered above; until then the demo scene.
const char* startScene() {
    host::Resources resources;
    host::SceneRegistry scenes;
    registerAll(resources, scenes);
    return scenes.find("ART_T") ? "ART_T" : kDemoScene;
}

}  // namespace content
