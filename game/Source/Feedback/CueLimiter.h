#pragma once
/// Keeps a frequent event from roaring: a cue plays at most `maxPerSecond` times a second (the rest
/// are dropped), and events in quick succession form a streak whose pitch rises step by step up to a
/// cap (fifty workers joining in a second give a handful of rising notes, not fifty at once).
/// Driven by an explicit clock, in seconds, so tests can give it any timing.

#include "Source/Feedback/FeedbackTable.h"

namespace Source::Feedback {

class CueLimiter {
 public:
  struct Decision {
    bool play = false;
    float pitchFactor = 1.0f;  // the streak's rise, to multiply the cue's drawn pitch by
  };

  /// One event of `cue` at `now` seconds (never earlier than the previous one's).
  Decision Next(const FeedbackCue& cue, double now);
  /// Forgets the streak and the last play (a new level).
  void Reset() { *this = CueLimiter(); }

 private:
  bool _any = false;
  bool _played = false;
  double _lastEvent = 0.0;
  double _lastPlay = 0.0;
  int _streak = 0;  // place of the last event in its streak: 0 for the first
};

}  // namespace Source::Feedback
