// Counts operator new per thread, so a figure can leave out what the GL driver and the service
// threads allocate. The blocks come from malloc, so the process-wide count sees them as well.
// Not with the sanitizers, which bring their own.
#include <cstdlib>
#include <new>

#include "AllocationCount.h"

#if !defined(__SANITIZE_ADDRESS__)
namespace {
thread_local long newCalls = 0;
thread_local bool tracing = false;
}  // namespace

// To find what allocates in a traced frame, in gdb: "break allocationTraced" (the game's own) or
// "break malloc if allocationTraceOn" (everything), each with a backtrace.
extern "C" {
volatile int allocationTraceOn = 0;
__attribute__((noinline)) void allocationTraced(std::size_t size) { asm volatile("" : : "r"(size)); }
__attribute__((noinline)) void allocationTraceBegins() { asm volatile(""); }
}
void traceAllocations(bool on) {
    if (on) allocationTraceBegins();
    tracing = on;
    allocationTraceOn = on;
}

void* operator new(std::size_t size) {
    ++newCalls;
    if (tracing) allocationTraced(size);
    if (void* block = std::malloc(size ? size : 1)) return block;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void operator delete(void* block) noexcept { std::free(block); }
void operator delete[](void* block) noexcept { std::free(block); }
void operator delete(void* block, std::size_t) noexcept { std::free(block); }
void operator delete[](void* block, std::size_t) noexcept { std::free(block); }

long gameAllocationCount() { return newCalls; }
#else
long gameAllocationCount() { return 0; }
void traceAllocations(bool) {}
#endif
