// Object templates: a named recipe that builds an object (its components, settings and
// children). Instantiating a template builds a fresh copy in the scene; the copy is named
// after the template unless renamed. Templates live in the resource registry for the whole
// process, so a `const Template*` stays valid.
#pragma once

#include <functional>
#include <string>

namespace host {

class GameObject;

struct Template {
    std::string name;
    // Fills in a freshly made, still unstarted object: components, fields, children.
    // Lifecycle hooks (awake, onEnable) run only after the build is complete.
    std::function<void(GameObject&)> build;
};

}  // namespace host
