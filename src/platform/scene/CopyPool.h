// Copies of single-object templates kept for reuse. A destroyed copy waits here, out of every
// scene, lookup and tick list; the next copy of its template is made from it by resetting it to the
// template's state, which costs no allocation. Each reuse is a new life: a new control block (from
// a free list, so also without allocation), so references to the old life read as destroyed, and
// a fresh serial, so lookups and tick lists take it in where a new object would go.
// NOTE: a kept component's destructor runs when it is reset for reuse or let go, not when it is
// destroyed: what a component must give back at its end belongs in onDisable or onDestroy.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "platform/scene/Ref.h"

namespace platform {

class Component;
class GameObject;

namespace detail {

// Equal-sized blocks for the control blocks of lives, handed back to a free list when freed.
class LifeBlocks {
public:
    LifeBlocks() = default;
    ~LifeBlocks();
    LifeBlocks(const LifeBlocks&) = delete;
    LifeBlocks& operator=(const LifeBlocks&) = delete;

    void* take(std::size_t size);
    void give(void* block, std::size_t size) noexcept;

private:
    static constexpr std::size_t kStep = 16;
    struct Free {
        Free* next;
    };
    std::array<Free*, 16> free_{};  // by size in steps of kStep; larger blocks go to the heap
};

// The allocator of lives' control blocks; every block keeps the free list alive, so a reference
// that outlives the engine can still let go of its block.
template <class T>
struct LifeAllocator {
    using value_type = T;
    std::shared_ptr<LifeBlocks> blocks;

    explicit LifeAllocator(std::shared_ptr<LifeBlocks> from) : blocks(std::move(from)) {}
    template <class U>
    LifeAllocator(const LifeAllocator<U>& other) : blocks(other.blocks) {}
    T* allocate(std::size_t n) { return static_cast<T*>(blocks->take(n * sizeof(T))); }
    void deallocate(T* block, std::size_t n) noexcept { blocks->give(block, n * sizeof(T)); }
    template <class U>
    bool operator==(const LifeAllocator<U>& other) const {
        return blocks == other.blocks;
    }
};

// What ends a life: a copy kept for reuse is only marked free to reuse; anything else is deleted.
struct LifeEnd {
    void operator()(GameObject* object) const noexcept;
    void operator()(Component* component) const noexcept;
};

}  // namespace detail

class CopyPool {
public:
    CopyPool();
    ~CopyPool();
    CopyPool(const CopyPool&) = delete;
    CopyPool& operator=(const CopyPool&) = delete;

    // A life for an object or component whose storage the pool may keep after it ends.
    template <class T>
    std::shared_ptr<T> newLife(T* storage) {
        return std::shared_ptr<T>(storage, detail::LifeEnd{}, detail::LifeAllocator<T>(blocks_));
    }

    // A kept copy of original (or of the template original was copied from) that can be reset to
    // it, or null. Kept copies that do not match it (other components) are let go on the way.
    std::unique_ptr<GameObject> take(const GameObject& original);
    // Keeps a destroyed copy (its components in its own keeping) for the next copy of its template.
    void keep(std::unique_ptr<GameObject> copy);
    // Makes copies of original to keep until at least count wait for reuse, so that the copies of
    // a busy frame later cost no allocation. Nothing else sees them. Templates with children have none.
    void reserve(const GameObject& original, std::size_t count);
    // Lets go of every kept copy.
    void clear();
    std::size_t keptCount() const;

    // The lists a copy is made with, kept between copies; null while a copy is being made with them
    // (a copy made inside a copy's callbacks brings its own).
    struct CopyLists {
        CloneMap map;
        std::vector<detail::RefBase*> noted;
    };
    CopyLists* borrowLists();
    void returnLists();

private:
    struct Kept {
        std::uint64_t templateSerial;
        std::vector<std::unique_ptr<GameObject>> copies;
    };
    static std::uint64_t lineageOf(const GameObject& original);
    Kept& keptFor(std::uint64_t templateSerial);
    static bool matches(const GameObject& copy, const GameObject& original);
    static bool lifeOver(const GameObject& copy);
    static void letGo(std::unique_ptr<GameObject> copy);

    std::shared_ptr<detail::LifeBlocks> blocks_;
    std::vector<Kept> kept_;
    CopyLists lists_;
    bool listsLent_ = false;
};

}  // namespace platform
