#pragma once
/// Creates and plays the tweens of one engine. Updated once per frame by the frame loop, after the
/// frame callbacks; each tween advances by the scaled frame time, or the real one when marked.

#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Math.h"
#include "engine/tween/Tween.h"
#include "engine/tween/ValueTween.h"

namespace engine {

class TweenManager {
 public:
  /// A tween of a value from its current value (read when the tween starts) to `end`.
  /// `owner` links the tween to an object: once it is destroyed the tween is killed.
  template <class T>
  Tween To(const Object& owner, std::function<T()> getter, std::function<void(T)> setter, T end, float duration) {
    auto core = std::make_shared<ValueTween<T>>(std::move(getter), std::move(setter), end);
    core->duration = duration;
    core->link = owner.Life();
    Add(core);
    return Tween(core);
  }
  /// The same, for a value that belongs to no object (tests, global state).
  template <class T>
  Tween ToUnowned(std::function<T()> getter, std::function<void(T)> setter, T end, float duration) {
    auto core = std::make_shared<ValueTween<T>>(std::move(getter), std::move(setter), end);
    core->duration = duration;
    Add(core);
    return Tween(core);
  }

  Sequence CreateSequence();
  /// Calls `callback` after `delay` seconds (of game time unless SetUpdate(true)).
  Tween DelayedCall(float delay, std::function<void()> callback);

  /// Kills every standalone tween and sequence tagged `tag`; returns how many.
  int Kill(const void* tag, bool complete = false);
  int KillAll(bool complete = false);
  bool IsTweening(const void* tag) const;
  size_t ActiveCount() const;

  void Update(float scaledDelta, float unscaledDelta);

 private:
  void Add(std::shared_ptr<TweenCore> core) { _tweens.push_back(std::move(core)); }
  std::vector<std::shared_ptr<TweenCore>> _tweens;
};

}  // namespace engine
