/*
 * Turns elapsed time into a position, renders it and fires the callbacks. Time arrives as frame
 * steps (Advance) or as a parent's absolute time (GotoInParent); both start the tween once its
 * delay has passed, then use SetPosition. Killing is final, and killed is tested again after
 * Render because rendering can run code that kills the tween.
 */
#include "engine/tween/TweenCore.h"

#include <algorithm>
#include <cmath>

namespace engine {

void TweenCore::SplitPosition(double pos, int& loopIndex, double& local) const {
  if (duration <= 0.0f) {
    loopIndex = std::max(0, LoopCount() - 1);
    local = 0.0;
    return;
  }
  double loopD = std::floor(pos / duration);
  // Capped before the cast, since converting a double beyond int's range is undefined.
  loopIndex = static_cast<int>(std::min(loopD, 1e9));
  local = pos - loopIndex * static_cast<double>(duration);
  // A loop count of 0 plays once, like 1 (LoopCount), and must end at the end of that one loop.
  if (loops >= 0 && loopIndex >= LoopCount()) {
    loopIndex = LoopCount() - 1;
    local = duration;
  }
}

float TweenCore::EasedFraction(double pos) const {
  int loopIndex;
  double local;
  SplitPosition(pos, loopIndex, local);
  float t = duration <= 0.0f ? 1.0f : static_cast<float>(local / duration);
  // Odd loops run mirrored: with duration 2, position 2.5 is loop 1 at t 0.25, so the ease is
  // evaluated at 0.75.
  bool backwards = loopType == LoopType::Yoyo && (loopIndex % 2 == 1);
  return EvaluateEase(ease, backwards ? 1.0f - t : t);
}

void TweenCore::EnsureStarted() {
  if (started) return;
  started = true;
  Startup();
}

void TweenCore::SetPosition(double pos) {
  double total = LoopedDuration();
  bool done = pos >= total;
  if (done) pos = total;
  position = pos;
  Render(pos);
  if (killed) return;
  if (onUpdate) onUpdate();
  if (done && !completed && !killed) {
    completed = true;
    if (onComplete) onComplete();
  }
}

void TweenCore::Advance(double dt) {
  if (killed || !playing) return;
  if (LinkDead()) {
    Kill(false);
    return;
  }
  if (!started) {
    delayElapsed += dt;
    if (delayElapsed < delay) return;
    // Time left over after the delay is played at once: delay 0.5 reached at 0.6 starts at
    // position 0.1.
    dt = delayElapsed - delay;
    EnsureStarted();
  }
  SetPosition(position + dt);
  if (completed) Kill(false);
}

void TweenCore::GotoInParent(double t) {
  if (killed || LinkDead()) return;
  double local = t - delay;
  if (local < 0.0) {
    if (started && position > 0.0) {
      // The parent went back before this item (a restarted loop): rewind it.
      completed = false;
      SetPosition(0.0);
    }
    return;
  }
  EnsureStarted();
  // Clearing the flag lets onComplete fire again when the parent replays this item.
  if (completed && local < LoopedDuration()) completed = false;
  if (completed) return;  // stays at its end until the parent rewinds it
  SetPosition(local);
}

void TweenCore::Complete() {
  if (killed || completed) return;
  EnsureStarted();
  double end = LoopedDuration();
  if (loops < 0) {
    int loopIndex;
    double local;
    SplitPosition(position, loopIndex, local);
    end = (loopIndex + 1) * static_cast<double>(duration);
  }
  position = end;
  Render(end);
  if (killed) return;
  if (onUpdate) onUpdate();
  completed = true;
  if (onComplete) onComplete();
}

void TweenCore::Kill(bool complete) {
  if (killed) return;
  if (complete) Complete();
  // Complete runs callbacks that may have killed the tween already; without this test onKill would
  // fire twice.
  if (killed) return;
  killed = true;
  if (onKill) onKill();
}

}  // namespace engine
