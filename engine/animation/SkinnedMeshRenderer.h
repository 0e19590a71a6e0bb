#pragma once
/// Draws a skinned mesh of the MeshLibrary deformed by its skeleton's bones, which are transforms:
/// when the component wakes it finds each bone by its path under the object ("Hips/Spine/...")
/// and creates the ones that are missing, at their bind pose. Clips move the bones; BakeMesh turns
/// the current pose into a plain mesh on the CPU by linear blend skinning, four weights a vertex.
///
///   {"type": "SkinnedMeshRenderer", "fields": {"mesh": "Figure", "material": {...}}}

#include <string>
#include <vector>

#include "engine/render/MeshData.h"
#include "engine/render/PosedMeshRenderer.h"

namespace engine {

class SkinnedMeshRenderer final : public PosedMeshRenderer {
 public:
  /// The skinned mesh's name in the MeshLibrary.
  std::string mesh;

  /// The mesh being deformed, or null when `mesh` names no skinned mesh.
  const MeshData* SharedMesh() const { return _sharedMesh; }
  /// Uses this mesh instead of the named one (tests and tools); call before the bones are needed.
  void SetSharedMesh(const MeshData* sharedMesh);
  /// One transform per skeleton bone, in skeleton order (empty until the mesh is known).
  const std::vector<Transform*>& Bones() const { return _bones; }

  /// The mesh in its current pose, in this object's local space: positions, normals and tangents
  /// skinned, everything else copied. `out` keeps its storage between calls.
  void BakeMesh(MeshData& out) const;
  /// The pose last baked for drawing.
  const MeshData& CurrentPose() const { return _pose; }
  /// Bakes the current pose for drawing; the renderer does it each frame as it gathers what to draw,
  /// after the animators and rig constraints have moved the bones.
  void RefreshPose();
  /// The pose, refreshed; null without a mesh.
  const MeshData* PoseForDrawing() override;

  void Awake() override;
  void Reflect(FieldVisitor& v) override;

 private:
  void BindBones();

  const MeshData* _sharedMesh = nullptr;
  std::vector<Transform*> _bones;
  mutable std::vector<Mat4> _skin;  // per bone: mesh space at rest to this object's space now
  MeshData _pose;
};

}  // namespace engine
