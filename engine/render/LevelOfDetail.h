#pragma once
/// Level of detail: a mesh renderer may name a lighter mesh that stands in for its own once the
/// mesh looks small, that is once its bounds' sphere spans less than a given part of the view's
/// height. Measured on screen rather than by distance, so the choice holds for any camera.

#include "engine/core/Math.h"

namespace engine {

struct MeshData;

class LevelOfDetail {
 public:
  /// The view the sizes are measured in: a camera's view-projection (a rigid view matrix).
  void SetView(const Mat4& viewProjection);

  /// The part of the view's height (1: all of it) that a sphere of `radius` around `centre` spans.
  /// Behind the eye it counts as filling the view.
  float ScreenHeight(const Vec3& centre, float radius) const;

  /// `low` when `mesh`, placed by `model`, spans less than `below` of the view's height, else `mesh`.
  const MeshData& Choose(const MeshData& mesh, const MeshData& low, float below, const Mat4& model) const;

 private:
  Vec4 _vertical{0.0f};  // clip y: how far up the view a point is, before the divide
  Vec4 _depth{0.0f};     // clip w: the distance in front of the eye (1 for an orthographic view)
};

}  // namespace engine
