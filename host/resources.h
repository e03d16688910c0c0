// Resource registry: object templates by path ("Levels/Level3") and by folder ("Levels/"),
// and the scene set-up functions by scene name. Content fills both at program start.
#pragma once

#include "host/template.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace host {

class World;

class Resources {
public:
    // Registers (or replaces) a template under a path; returns the stored template.
    // Replacing keeps the stored template's address, so pointers handed out stay valid.
    const Template* add(std::string path, Template t) {
        auto& slot = templates_[path];
        if (slot)
            *slot = std::move(t);
        else
            slot = std::make_unique<Template>(std::move(t));
        return slot.get();
    }
    // The template at exactly this path, or null.
    const Template* load(std::string_view path) const {
        auto it = templates_.find(std::string(path));
        return it == templates_.end() ? nullptr : it->second.get();
    }
    // Every template directly or indirectly under the folder ("Levels/"), in path order.
    std::vector<const Template*> loadAll(std::string_view folder) const {
        std::vector<const Template*> out;
        std::string prefix(folder);
        if (!prefix.empty() && prefix.back() != '/') prefix += '/';
        for (auto it = templates_.lower_bound(prefix);
             it != templates_.end() && it->first.compare(0, prefix.size(), prefix) == 0; ++it)
            out.push_back(it->second.get());
        return out;
    }

private:
    std::map<std::string, std::unique_ptr<Template>, std::less<>> templates_;
};

using SceneSetup = std::function<void(World&)>;

class SceneRegistry {
public:
    void add(std::string name, SceneSetup setup) { scenes_[std::move(name)] = std::move(setup); }
    const SceneSetup* find(std::string_view name) const {
        auto it = scenes_.find(std::string(name));
        return it == scenes_.end() ? nullptr : &it->second;
    }
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (const auto& [n, _] : scenes_) out.push_back(n);
        return out;
    }

private:
    std::map<std::string, SceneSetup, std::less<>> scenes_;
};

}  // namespace host
