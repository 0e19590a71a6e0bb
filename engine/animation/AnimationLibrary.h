#pragma once
/// The animation clips and animator controllers that templates name, built in code on first use
/// (lookups are safe from any thread). Clips: "Humanoid_Idle", "Humanoid_Walk", "Humanoid_Cheer";
/// controllers: "Humanoid".

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/animation/AnimationClip.h"
#include "engine/animation/AnimatorController.h"

namespace engine {

class AnimationLibrary {
 public:
  /// The clip of that name, or null.
  static std::shared_ptr<const AnimationClip> FindClip(std::string_view name);
  /// The controller of that name, or null.
  static std::shared_ptr<const AnimatorController> FindController(std::string_view name);
  static std::vector<std::string> ClipNames();
};

}  // namespace engine
