// Weak handles: an index into a registry plus a generation. A handle whose target was
// destroyed compares equal to null, so components can keep references across frames safely.
#pragma once

#include <cstdint>
#include <cstddef>
#include <vector>

namespace host {

// Registry of live objects and components. Owned by the world; outlives every handle's use.
class SlotRegistry {
public:
    struct Entry {
        void* target = nullptr;
        std::uint32_t generation = 1;
    };

    std::uint32_t acquire(void* target) {
        std::uint32_t index;
        if (!free_.empty()) {
            index = free_.back();
            free_.pop_back();
        } else {
            index = static_cast<std::uint32_t>(entries_.size());
            entries_.push_back({});
        }
        entries_[index].target = target;
        return index;
    }

    void release(std::uint32_t index) {
        entries_[index].target = nullptr;
        ++entries_[index].generation;
        free_.push_back(index);
    }

    std::uint32_t generation(std::uint32_t index) const { return entries_[index].generation; }

    void* resolve(std::uint32_t index, std::uint32_t generation) const {
        if (index >= entries_.size()) return nullptr;
        const Entry& e = entries_[index];
        return e.generation == generation ? e.target : nullptr;
    }

    std::size_t liveCount() const { return entries_.size() - free_.size(); }

private:
    std::vector<Entry> entries_;
    std::vector<std::uint32_t> free_;
};

// Base of everything a handle can name (objects and components).
class Slotted {
public:
    Slotted() = default;
    Slotted(const Slotted&) = delete;
    Slotted& operator=(const Slotted&) = delete;
    virtual ~Slotted() = default;

    SlotRegistry* slotRegistry() const { return registry_; }
    std::uint32_t slotIndex() const { return index_; }
    std::uint32_t slotGeneration() const { return generation_; }

    // Called by the runtime when the object enters and leaves the world.
    void bindSlot(SlotRegistry* registry) {
        registry_ = registry;
        index_ = registry->acquire(this);
        generation_ = registry->generation(index_);
    }
    void releaseSlot() {
        if (registry_) registry_->release(index_);
        registry_ = nullptr;
    }

private:
    SlotRegistry* registry_ = nullptr;
    std::uint32_t index_ = 0;
    std::uint32_t generation_ = 0;
};

// A weak reference to an object or component of type T (T derives from Slotted).
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) {  // NOLINT(google-explicit-constructor): refs read like pointers
        if (target && target->slotRegistry()) {
            registry_ = target->slotRegistry();
            index_ = target->slotIndex();
            generation_ = target->slotGeneration();
        }
    }
    Ref(T& target) : Ref(&target) {}  // NOLINT(google-explicit-constructor)

    T* get() const {
        if (!registry_) return nullptr;
        return static_cast<T*>(static_cast<Slotted*>(registry_->resolve(index_, generation_)));
    }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(std::nullptr_t) const { return get() == nullptr; }
    bool operator==(const Ref& o) const { return get() == o.get(); }
    void reset() { registry_ = nullptr; }

private:
    SlotRegistry* registry_ = nullptr;
    std::uint32_t index_ = 0;
    std::uint32_t generation_ = 0;
};

}  // namespace host
