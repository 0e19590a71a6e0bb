#include "Source/Feedback/CueLimiter.h"

#include <algorithm>

namespace Source::Feedback {

CueLimiter::Decision CueLimiter::Next(const FeedbackCue& cue, double now) {
  const bool inStreak = _any && cue.streakSeconds > 0.0f && now - _lastEvent <= cue.streakSeconds;
  _streak = inStreak ? _streak + 1 : 0;
  _any = true;
  _lastEvent = now;

  Decision d;
  d.pitchFactor = std::min(1.0f + cue.streakPitchStep * static_cast<float>(_streak), cue.streakPitchMax);
  // A small tolerance so that events exactly 1/N s apart (a fixed frame rate) are not dropped by rounding.
  const double interval = cue.maxPerSecond > 0.0f ? 1.0 / cue.maxPerSecond : 0.0;
  d.play = !_played || now - _lastPlay >= interval - 1e-9;
  if (d.play) {
    _played = true;
    _lastPlay = now;
  }
  return d;
}

}  // namespace Source::Feedback
