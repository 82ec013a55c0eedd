// The benchmarks' allocation counters.
#pragma once

// Every malloc, calloc and realloc of the process, on any thread (WorldBench.cpp).
long allocationCount();
// The C++ allocations (operator new) made so far on the calling thread (GameAllocations.cpp).
long gameAllocationCount();
// On while a traced frame runs (PEARLSEA_TRACE_ALLOCATIONS: one ordinary frame, the pickups and
// the hits): a place for a debugger to stop at every allocation (GameAllocations.cpp).
void traceAllocations(bool on);
