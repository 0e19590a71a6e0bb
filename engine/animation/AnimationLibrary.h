#pragma once
/// The animation clips and animator controllers that templates name (Animation::clips,
/// Animator::controller). The engine brings none: a program registers its own at start, before any
/// template that names them loads. Lookups and registration are safe from any thread.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/animation/AnimationClip.h"
#include "engine/animation/AnimatorController.h"

namespace engine {

class AnimationLibrary {
 public:
  /// Adds `clip` under `name`. A name already taken is a programming error.
  static void RegisterClip(std::string name, std::shared_ptr<const AnimationClip> clip);
  /// Adds `controller` under `name`. A name already taken is a programming error.
  static void RegisterController(std::string name, std::shared_ptr<const AnimatorController> controller);
  /// The clip of that name, or null.
  static std::shared_ptr<const AnimationClip> FindClip(std::string_view name);
  /// The controller of that name, or null.
  static std::shared_ptr<const AnimatorController> FindController(std::string_view name);
  /// Every clip's name in the order registered.
  static std::vector<std::string> ClipNames();
};

}  // namespace engine
