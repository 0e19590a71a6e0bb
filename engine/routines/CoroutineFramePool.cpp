#include "engine/routines/CoroutineFramePool.h"

#include <array>
#include <new>

namespace engine {

namespace {
constexpr std::size_t kGranule = 64;
constexpr std::size_t kClasses = 32;  // frames up to 2 KiB

struct FreeFrame {
  FreeFrame* next;
};

/// One free list per size class; a freed frame holds the link to the next one.
struct ThreadPool {
  std::array<FreeFrame*, kClasses + 1> lists{};
  ~ThreadPool() {
    for (FreeFrame*& head : lists) {
      while (head) {
        FreeFrame* next = head->next;
        ::operator delete(head);
        head = next;
      }
    }
  }
};

thread_local ThreadPool t_pool;

std::size_t ClassOf(std::size_t size) { return (size + kGranule - 1) / kGranule; }
}  // namespace

void* CoroutineFramePool::Allocate(std::size_t size) {
  const std::size_t c = ClassOf(size);
  if (c > kClasses) return ::operator new(size);
  if (FreeFrame* frame = t_pool.lists[c]) {
    t_pool.lists[c] = frame->next;
    return frame;
  }
  return ::operator new(c * kGranule);
}

void CoroutineFramePool::Free(void* frame, std::size_t size) noexcept {
  if (!frame) return;
  const std::size_t c = ClassOf(size);
  if (c > kClasses) {
    ::operator delete(frame);
    return;
  }
  auto* f = static_cast<FreeFrame*>(frame);
  f->next = t_pool.lists[c];
  t_pool.lists[c] = f;
}

}  // namespace engine
