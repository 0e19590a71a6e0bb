#pragma once
/// A keyframed animation of a transform tree: one curve per animated transform, named by its path
/// from the animated object ("Hips/Spine/Chest"; empty for the object itself), each with optional
/// position, rotation and scale keys. Positions and scales are interpolated linearly, rotations by
/// slerp along the shorter arc; before the first key and after the last the end keys hold.
///
///   auto clip = std::make_shared<AnimationClip>("Wave", 1.0f, WrapMode::Loop);
///   clip->Curve("Hips/Spine/Chest/RightUpperArm").rotation = {{0.0f, down}, {0.5f, up}, {1.0f, down}};
///   clip->SampleAnimation(character, 0.25f);   // poses the character's bones at 0.25 s

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

class GameObject;
class Transform;

/// What happens past a clip's end.
enum class WrapMode : uint8_t { Once, Loop, PingPong, ClampForever };

template <class T>
struct Keyframe {
  float time = 0.0f;
  T value{};
};

/// The local pose one curve gives its transform at some time; `has*` say which channels it sets.
struct LocalPose {
  Vec3 position{0.0f};
  Quat rotation = IdentityQuat();
  Vec3 scale{1.0f};
  bool hasPosition = false;
  bool hasRotation = false;
  bool hasScale = false;
};

struct TransformCurve {
  std::string path;
  std::vector<Keyframe<Vec3>> position;  // keys in rising time order, as every channel
  std::vector<Keyframe<Quat>> rotation;
  std::vector<Keyframe<Vec3>> scale;

  LocalPose Evaluate(float time) const;
};

class AnimationClip {
 public:
  AnimationClip(std::string name, float length, WrapMode wrapMode = WrapMode::Loop)
      : wrapMode(wrapMode), _name(std::move(name)), _length(length) {}

  /// What the clip does past its end.
  WrapMode wrapMode;

  const std::string& Name() const { return _name; }
  /// Seconds from the first frame to the end of the clip.
  float Length() const { return _length; }

  /// The curve of this path, created empty when the clip has none yet.
  TransformCurve& Curve(std::string_view path);
  const std::vector<TransformCurve>& Curves() const { return _curves; }

  /// A time of any size brought into [0, length] by the wrap mode.
  float WrapTime(float time) const;
  /// Poses the transforms under `root` at `time` (wrapped). Paths that name no transform are skipped.
  void SampleAnimation(GameObject& root, float time) const;
  /// Each curve's pose at `time` (wrapped), in curve order.
  void Evaluate(float time, std::vector<LocalPose>& out) const;

 private:
  std::string _name;
  float _length;
  std::vector<TransformCurve> _curves;
};

/// The transform at `path` below `root` ("A/B" is child B of child A; "" is root itself), or null.
Transform* FindTransformPath(Transform& root, std::string_view path);
/// Writes the channels a pose has to the transform's local pose.
void ApplyLocalPose(Transform& transform, const LocalPose& pose);

}  // namespace engine
