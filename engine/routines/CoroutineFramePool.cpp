#include "engine/routines/CoroutineFramePool.h"

#include <array>
#include <new>

namespace engine {

namespace {
constexpr std::size_t kGranule = 64;
constexpr std::size_t kClasses = 32;   // frames up to 2 KiB
constexpr std::size_t kFirstSlab = 8;  // frames in a class's first slab; each later slab doubles the class

struct FreeFrame {
  FreeFrame* next;
};

/// A block of frames of one class, taken from the heap at once; its first granule links the blocks.
struct Slab {
  Slab* next;
};

/// One free list per size class; a freed frame holds the link to the next one. When a class runs
/// dry it gets a slab as large as all its frames so far, so a growing number of frames alive at
/// once (a crowd's effects) costs a few allocations, and a steady number none.
struct ThreadPool {
  std::array<FreeFrame*, kClasses + 1> lists{};
  std::array<std::size_t, kClasses + 1> frames{};  // frames made per class
  Slab* slabs = nullptr;
  ~ThreadPool() {
    while (slabs) {
      Slab* next = slabs->next;
      ::operator delete(slabs);
      slabs = next;
    }
  }
  void Grow(std::size_t c) {
    const std::size_t count = frames[c] < kFirstSlab ? kFirstSlab : frames[c];
    auto* bytes = static_cast<unsigned char*>(::operator new(kGranule + count * c * kGranule));
    auto* slab = reinterpret_cast<Slab*>(bytes);
    slab->next = slabs;
    slabs = slab;
    for (std::size_t i = 0; i < count; ++i) {
      auto* f = reinterpret_cast<FreeFrame*>(bytes + kGranule + i * c * kGranule);
      f->next = lists[c];
      lists[c] = f;
    }
    frames[c] += count;
  }
};

thread_local ThreadPool t_pool;

/// The size class: granules, at least one.
std::size_t ClassOf(std::size_t size) { return size <= kGranule ? 1 : (size + kGranule - 1) / kGranule; }
}  // namespace

void* CoroutineFramePool::Allocate(std::size_t size) {
  const std::size_t c = ClassOf(size);
  if (c > kClasses) return ::operator new(size);
  if (!t_pool.lists[c]) t_pool.Grow(c);
  FreeFrame* frame = t_pool.lists[c];
  t_pool.lists[c] = frame->next;
  return frame;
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
