/*
 * Turns a clip's keys into local poses at a requested time and writes them onto a transform tree.
 * The time first goes through WrapTime, then each curve interpolates its channels with Sample, and
 * the resulting pose is either collected in a list or applied to the transform that its path
 * reaches. A channel without keys stays flagged as absent, and ApplyLocalPose leaves that part of
 * the transform alone.
 */
#include "engine/animation/AnimationClip.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"

namespace engine {

namespace {

Vec3 Mix(const Vec3& a, const Vec3& b, float t) { return a + (b - a) * t; }
Quat Mix(const Quat& a, const Quat& b, float t) { return SlerpClamped(a, b, t); }

// The value of a channel at `time`: the keys around it interpolated, the end keys held outside.
template <class T>
T Sample(const std::vector<Keyframe<T>>& keys, float time) {
  // The keys must not be empty. These two tests also leave a time strictly between the end keys,
  // so the search below finds a key that has one before it.
  if (time <= keys.front().time) return keys.front().value;
  if (time >= keys.back().time) return keys.back().value;
  // Finds the first key later than `time`. With keys at 0, 0.5 and 1, time 0.6 lies between 0.5
  // and 1 and gives t = 0.2.
  auto next =
      std::upper_bound(keys.begin(), keys.end(), time, [](float t, const Keyframe<T>& k) { return t < k.time; });
  auto previous = next - 1;
  const float span = next->time - previous->time;
  const float t = span > 0.0f ? (time - previous->time) / span : 0.0f;
  return Mix(previous->value, next->value, t);
}

}  // namespace

LocalPose TransformCurve::Evaluate(float time) const {
  LocalPose pose;
  if ((pose.hasPosition = !position.empty())) pose.position = Sample(position, time);
  if ((pose.hasRotation = !rotation.empty())) pose.rotation = Sample(rotation, time);
  if ((pose.hasScale = !scale.empty())) pose.scale = Sample(scale, time);
  return pose;
}

TransformCurve& AnimationClip::Curve(std::string_view path) {
  for (TransformCurve& c : _curves) {
    if (c.path == path) return c;
  }
  // Growing the vector can move the curves, so a reference returned earlier may dangle once
  // another path is added.
  _curves.push_back(TransformCurve{std::string(path), {}, {}, {}});
  return _curves.back();
}

float AnimationClip::WrapTime(float time) const {
  // Also keeps a zero length out of the fmod calls below.
  if (_length <= 0.0f) return 0.0f;
  switch (wrapMode) {
    case WrapMode::Loop: {
      // fmod keeps the sign of the time: with length 2, -0.5 stays -0.5 and is lifted to 1.5. A
      // time equal to the length gives 0.
      float t = std::fmod(time, _length);
      return t < 0.0f ? t + _length : t;
    }
    case WrapMode::PingPong: {
      // One period is there and back: with length 2, time 3 lies on the way back and gives 4 - 3 =
      // 1. Negative times mirror positive ones.
      float t = std::fmod(std::fabs(time), 2.0f * _length);
      return t > _length ? 2.0f * _length - t : t;
    }
    case WrapMode::Once:
    case WrapMode::ClampForever: break;
  }
  return std::clamp(time, 0.0f, _length);
}

void AnimationClip::SampleAnimation(GameObject& root, float time) const {
  const float t = WrapTime(time);
  for (const TransformCurve& curve : _curves) {
    if (Transform* target = FindTransformPath(root.GetTransform(), curve.path))
      ApplyLocalPose(*target, curve.Evaluate(t));
  }
}

void AnimationClip::Evaluate(float time, std::vector<LocalPose>& out) const {
  const float t = WrapTime(time);
  out.clear();
  for (const TransformCurve& curve : _curves) out.push_back(curve.Evaluate(t));
}

Transform* FindTransformPath(Transform& root, std::string_view path) {
  Transform* at = &root;
  while (!path.empty() && at) {
    const size_t slash = path.find('/');
    const std::string_view name = path.substr(0, slash);
    Transform* next = nullptr;
    // The first child of a matching name is taken without backtracking, so a same-named later
    // sibling is not searched even if the rest of the path exists only there.
    for (Transform* child : at->Children()) {
      if (child->GetGameObject().Name() == name) {
        next = child;
        break;
      }
    }
    at = next;
    path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
  }
  return at;
}

void ApplyLocalPose(Transform& transform, const LocalPose& pose) {
  if (pose.hasPosition) transform.SetLocalPosition(pose.position);
  if (pose.hasRotation) transform.SetLocalRotation(pose.rotation);
  if (pose.hasScale) transform.SetLocalScale(pose.scale);
}

}  // namespace engine
