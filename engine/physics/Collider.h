#pragma once
/// Box and sphere volumes. Overlaps are found once per fixed step, after the fixed-step callbacks:
///  - enter fires once when two enabled colliders start to overlap (at least one a trigger);
///  - leave fires once when they stop overlapping while both stay enabled;
///  - disabling or destroying a collider sends no leave (the game cleans up on disable itself);
///  - a collider enabled or created inside another gets its enter at the next fixed step.
/// Each side's live components get OnTriggerEnter / OnTriggerExit with the other collider, whose
/// object carries the layer name. Touching volumes count as overlapping.
/// Rotated boxes are tested by their world-aligned bounding box.

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

struct WorldVolume {
  bool sphere = false;
  Vec3 min{0.0f}, max{0.0f};  // bounding box (both shapes)
  Vec3 center{0.0f};
  float radius = 0.0f;
};

class Collider : public Component {
 public:
  bool isTrigger = false;
  Vec3 center{0.0f};

  virtual WorldVolume ComputeWorldVolume() const = 0;

  void Reflect(FieldVisitor& visitor) override;
  void OnEnable() override;
  void OnDisable() override;
};

class BoxCollider final : public Collider {
 public:
  Vec3 size{1.0f};
  WorldVolume ComputeWorldVolume() const override;
  void Reflect(FieldVisitor& visitor) override;
};

class SphereCollider final : public Collider {
 public:
  float radius = 0.5f;
  WorldVolume ComputeWorldVolume() const override;
  void Reflect(FieldVisitor& visitor) override;
};

/// True when two volumes overlap or touch.
bool VolumesOverlap(const WorldVolume& a, const WorldVolume& b);

}  // namespace engine
