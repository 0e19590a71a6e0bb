/*
 * Finds which collider pairs overlap on each step and reports the changes since the previous one.
 * Step takes a snapshot of the volumes, sweeps them along x into a list of keyed pairs, and
 * compares that list with the stored overlaps to get the entered and left pairs. Callbacks may
 * register or unregister colliders, so they run only after detection is finished and the stored
 * list replaced.
 */
#include "engine/physics/Physics.h"

#include <algorithm>
#include <numeric>

#include "engine/core/GameObject.h"

namespace engine {

uint64_t Physics::KeyOf(const Collider& a, const Collider& b) {
  uint64_t x = static_cast<uint32_t>(a.InstanceId());
  uint64_t y = static_cast<uint32_t>(b.InstanceId());
  // Ordering the ids gives a pair one key whichever way round it is found: ids 7 and 3 both ways
  // give 3 in the high half and 7 in the low half.
  if (x > y) std::swap(x, y);
  return (x << 32) | y;
}

void Physics::Register(Collider& collider) {
  if (std::find(_colliders.begin(), _colliders.end(), &collider) == _colliders.end()) _colliders.push_back(&collider);
}

void Physics::Unregister(Collider& collider) {
  _colliders.erase(std::remove(_colliders.begin(), _colliders.end(), &collider), _colliders.end());
  // With the pair forgotten, a collider enabled again while still overlapping counts as newly
  // entered.
  std::erase_if(_overlaps, [&](const Pair& p) { return p.a.Raw() == &collider || p.b.Raw() == &collider; });
}

bool Physics::IsRegistered(const Ref<Collider>& c) const {
  // Alive comes first, so the raw pointer of a destroyed collider is never looked up.
  return c.Alive() && std::find(_colliders.begin(), _colliders.end(), c.Raw()) != _colliders.end();
}

void Physics::Notify(Collider& self, Collider& other, bool enter) {
  GameObject& object = self.GetGameObject();
  // By index: a callback may add components.
  for (size_t i = 0; i < object.Components().size(); ++i) {
    Component& c = *object.Components()[i];
    if (!c.IsActiveAndEnabled()) continue;
    if (enter) {
      c.OnTriggerEnter(other);
    } else {
      c.OnTriggerExit(other);
    }
  }
}

void Physics::Step() {
  // The lists below keep their storage from step to step: a step allocates nothing once they are
  // as long as the level needs.
  const size_t n = _colliders.size();
  std::vector<WorldVolume>& volumes = _volumes;
  volumes.resize(n);
  // volumes[i] belongs to _colliders[i]; sorting the indices in order leaves that match intact.
  for (size_t i = 0; i < n; ++i) volumes[i] = _colliders[i]->ComputeWorldVolume();

  // Sort and sweep along x.
  std::vector<size_t>& order = _order;
  order.resize(n);
  std::iota(order.begin(), order.end(), size_t{0});
  std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return volumes[a].min.x < volumes[b].min.x; });
  std::vector<Pair>& current = _current;
  current.clear();
  for (size_t oi = 0; oi < n; ++oi) {
    size_t i = order[oi];
    for (size_t oj = oi + 1; oj < n; ++oj) {
      size_t j = order[oj];
      // Later entries start at least as far right, so none of them can reach volume i either. The
      // strict comparison lets touching volumes through.
      if (volumes[j].min.x > volumes[i].max.x) break;
      Collider* a = _colliders[i];
      Collider* b = _colliders[j];
      if (!a->isTrigger && !b->isTrigger) continue;
      if (&a->GetGameObject() == &b->GetGameObject()) continue;
      if (!VolumesOverlap(volumes[i], volumes[j])) continue;
      current.push_back(Pair{KeyOf(*a, *b), Ref<Collider>(a), Ref<Collider>(b)});
    }
  }
  // set_difference below needs both lists sorted by key, and this list becomes the next step's
  // _overlaps.
  std::sort(current.begin(), current.end(), [](const Pair& x, const Pair& y) { return x.key < y.key; });

  std::vector<Pair>& entered = _entered;
  std::vector<Pair>& left = _left;
  entered.clear();
  left.clear();
  std::set_difference(current.begin(), current.end(), _overlaps.begin(), _overlaps.end(), std::back_inserter(entered),
                      [](const Pair& x, const Pair& y) { return x.key < y.key; });
  std::set_difference(_overlaps.begin(), _overlaps.end(), current.begin(), current.end(), std::back_inserter(left),
                      [](const Pair& x, const Pair& y) { return x.key < y.key; });
  // Swapped before the callbacks, so that an Unregister made by one of them erases from the new
  // list. The loops below walk entered and left, which Unregister doesn't touch.
  _overlaps.swap(current);

  // Callbacks run after the detection, in key order; a pair whose collider was disabled by an
  // earlier callback is skipped.
  for (Pair& p : entered) {
    if (!IsRegistered(p.a) || !IsRegistered(p.b)) continue;
    Notify(*p.a, *p.b, true);
    // The first side's callbacks may have disabled or destroyed either collider, so both are
    // checked again before the other side is told.
    if (!IsRegistered(p.a) || !IsRegistered(p.b)) continue;
    Notify(*p.b, *p.a, true);
  }
  for (Pair& p : left) {
    if (!IsRegistered(p.a) || !IsRegistered(p.b)) continue;
    Notify(*p.a, *p.b, false);
    if (!IsRegistered(p.a) || !IsRegistered(p.b)) continue;
    Notify(*p.b, *p.a, false);
  }
}

}  // namespace engine
