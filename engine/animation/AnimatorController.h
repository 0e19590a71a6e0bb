#pragma once
/// What a state-machine Animator plays: its clips (one state per clip, named like the clip), the
/// state it starts in, and optionally a locomotion blend: while the animator is in `blendFrom`, it
/// mixes in `blendTo` by the float parameter `blendParameter` (clamped to [0, 1]), both clips at
/// the same normalised time so that their steps stay in phase.

#include <memory>
#include <string>
#include <vector>

#include "engine/animation/AnimationClip.h"

namespace engine {

struct AnimatorController {
  std::string name;
  std::vector<std::shared_ptr<const AnimationClip>> animationClips;
  std::string defaultState;
  std::string blendFrom;
  std::string blendTo;
  std::string blendParameter;

  /// The clip of the state named `state`, or null.
  const AnimationClip* FindClip(std::string_view state) const {
    for (const auto& c : animationClips) {
      if (c->Name() == state) return c.get();
    }
    return nullptr;
  }
};

}  // namespace engine
