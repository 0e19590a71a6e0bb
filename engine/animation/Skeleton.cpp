/*
 * Keeps bones in a flat list where a parent stands before its children, and derives paths and
 * matrices by walking parent indices up to -1. Lookup by name takes the first match, so a second
 * bone of the same name cannot be found by it.
 */
#include "engine/animation/Skeleton.h"

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Assert.h"

namespace engine {

namespace {
Mat4 TrsMatrix(const Vec3& t, const Quat& r, const Vec3& s) {
  // A point is scaled first, then turned, then moved.
  return glm::scale(glm::translate(Mat4(1.0f), t) * glm::mat4_cast(r), s);
}
}  // namespace

int Skeleton::Add(std::string name, std::string_view parent, const Vec3& position, const Quat& rotation) {
  Bone bone;
  bone.name = std::move(name);
  bone.parent = parent.empty() ? -1 : IndexOf(parent);
  ENGINE_ASSERT(parent.empty() || bone.parent >= 0, "Skeleton: a bone's parent must be added before it");
  bone.position = position;
  bone.rotation = rotation;
  _bones.push_back(std::move(bone));
  return static_cast<int>(_bones.size()) - 1;
}

int Skeleton::IndexOf(std::string_view name) const {
  for (size_t i = 0; i < _bones.size(); ++i) {
    if (_bones[i].name == name) return static_cast<int>(i);
  }
  return -1;
}

std::string Skeleton::PathOf(int bone) const {
  std::string path = _bones[bone].name;
  for (int p = _bones[bone].parent; p >= 0; p = _bones[p].parent) path = _bones[p].name + "/" + path;
  return path;
}

Mat4 Skeleton::ModelMatrix(int bone) const {
  Mat4 m(1.0f);
  for (int b = bone; b >= 0; b = _bones[b].parent) {
    const Bone& x = _bones[b];
    // The walk climbs from the bone to the root, so each ancestor is multiplied on the left: for
    // Hips/Spine the result is Hips * Spine.
    m = TrsMatrix(x.position, x.rotation, x.scale) * m;
  }
  return m;
}

std::vector<Mat4> Skeleton::BindPoses() const {
  std::vector<Mat4> poses;
  poses.reserve(_bones.size());
  for (size_t i = 0; i < _bones.size(); ++i) poses.push_back(glm::inverse(ModelMatrix(static_cast<int>(i))));
  return poses;
}

}  // namespace engine
