// GameObject: a node of the scene tree with a name, a tag, an active flag, a transform,
// components and children. A scene owns its objects; an object owns its components and
// children. Changes to the tree while the runtime walks it are deferred, never undefined.
#pragma once

#include "host/component.h"
#include "host/math.h"
#include "host/slot.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace host {

class World;
struct GameObjectAccess;  // the runtime's view of the internals

class GameObject : public Slotted {
public:
    GameObject(World& world, std::string name);
    ~GameObject() override;

    World& world() const { return *world_; }

    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return tag_; }
    void setTag(std::string tag) { tag_ = std::move(tag); }
    bool compareTag(std::string_view tag) const { return tag_ == tag; }

    // Own flag and the effective state (own flag of this object and every ancestor).
    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const;
    void setActive(bool active);

    // Transform. Local values are relative to the parent; world values are computed.
    Vec3 localPosition() const { return localPosition_; }
    void setLocalPosition(Vec3 p);
    Quat localRotation() const { return localRotation_; }
    void setLocalRotation(Quat q);
    Vec3 localEulerAngles() const { return quatToEuler(localRotation_); }
    void setLocalEulerAngles(Vec3 degrees) { setLocalRotation(eulerToQuat(degrees)); }
    Vec3 localScale() const { return localScale_; }
    void setLocalScale(Vec3 s);

    Vec3 position() const;
    void setPosition(Vec3 p);
    Quat rotation() const;
    void setRotation(Quat q);
    Vec3 eulerAngles() const { return quatToEuler(rotation()); }
    void setEulerAngles(Vec3 degrees) { setRotation(eulerToQuat(degrees)); }
    Vec3 lossyScale() const;
    Mat4 localToWorld() const;
    // The object's own position, rotation and scale as one matrix: localToWorld is the
    // parent's localToWorld times this.
    Mat4 localMatrix() const;
    Vec3 transformPoint(Vec3 local) const;
    Vec3 forward() const { return rotation() * Vec3{0, 0, 1}; }
    Vec3 right() const { return rotation() * Vec3{1, 0, 0}; }
    Vec3 up() const { return rotation() * Vec3{0, 1, 0}; }
    void rotate(Vec3 eulerDegrees);  // about the object's own axes, like a local turn
    // Bumped on every change of this object's transform (the physics backend watches it).
    std::uint64_t transformVersion() const { return transformVersion_; }

    // Hierarchy.
    GameObject* parent() const { return parent_; }
    void setParent(GameObject* parent, bool worldPositionStays = true);
    std::size_t childCount() const { return children_.size(); }
    GameObject* child(std::size_t i) const { return children_[i].get(); }
    // A direct child by name, or a slash-separated path of names ("Panel/Title").
    GameObject* findChild(std::string_view path) const;
    // Depth-first search of the whole subtree (not this object) by name.
    GameObject* findDescendant(std::string_view name) const;
    // Slash-separated names from the root down to this object.
    std::string path() const;

    // Components.
    template <class T, class... Args>
    T& addComponent(Args&&... args) {
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *c;
        attachComponent(std::move(c), processFlagsOf<T>());
        return ref;
    }
    template <class T>
    T* getComponent() const {
        for (const auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->internal().destroyed) return t;
        return nullptr;
    }
    // This object first, then its children depth first.
    template <class T>
    T* getComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy()) return nullptr;
        if (T* t = getComponent<T>()) return t;
        for (const auto& ch : children_)
            if (T* t = ch->getComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> getComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        collect<T>(out, includeInactive);
        return out;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    // Keep this (root) object alive across scene loads.
    void dontDestroyOnLoad();
    bool persistent() const { return persistent_; }
    // Destroy has been asked for; the object goes at the end of the frame.
    bool destroyPending() const { return destroyPending_; }

private:
    friend struct GameObjectAccess;

    template <class T>
    void collect(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !activeInHierarchy()) return;
        for (const auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->internal().destroyed)
                out.push_back(t);
        for (const auto& ch : children_) ch->collect<T>(out, includeInactive);
    }
    void attachComponent(std::unique_ptr<Component> c, std::uint32_t processFlags);
    void touchTransform();

    World* world_;
    std::string name_;
    std::string tag_;
    bool activeSelf_ = true;
    bool persistent_ = false;
    bool destroyPending_ = false;
    Vec3 localPosition_{0.0f};
    Quat localRotation_ = kIdentityRotation;
    Vec3 localScale_{1.0f};
    std::uint64_t transformVersion_ = 0;
    GameObject* parent_ = nullptr;
    std::vector<std::unique_ptr<GameObject>> children_;
    std::vector<std::unique_ptr<Component>> components_;
};

}  // namespace host
