#pragma once
/// Moves and turns each character's transform toward its record: at once for hidden and held
/// workers, smoothly for the others.

#include <span>

#include "Source/Structs_and_enums/PointTransformData.h"

namespace engine {
class Transform;
}

namespace Source::Jobs {

struct CrowdMoveToPointJob {
  using PointTransformData = Source::Structs_and_enums::PointTransformData;

  float DeltaTime = 0.0f;
  std::span<const PointTransformData> CrowdPositions;

  void Execute(int index, engine::Transform& transform) const;
};

}  // namespace Source::Jobs
