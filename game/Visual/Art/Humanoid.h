#pragma once
/// The low-poly humanoid every character shares: its skeleton and its three clips, built in code.
/// A worker stands about 1.1 m tall on y = 0, faces +z, has its left at -x; bones rest with no
/// rotation, so a clip's angles read as turns from standing straight.
///
/// Bones: Hips (root) → Spine → Chest → Head; Chest → {Left,Right}UpperArm → {Left,Right}LowerArm;
/// Hips → {Left,Right}UpperLeg → {Left,Right}LowerLeg.
/// Clips: "Idle" (2 s, breathing), "Walk" (0.7 s, one stride of each leg), "Cheer" (1 s, arms up, hopping).
/// Every clip keys every bone, so each one poses the whole body on its own.

#include <memory>

#include "engine/animation/AnimationClip.h"
#include "engine/animation/AnimatorController.h"
#include "engine/animation/Skeleton.h"

namespace Visual::Art::humanoid {

// Joint heights of the bind pose, in metres above the feet.
inline constexpr float kHipHeight = 0.34f;
inline constexpr float kKneeHeight = 0.18f;
inline constexpr float kSpineHeight = 0.42f;
inline constexpr float kChestHeight = 0.54f;
inline constexpr float kNeckHeight = 0.70f;
inline constexpr float kShoulderHeight = 0.62f;
inline constexpr float kElbowHeight = 0.49f;
inline constexpr float kShoulderOffset = 0.235f;
inline constexpr float kHipOffset = 0.09f;

const std::shared_ptr<const engine::Skeleton>& HumanoidSkeleton();
std::shared_ptr<const engine::AnimationClip> IdleClip();
std::shared_ptr<const engine::AnimationClip> WalkClip();
std::shared_ptr<const engine::AnimationClip> CheerClip();
/// Idle, Walk and Cheer; starts in Idle and blends towards Walk by the "Speed" parameter.
std::shared_ptr<const engine::AnimatorController> HumanoidController();

}  // namespace Visual::Art::humanoid
