/*
 * Mixes poses in two steps: Add gathers weighted sums in one entry per bone path, and Apply
 * divides them by the weight each channel received, so the weights need not add up to one. Entries
 * are not cleared between calls, and they point at the path strings inside the clips, so the clips
 * must outlive the blender.
 */
#include "engine/animation/PoseBlender.h"

#include "engine/core/Transform.h"

namespace engine {

PoseBlender::Entry& PoseBlender::EntryFor(const std::string& path) {
  for (Entry& e : _entries) {
    if (*e.path == path) return e;
  }
  return _entries.emplace_back(Entry{&path});
}

void PoseBlender::Add(const AnimationClip& clip, const std::vector<LocalPose>& poses, float weight) {
  const auto& curves = clip.Curves();
  for (size_t i = 0; i < poses.size() && i < curves.size(); ++i) {
    const LocalPose& p = poses[i];
    Entry& e = EntryFor(curves[i].path);
    if (p.hasPosition) {
      e.position += p.position * weight;
      e.positionWeight += weight;
    }
    if (p.hasRotation) {
      e.rotationWeight += weight;
      // The first rotation is taken as it is, and a later one pulls the result by its share of the
      // weight so far: weights 0.25 and 0.75 slerp by 0.75 / 1.0.
      e.rotation =
          e.rotationWeight == weight ? p.rotation : SlerpClamped(e.rotation, p.rotation, weight / e.rotationWeight);
    }
    if (p.hasScale) {
      e.scale += p.scale * weight;
      e.scaleWeight += weight;
    }
  }
}

void PoseBlender::Apply(Transform& root) const {
  for (const Entry& e : _entries) {
    Transform* t = FindTransformPath(root, *e.path);
    if (!t) continue;
    LocalPose pose;
    if ((pose.hasPosition = e.positionWeight > 0.0f)) pose.position = e.position / e.positionWeight;
    if ((pose.hasRotation = e.rotationWeight > 0.0f)) pose.rotation = e.rotation;
    if ((pose.hasScale = e.scaleWeight > 0.0f)) pose.scale = e.scale / e.scaleWeight;
    ApplyLocalPose(*t, pose);
  }
}

}  // namespace engine
