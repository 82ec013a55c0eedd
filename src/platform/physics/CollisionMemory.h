// Memory for the collision world (Bullet's objects, shapes, tree nodes and pairs, and our own
// bodies): blocks given back are kept by size and handed out again, so that a world shift, which
// destroys a strip of bodies and makes another, takes nothing new from the heap once the level has
// run a while. Blocks are never returned to the heap: the memory held is the most ever in use at
// once. Main thread only, as the collision world is. Private to the physics folder.
#pragma once

#include <cstddef>

namespace platform::collision_memory {

// Routes Bullet's allocations through take and give; once per process, before any collision
// world is made (later calls do nothing).
void install();
void* take(std::size_t size);
void give(void* block);

// An allocator over these blocks, for the containers the collision world keeps per body.
template <class T>
struct Allocator {
    using value_type = T;
    Allocator() = default;
    template <class U>
    Allocator(const Allocator<U>&) {}
    T* allocate(std::size_t n) { return static_cast<T*>(take(n * sizeof(T))); }
    void deallocate(T* p, std::size_t) { give(p); }
    template <class U>
    bool operator==(const Allocator<U>&) const {
        return true;
    }
};

}  // namespace platform::collision_memory
