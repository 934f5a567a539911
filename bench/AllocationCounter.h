#pragma once
#include <cstdint>

// Counts the program's heap allocations while switched on (the benchmark program replaces the
// global operator new to do it). Off by default, so the counting costs nothing elsewhere.
namespace AllocationCounter {
void SetCounting(bool on);
uint64_t Count();
// False where the counting cannot be done (sanitizer builds).
bool Available();
}  // namespace AllocationCounter
