#pragma once
/// A renderer whose mesh changes shape from frame to frame (a skinned mesh, posed by its bones): the
/// render queue asks it for the pose to draw as it gathers the frame, after whatever poses it ran.

#include "engine/render/MeshData.h"
#include "engine/render/Renderer.h"

namespace engine {

class PosedMeshRenderer : public Renderer {
 public:
  /// Brings the pose up to date and returns it, or null when there is nothing to draw.
  virtual const MeshData* PoseForDrawing() = 0;
};

}  // namespace engine
