// One line per content module; each module registers its own scenes and templates.
#include "content/content.h"

namespace content {

void registerAll(host::Resources& resources, host::SceneRegistry& scenes) {
    (void)resources;
    (void)scenes;
}

const char* startScene() { return "ART_T"; }

}  // namespace content
