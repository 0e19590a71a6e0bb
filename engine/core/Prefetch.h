#pragma once
/// Cache hints for loops that walk many objects scattered over the heap: a loop asks for the
/// objects a few steps ahead while it works on the current one, so their loads overlap instead of
/// stalling one after another. A hint never faults and changes no result, whatever the address.

namespace engine {

inline void PrefetchForRead(const void* address) {
#if defined(__GNUC__) || defined(__clang__)
  __builtin_prefetch(address, 0, 3);
#else
  (void)address;
#endif
}

inline void PrefetchForWrite(const void* address) {
#if defined(__GNUC__) || defined(__clang__)
  __builtin_prefetch(address, 1, 3);
#else
  (void)address;
#endif
}

}  // namespace engine
