#pragma once
/// Moves and turns each character toward its record: at once for hidden and held workers, smoothly
/// for the others. A crowd character stands where its slot says; a character of its own, where its
/// transform does.

#include <span>

#include "Source/Structs_and_enums/PointTransformData.h"
#include "engine/core/Math.h"

namespace engine {
class Transform;
}

namespace Source::Jobs {

struct CrowdMoveToPointJob {
  using PointTransformData = Source::Structs_and_enums::PointTransformData;

  float DeltaTime = 0.0f;
  std::span<const PointTransformData> CrowdPositions;

  void Execute(int index, engine::Vec3& position, engine::Quat& rotation) const;
  void Execute(int index, engine::Transform& transform) const;
};

}  // namespace Source::Jobs
