// GameObject: transform maths and hierarchy; lifecycle changes go to the object system.
#include "host/game_object.h"

#include "runtime/object_system.h"

#include <glm/gtc/matrix_transform.hpp>

namespace host {

GameObject::GameObject(World& world, std::string name) : world_(&world), name_(std::move(name)) {}

GameObject::~GameObject() {
    // Normally released at the deferred destruction already; this covers teardown.
    for (auto& c : components_)
        if (c) c->releaseSlot();
    releaseSlot();
}

bool GameObject::activeInHierarchy() const {
    for (const GameObject* p = this; p; p = p->parent_)
        if (!p->activeSelf_) return false;
    return true;
}

void GameObject::setActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    runtime::objectSystemOf(*world_).activeChanged(*this);
}

void GameObject::touchTransform() {
    // Children move with their parent, so their world transforms changed too.
    ++transformVersion_;
    for (auto& ch : children_) ch->touchTransform();
}

void GameObject::setLocalPosition(Vec3 p) {
    localPosition_ = p;
    touchTransform();
}

void GameObject::setLocalRotation(Quat q) {
    localRotation_ = glm::normalize(q);
    touchTransform();
}

void GameObject::setLocalScale(Vec3 s) {
    localScale_ = s;
    touchTransform();
}

Mat4 GameObject::localMatrix() const {
    return glm::translate(Mat4{1.0f}, localPosition_) * glm::mat4_cast(localRotation_) *
           glm::scale(Mat4{1.0f}, localScale_);
}

Mat4 GameObject::localToWorld() const {
    const Mat4 local = localMatrix();
    return parent_ ? parent_->localToWorld() * local : local;
}

Vec3 GameObject::transformPoint(Vec3 local) const {
    return Vec3(localToWorld() * Vec4(local, 1.0f));
}

Vec3 GameObject::position() const {
    return parent_ ? parent_->transformPoint(localPosition_) : localPosition_;
}

void GameObject::setPosition(Vec3 p) {
    localPosition_ = parent_ ? Vec3(glm::inverse(parent_->localToWorld()) * Vec4(p, 1.0f)) : p;
    touchTransform();
}

Quat GameObject::rotation() const {
    return parent_ ? glm::normalize(parent_->rotation() * localRotation_) : localRotation_;
}

void GameObject::setRotation(Quat q) {
    localRotation_ = glm::normalize(parent_ ? glm::inverse(parent_->rotation()) * q : q);
    touchTransform();
}

Vec3 GameObject::lossyScale() const {
    return parent_ ? parent_->lossyScale() * localScale_ : localScale_;
}

void GameObject::rotate(Vec3 eulerDegrees) {
    setLocalRotation(localRotation_ * eulerToQuat(eulerDegrees));
}

void GameObject::setParent(GameObject* parent, bool worldPositionStays) {
    if (runtime::objectSystemOf(*world_).reparent(*this, parent, worldPositionStays))
        touchTransform();
}

GameObject* GameObject::findChild(std::string_view path) const {
    const GameObject* at = this;
    while (!path.empty()) {
        const std::size_t slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        const GameObject* next = nullptr;
        for (const auto& ch : at->children_)
            if (ch->name_ == part) {
                next = ch.get();
                break;
            }
        if (!next) return nullptr;
        at = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return at == this ? nullptr : const_cast<GameObject*>(at);
}

GameObject* GameObject::findDescendant(std::string_view name) const {
    for (const auto& ch : children_) {
        if (ch->name_ == name) return ch.get();
        if (GameObject* g = ch->findDescendant(name)) return g;
    }
    return nullptr;
}

std::string GameObject::path() const {
    std::string out = name_;
    for (const GameObject* p = parent_; p; p = p->parent_) out = p->name_ + "/" + out;
    return out;
}

void GameObject::dontDestroyOnLoad() {
    // Only roots survive a scene load; a child is lifted out first, keeping its place.
    if (parent_) setParent(nullptr, true);
    persistent_ = true;
}

void GameObject::attachComponent(std::unique_ptr<Component> c, std::uint32_t processFlags) {
    c->attachTo(this, world_);
    c->internal().processFlags = processFlags;
    Component& ref = *c;
    components_.push_back(std::move(c));
    runtime::objectSystemOf(*world_).componentAdded(*this, ref);
}

}  // namespace host
