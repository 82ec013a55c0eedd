#include "platform/physics/CollisionMemory.h"

#include <btBulletCollisionCommon.h>

#include <array>
#include <cstdlib>
#include <mutex>
#include <new>

namespace platform::collision_memory {
namespace {

constexpr std::size_t kHeader = 16;   // keeps the block as aligned as malloc's own
constexpr std::size_t kStep = 16;     // sizes are kept in classes of 16 bytes
constexpr std::size_t kClasses = 64;  // up to 1 KB; larger blocks go straight to the heap

struct Free {
    Free* next;
};

std::array<Free*, kClasses> lists{};  // kept blocks by class (1-based: class c holds c * kStep)

std::size_t classOf(std::size_t size) { return (size + kStep - 1) / kStep; }

}  // namespace

void* take(std::size_t size) {
    const std::size_t c = classOf(size == 0 ? 1 : size);
    if (c < kClasses && lists[c]) {
        Free* block = lists[c];
        lists[c] = block->next;
        return block;
    }
    const std::size_t bytes = c < kClasses ? c * kStep : size;
    auto* raw = static_cast<unsigned char*>(std::malloc(kHeader + bytes));
    if (!raw) throw std::bad_alloc();
    *reinterpret_cast<std::size_t*>(raw) = c;
    return raw + kHeader;
}

void give(void* block) {
    if (!block) return;
    unsigned char* raw = static_cast<unsigned char*>(block) - kHeader;
    const std::size_t c = *reinterpret_cast<std::size_t*>(raw);
    if (c >= kClasses) {
        std::free(raw);
        return;
    }
    auto* kept = static_cast<Free*>(block);
    kept->next = lists[c];
    lists[c] = kept;
}

void install() {
    static std::once_flag once;
    std::call_once(once, [] { btAlignedAllocSetCustom(take, give); });
}

}  // namespace platform::collision_memory
