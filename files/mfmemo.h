// Checked allocation: memory or the end of the run with an internal error, never a null block.
#pragma once

#include <cstddef>

/// A block of at least `size` bytes, contents undefined; release it with std::free. When the platform
/// refuses, the system error ERRINTFCT "memory overflow" ends the run with exit status 9.
void *checked_alloc(size_t size);

/// Prepares the memory-exhaustion report (it must not need memory when it is given) and makes failed
/// allocations of the standard library end the run the same way. Call after the catalogue is registered.
void install_memory_exhaustion_report();

/// Reports memory exhaustion: one console line, exit status 9.
[[noreturn]] void report_memory_exhaustion();
