#pragma once
/// One walkable area of a level: a box relative to its object, and the neighbouring areas a
/// worker may walk on to. Every enabled area is in the running game's registry AllBounds, in the
/// order enabled.

#include <vector>

#include "Box.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Engine;
}

class BoundsData final : public engine::Component {
 public:
  /// Every enabled area of the game that `engine` runs, in the order in which they were enabled:
  /// one registry for the whole run, held by the engine, so areas kept across level loads stay in it.
  static std::vector<BoundsData*>& AllBounds(engine::Engine& engine);

  /// Default: centre (0, 0, 0), size (10, 0, 10).
  Box _localBounds = Box::FromCenterSize(engine::Vec3(0.0f), engine::Vec3(10.0f, 0.0f, 10.0f));
  std::vector<engine::Ref<BoundsData>> Connections;

  /// The world box: the object's x and z (not its height) plus the local centre; the local size
  /// times the object's world scale. Computed on every call.
  Box GetBounds() const;
  Box Bounds() const { return GetBounds(); }
  /// The live links other than to the area itself, into `out` (cleared first; reused storage).
  const std::vector<BoundsData*>& OtherNeighbours(std::vector<BoundsData*>& out) const;

  /// The registered area nearest to the point (distance 0 inside); on equal distances the later
  /// one wins. Null only for an empty registry.
  static BoundsData* GetClosestBounds(engine::Engine& engine, const engine::Vec3& point);
  static BoundsData* GetClosestBounds(const std::vector<BoundsData*>& boundsData, const engine::Vec3& point);

  /// Rebuilds this area's links from geometry: an area touching this one's box (raised to 1 m
  /// half-height and grown by 0.55 m on every side) becomes a neighbour both ways, any other one
  /// is unlinked both ways. Logs "No connection found" when none is left.
  void FindNeighbors();

  void OnEnable() override;
  void OnDisable() override;
  void Reflect(engine::FieldVisitor& v) override;

 private:
  /// What the engine holds for the areas.
  struct Registry;
};
