/*
 * Resolves names to the humanoid clips and controller, which are shared by all callers. The clip
 * table is a function static, filled by the first clip lookup or listing; controller lookups
 * bypass it.
 */
#include "engine/animation/AnimationLibrary.h"

#include <utility>

#include "engine/animation/Humanoid.h"

namespace engine {

namespace {

using NamedClip = std::pair<std::string, std::shared_ptr<const AnimationClip>>;

const std::vector<NamedClip>& Clips() {
  // These names differ from the clips' own: "Humanoid_Walk" here is the clip "Walk", and
  // AnimatorController::FindClip matches the latter.
  static const std::vector<NamedClip> clips = {
      {"Humanoid_Idle", humanoid::IdleClip()},
      {"Humanoid_Walk", humanoid::WalkClip()},
      {"Humanoid_Cheer", humanoid::CheerClip()},
  };
  return clips;
}

}  // namespace

std::shared_ptr<const AnimationClip> AnimationLibrary::FindClip(std::string_view name) {
  for (const auto& [clipName, clip] : Clips()) {
    if (clipName == name) return clip;
  }
  return nullptr;
}

std::shared_ptr<const AnimatorController> AnimationLibrary::FindController(std::string_view name) {
  if (name == "Humanoid") return humanoid::HumanoidController();
  return nullptr;
}

std::vector<std::string> AnimationLibrary::ClipNames() {
  std::vector<std::string> names;
  for (const auto& [name, clip] : Clips()) names.push_back(name);
  return names;
}

}  // namespace engine
