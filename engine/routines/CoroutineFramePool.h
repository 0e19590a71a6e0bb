#pragma once
/// Recycles coroutine frames. Routines and tasks are started by gameplay events (a pickup, an
/// effect on a character) many times a second in a crowd; without the pool every start is a
/// heap allocation. Frames up to 2 KiB are kept on a per-thread free list by size class and
/// reused, and made in slabs that double a class's frames when it runs dry, so a number of frames
/// alive at once that grows costs a few allocations and one that holds steady none; larger frames
/// go straight to the heap. The slabs are freed when the thread ends.

#include <cstddef>

namespace engine {

class CoroutineFramePool {
 public:
  static void* Allocate(std::size_t size);
  static void Free(void* frame, std::size_t size) noexcept;
};

}  // namespace engine
