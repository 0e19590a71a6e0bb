#pragma once
/// The render queue's upload arrays: a std::vector whose resize leaves new elements unwritten, since
/// every instance is written in full right after. A frame sizes its arrays once and fills them,
/// possibly from several threads, without a pass of zeros over megabytes it is about to overwrite
/// (the engine's vectors zero themselves when default-constructed, so default-initialising would
/// not spare them).

#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

namespace engine {

template <class T>
class UninitialisedAllocator : public std::allocator<T> {
 public:
  // Rows of floats only (the vectors' constructors write nothing but zeros), so skipping the
  // constructor leaves nothing undone that the writer does not do, and nothing needs destroying.
  static_assert(std::is_trivially_destructible_v<T> && std::is_standard_layout_v<T>,
                "an instance array holds plain values");
  template <class U>
  struct rebind {
    using other = UninitialisedAllocator<U>;
  };
  UninitialisedAllocator() = default;
  template <class U>
  UninitialisedAllocator(const UninitialisedAllocator<U>&) noexcept {}

  /// resize(n) and emplace_back() leave the new elements as the memory holds them.
  template <class U>
  void construct(U*) noexcept {}
  template <class U, class... Args>
  void construct(U* p, Args&&... args) {
    ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
  }
};

template <class T>
using InstanceArray = std::vector<T, UninitialisedAllocator<T>>;

}  // namespace engine
