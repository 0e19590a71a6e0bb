#pragma once
/// Trigger detection for the enabled colliders; see Collider.h for the rules.

#include <cstdint>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/physics/Collider.h"

namespace engine {

class Physics {
 public:
  void Register(Collider& collider);
  /// Forgets the collider and its overlaps, without leave events.
  void Unregister(Collider& collider);

  /// Finds overlaps and sends enter / leave. Called by the frame loop after each fixed step.
  void Step();

  size_t ColliderCount() const { return _colliders.size(); }
  size_t OverlapCount() const { return _overlaps.size(); }

 private:
  struct Pair {
    uint64_t key;
    Ref<Collider> a, b;
  };
  static uint64_t KeyOf(const Collider& a, const Collider& b);
  bool IsRegistered(const Ref<Collider>& c) const;
  static void Notify(Collider& self, Collider& other, bool enter);

  std::vector<Collider*> _colliders;
  std::vector<Pair> _overlaps;  // sorted by key
  // Step's working lists, kept for their storage.
  std::vector<WorldVolume> _volumes;
  std::vector<size_t> _order;
  std::vector<Pair> _current, _entered, _left;
};

}  // namespace engine
