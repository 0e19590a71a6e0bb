#pragma once
/// Mixes the poses of several clips by weight and writes the result to the transforms: positions and
/// scales as weighted means, rotations by successive slerps (exact for two clips, which is what the
/// animators blend). A transform is moved only in the channels some clip animates.

#include <string>
#include <vector>

#include "engine/animation/AnimationClip.h"

namespace engine {

class Transform;

class PoseBlender {
 public:
  /// Adds `poses` (one per curve of `clip`, as AnimationClip::Evaluate gives them) with `weight`.
  void Add(const AnimationClip& clip, const std::vector<LocalPose>& poses, float weight);
  /// Writes the mixed poses to the transforms under `root`.
  void Apply(Transform& root) const;
  /// Forgets the poses added, keeping the storage for the next mix.
  void Clear() { _entries.clear(); }

 private:
  struct Entry {
    const std::string* path;
    Vec3 position{0.0f};
    Quat rotation = IdentityQuat();
    Vec3 scale{0.0f};
    float positionWeight = 0.0f, rotationWeight = 0.0f, scaleWeight = 0.0f;
  };
  Entry& EntryFor(const std::string& path);
  std::vector<Entry> _entries;
};

}  // namespace engine
