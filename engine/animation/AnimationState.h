#pragma once
/// One clip as an Animation component plays it: where it is (time), how fast it runs, how much it
/// counts when several play at once, and whether it plays at all.

#include <memory>
#include <string>

#include "engine/animation/AnimationClip.h"

namespace engine {

class AnimationState {
 public:
  AnimationState(std::string name, std::shared_ptr<const AnimationClip> clip)
      : wrapMode(clip->wrapMode), _name(std::move(name)), _clip(std::move(clip)) {}

  const std::string& Name() const { return _name; }
  const AnimationClip& Clip() const { return *_clip; }
  const std::shared_ptr<const AnimationClip>& ClipPointer() const { return _clip; }
  float Length() const { return _clip->Length(); }

  /// What the state does past the clip's end (the clip's own mode to begin with).
  WrapMode wrapMode;
  /// Seconds into the clip; not wrapped, so it keeps counting across loops.
  float time = 0.0f;
  float speed = 1.0f;
  float weight = 0.0f;
  bool enabled = false;

  float NormalizedTime() const { return Length() > 0.0f ? time / Length() : 0.0f; }
  void SetNormalizedTime(float t) { time = t * Length(); }

 private:
  std::string _name;
  std::shared_ptr<const AnimationClip> _clip;
};

}  // namespace engine
