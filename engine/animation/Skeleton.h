#pragma once
/// A skeleton as a mesh knows it: bones by name with their parents and their bind pose (the local
/// pose the mesh was modelled in). In a scene the bones are transforms: SkinnedMeshRenderer finds
/// or creates one child object per bone, named after it, and animation clips move those.

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

struct Bone {
  std::string name;
  int parent = -1;  // index of the parent bone, -1 for the root; parents come before children
  Vec3 position{0.0f};
  Quat rotation = IdentityQuat();
  Vec3 scale{1.0f};
};

class Skeleton {
 public:
  /// Adds a bone under `parent` (a name already added, or empty for the root); returns its index.
  int Add(std::string name, std::string_view parent, const Vec3& position, const Quat& rotation = IdentityQuat());

  const std::vector<Bone>& Bones() const { return _bones; }
  size_t Size() const { return _bones.size(); }
  /// The bone's index, or -1.
  int IndexOf(std::string_view name) const;
  /// The bone's path from the root, "Hips/Spine/Chest": how clips name what they animate.
  std::string PathOf(int bone) const;
  /// The bone's bind pose in model space (mesh root space).
  Mat4 ModelMatrix(int bone) const;
  /// Model space to bone space at the bind pose, one per bone: what skinning multiplies first.
  std::vector<Mat4> BindPoses() const;

 private:
  std::vector<Bone> _bones;
};

}  // namespace engine
