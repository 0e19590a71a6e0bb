// The humanoid's clips are written as a few sine waves per joint, sampled into keys; the walk's
// legs swing opposite each other and the arms opposite the legs, the knees bend on the back swing,
// and the hips rise twice per cycle, at each leg's mid stance.

#include "Visual/Art/Humanoid.h"

#include <cmath>
#include <functional>

namespace Visual::Art::humanoid {

using engine::AnimationClip;
using engine::AnimatorController;
using engine::QuatFromEuler;
using engine::Skeleton;
using engine::TransformCurve;
using engine::Vec3;
using engine::WrapMode;

namespace {

constexpr float kTwoPi = 6.2831853f;

const Skeleton& BuildSkeleton(Skeleton& s) {
  s.Add("Hips", "", {0, kHipHeight, 0});
  s.Add("Spine", "Hips", {0, kSpineHeight - kHipHeight, 0});
  s.Add("Chest", "Spine", {0, kChestHeight - kSpineHeight, 0});
  s.Add("Head", "Chest", {0, kNeckHeight - kChestHeight, 0});
  for (const char* side : {"Left", "Right"}) {
    const float x = side[0] == 'L' ? -1.0f : 1.0f;
    const std::string upper = std::string(side) + "UpperArm";
    s.Add(upper, "Chest", {x * kShoulderOffset, kShoulderHeight - kChestHeight, 0});
    s.Add(std::string(side) + "LowerArm", upper, {0, kElbowHeight - kShoulderHeight, 0});
  }
  for (const char* side : {"Left", "Right"}) {
    const float x = side[0] == 'L' ? -1.0f : 1.0f;
    const std::string upper = std::string(side) + "UpperLeg";
    s.Add(upper, "Hips", {x * kHipOffset, 0, 0});
    s.Add(std::string(side) + "LowerLeg", upper, {0, kKneeHeight - kHipHeight, 0});
  }
  return s;
}

std::string Path(const char* bone) {
  const Skeleton& s = *HumanoidSkeleton();
  return s.PathOf(s.IndexOf(bone));
}

// Keys every length / count seconds (and one at the end, equal to the start, so loops close) of
// Euler angles in degrees given by `angles(phase)`, phase running 0..1 over the clip.
void RotationKeys(AnimationClip& clip, const char* bone, int count, const std::function<Vec3(float)>& angles) {
  auto& keys = clip.Curve(Path(bone)).rotation;
  for (int i = 0; i <= count; ++i) {
    const float phase = static_cast<float>(i) / static_cast<float>(count);
    keys.push_back({phase * clip.Length(), QuatFromEuler(angles(i == count ? 0.0f : phase))});
  }
}

void HipHeightKeys(AnimationClip& clip, int count, const std::function<float(float)>& lift) {
  auto& keys = clip.Curve(Path("Hips")).position;
  for (int i = 0; i <= count; ++i) {
    const float phase = static_cast<float>(i) / static_cast<float>(count);
    keys.push_back({phase * clip.Length(), Vec3(0, kHipHeight + lift(i == count ? 0.0f : phase), 0)});
  }
}

// Keys every bone the clip leaves alone at its rest pose, so that a clip fully determines the pose
// whatever was played before it (sampling one clip after another on the same character).
void KeyTheRest(AnimationClip& clip) {
  const Skeleton& s = *HumanoidSkeleton();
  for (size_t b = 0; b < s.Size(); ++b) {
    TransformCurve& curve = clip.Curve(s.PathOf(static_cast<int>(b)));
    if (curve.rotation.empty()) curve.rotation = {{0.0f, s.Bones()[b].rotation}};
    if (curve.position.empty()) curve.position = {{0.0f, s.Bones()[b].position}};
  }
}

float Wave(float phase, float shift = 0.0f) { return std::sin((phase + shift) * kTwoPi); }

std::shared_ptr<AnimationClip> MakeIdle() {
  auto clip = std::make_shared<AnimationClip>("Idle", 2.0f, WrapMode::Loop);
  constexpr int n = 16;
  HipHeightKeys(*clip, n, [](float p) { return -0.006f * (0.5f + 0.5f * Wave(p)); });
  RotationKeys(*clip, "Spine", n, [](float p) { return Vec3(1.5f * Wave(p), 0, 0); });
  RotationKeys(*clip, "Chest", n, [](float p) { return Vec3(-2.5f * Wave(p, 0.1f), 0, 0); });
  RotationKeys(*clip, "Head", n, [](float p) { return Vec3(3.0f * Wave(p, 0.2f), 4.0f * Wave(p * 1.0f, 0.35f), 0); });
  RotationKeys(*clip, "LeftUpperArm", n, [](float p) { return Vec3(2.0f * Wave(p), 0, -4.0f - 2.0f * Wave(p, 0.1f)); });
  RotationKeys(*clip, "RightUpperArm", n, [](float p) { return Vec3(2.0f * Wave(p), 0, 4.0f + 2.0f * Wave(p, 0.1f)); });
  RotationKeys(*clip, "LeftLowerArm", n, [](float p) { return Vec3(-8.0f - 2.0f * Wave(p), 0, 0); });
  RotationKeys(*clip, "RightLowerArm", n, [](float p) { return Vec3(-8.0f - 2.0f * Wave(p), 0, 0); });
  KeyTheRest(*clip);
  return clip;
}

std::shared_ptr<AnimationClip> MakeWalk() {
  // A brisk 0.7 s cycle: the crowd walks at a few metres a second on short legs.
  auto clip = std::make_shared<AnimationClip>("Walk", 0.7f, WrapMode::Loop);
  constexpr int n = 16;
  // Negative x turns swing a limb forward (+z). The left leg is forward at phase 0.
  HipHeightKeys(*clip, n, [](float p) { return 0.025f * std::fabs(std::sin(p * kTwoPi + kTwoPi / 4.0f)); });
  RotationKeys(*clip, "Hips", n, [](float p) { return Vec3(0, 6.0f * Wave(p, 0.25f), 0); });
  RotationKeys(*clip, "Spine", n, [](float p) { return Vec3(6.0f, -4.0f * Wave(p, 0.25f), 0); });
  RotationKeys(*clip, "Head", n, [](float) { return Vec3(-4.0f, 0, 0); });
  for (const bool left : {true, false}) {
    const float shift = left ? 0.0f : 0.5f;
    RotationKeys(*clip, left ? "LeftUpperLeg" : "RightUpperLeg", n,
                 [shift](float p) { return Vec3(-32.0f * Wave(p, shift + 0.25f), 0, 0); });
    // The knee bends most while the leg swings forward again (second half of its cycle).
    RotationKeys(*clip, left ? "LeftLowerLeg" : "RightLowerLeg", n, [shift](float p) {
      const float swing = std::max(0.0f, -Wave(p, shift));
      return Vec3(8.0f + 50.0f * swing * swing, 0, 0);
    });
    RotationKeys(*clip, left ? "LeftUpperArm" : "RightUpperArm", n,
                 [shift, left](float p) { return Vec3(28.0f * Wave(p, shift + 0.25f), 0, left ? -5.0f : 5.0f); });
    RotationKeys(*clip, left ? "LeftLowerArm" : "RightLowerArm", n,
                 [shift](float p) { return Vec3(-20.0f - 10.0f * std::max(0.0f, -Wave(p, shift + 0.25f)), 0, 0); });
  }
  KeyTheRest(*clip);
  return clip;
}

std::shared_ptr<AnimationClip> MakeCheer() {
  auto clip = std::make_shared<AnimationClip>("Cheer", 1.0f, WrapMode::Loop);
  constexpr int n = 16;
  HipHeightKeys(*clip, n, [](float p) { return 0.09f * std::max(0.0f, Wave(p)); });
  RotationKeys(*clip, "Spine", n, [](float p) { return Vec3(-6.0f * std::max(0.0f, Wave(p)), 0, 0); });
  RotationKeys(*clip, "Head", n, [](float) { return Vec3(-12.0f, 0, 0); });
  RotationKeys(*clip, "LeftUpperArm", n, [](float p) { return Vec3(0, 0, -150.0f + 18.0f * Wave(p * 2.0f)); });
  RotationKeys(*clip, "RightUpperArm", n, [](float p) { return Vec3(0, 0, 150.0f - 18.0f * Wave(p * 2.0f)); });
  RotationKeys(*clip, "LeftLowerArm", n, [](float) { return Vec3(0, 0, -15.0f); });
  RotationKeys(*clip, "RightLowerArm", n, [](float) { return Vec3(0, 0, 15.0f); });
  for (const char* leg : {"LeftLowerLeg", "RightLowerLeg"}) {
    RotationKeys(*clip, leg, n, [](float p) { return Vec3(35.0f * std::max(0.0f, Wave(p)), 0, 0); });
  }
  for (const char* leg : {"LeftUpperLeg", "RightUpperLeg"}) {
    RotationKeys(*clip, leg, n, [](float p) { return Vec3(-20.0f * std::max(0.0f, Wave(p)), 0, 0); });
  }
  KeyTheRest(*clip);
  return clip;
}

}  // namespace

const std::shared_ptr<const Skeleton>& HumanoidSkeleton() {
  static const std::shared_ptr<const Skeleton> skeleton = [] {
    auto s = std::make_shared<Skeleton>();
    BuildSkeleton(*s);
    return s;
  }();
  return skeleton;
}

std::shared_ptr<const AnimationClip> IdleClip() {
  static const std::shared_ptr<const AnimationClip> clip = MakeIdle();
  return clip;
}

std::shared_ptr<const AnimationClip> WalkClip() {
  static const std::shared_ptr<const AnimationClip> clip = MakeWalk();
  return clip;
}

std::shared_ptr<const AnimationClip> CheerClip() {
  static const std::shared_ptr<const AnimationClip> clip = MakeCheer();
  return clip;
}

std::shared_ptr<const AnimatorController> HumanoidController() {
  static const std::shared_ptr<const AnimatorController> controller = [] {
    auto c = std::make_shared<AnimatorController>();
    c->name = "Humanoid";
    c->animationClips = {IdleClip(), WalkClip(), CheerClip()};
    c->defaultState = "Idle";
    c->blendFrom = "Idle";
    c->blendTo = "Walk";
    c->blendParameter = "Speed";
    return c;
  }();
  return controller;
}

}  // namespace Visual::Art::humanoid
