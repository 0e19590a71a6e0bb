#pragma once
/// The state shared by every tween and sequence: timing, loops, ease, tag, callbacks.
/// Game code holds a Tween or Sequence handle (Tween.h) rather than this class.
///
/// Timing: a tween waits `delay`, then plays `duration` seconds per loop, `loops` times (-1 for
/// ever). Yoyo loops play every second loop backwards, so an even number of yoyo loops ends where
/// it started. Start values are captured when the tween starts (after its delay), so a tween made
/// to "go to 0.95" goes there from wherever the value is at that moment.

#include <functional>
#include <limits>
#include <memory>

#include "engine/core/Object.h"
#include "engine/tween/Ease.h"

namespace engine {

enum class LoopType { Restart, Yoyo };

class TweenCore {
 public:
  virtual ~TweenCore() = default;

  // Configuration.
  float duration = 0.0f;
  float delay = 0.0f;
  Ease ease = kDefaultEase;
  int loops = 1;  // -1: for ever; 0 counts as 1
  LoopType loopType = LoopType::Restart;
  bool unscaledTime = false;
  const void* tag = nullptr;
  std::function<void()> onComplete, onUpdate, onKill;
  /// When set, the tween is killed (not completed) once this object is destroyed.
  std::shared_ptr<ObjectLife> link;

  // State.
  bool playing = true;
  bool started = false;
  bool completed = false;
  bool killed = false;
  bool nested = false;  // owned by a sequence, which drives it
  double delayElapsed = 0.0;
  double position = 0.0;  // seconds played since the delay ended

  static constexpr double kInfinite = std::numeric_limits<double>::infinity();
  int LoopCount() const { return loops == 0 ? 1 : loops; }
  double LoopedDuration() const { return loops < 0 ? kInfinite : static_cast<double>(duration) * LoopCount(); }
  /// Length of this tween inside a sequence: its delay plus all its loops.
  double SpanInSequence() const { return delay + LoopedDuration(); }
  bool LinkDead() const { return link && !link->alive; }

  /// Standalone playback: one frame of `dt` seconds.
  void Advance(double dt);
  /// Playback driven by a parent sequence: `t` is the time since this item's start in the parent.
  void GotoInParent(double t);
  /// Jumps to the end (an endless tween: the end of its current loop) and fires onComplete once.
  void Complete();
  void Kill(bool complete);

  /// Fraction of the current loop after easing, with yoyo loops mirrored; used by value tweens.
  float EasedFraction(double pos) const;
  /// Loop index and time inside the loop for a position.
  void SplitPosition(double pos, int& loopIndex, double& local) const;

 protected:
  virtual void Startup() {}
  virtual void Render(double pos) = 0;

 private:
  void SetPosition(double pos);
  void EnsureStarted();
};

}  // namespace engine
