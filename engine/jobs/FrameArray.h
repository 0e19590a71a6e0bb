#pragma once
/// A temporary array for one step of a frame that keeps its storage between frames, so a step
/// that needs a scratch copy of its input every frame allocates only while the crowd grows.

#include <cstddef>
#include <span>
#include <vector>

namespace engine {

template <class T>
class FrameArray {
 public:
  /// Makes the array `count` long, every element value-initialised (zero for plain records).
  void ResizeZeroed(size_t count) { _items.assign(count, T{}); }
  /// Makes the array a copy of `source`.
  void CopyFrom(std::span<const T> source) { _items.assign(source.begin(), source.end()); }

  T* Data() { return _items.data(); }
  const T* Data() const { return _items.data(); }
  size_t Size() const { return _items.size(); }
  size_t Capacity() const { return _items.capacity(); }
  T& operator[](size_t i) { return _items[i]; }
  const T& operator[](size_t i) const { return _items[i]; }
  std::span<T> Span() { return _items; }
  /// The storage itself, to swap results into place instead of copying them.
  std::vector<T>& Storage() { return _items; }
  std::span<const T> Span() const { return _items; }

 private:
  std::vector<T> _items;
};

}  // namespace engine
