#pragma once
/// A fixed-size lock-free queue for one producer thread and one consumer thread: the game thread
/// pushes audio commands, the audio callback pops them. No allocation after construction, no lock;
/// each side owns one index and publishes it with release/acquire ordering.

#include <array>
#include <atomic>
#include <cstddef>

namespace engine {

template <class T, size_t Capacity>
class SpscQueue {
  static_assert(Capacity >= 2 && (Capacity & (Capacity - 1)) == 0, "capacity must be a power of two");

 public:
  /// Producer side. False when the queue is full (the item is not queued).
  bool Push(const T& item) {
    const size_t head = _head.load(std::memory_order_relaxed);
    if (head - _tail.load(std::memory_order_acquire) == Capacity) return false;
    _items[head & (Capacity - 1)] = item;
    _head.store(head + 1, std::memory_order_release);
    return true;
  }

  /// Consumer side. False when the queue is empty.
  bool Pop(T& item) {
    const size_t tail = _tail.load(std::memory_order_relaxed);
    if (tail == _head.load(std::memory_order_acquire)) return false;
    item = _items[tail & (Capacity - 1)];
    _tail.store(tail + 1, std::memory_order_release);
    return true;
  }

  static constexpr size_t Size() { return Capacity; }

 private:
  std::array<T, Capacity> _items{};
  // Apart, so the two threads do not share a cache line.
  alignas(64) std::atomic<size_t> _head{0};
  alignas(64) std::atomic<size_t> _tail{0};
};

}  // namespace engine
