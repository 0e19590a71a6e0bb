#pragma once
/// The wait between failed tries: it starts at `min`, doubles with every failure up to `max`, and
/// starts again at `min` after a success.

#include <algorithm>

namespace engine {

class Backoff {
 public:
  Backoff(double minSeconds, double maxSeconds) : _min(minSeconds), _max(maxSeconds), _next(minSeconds) {}
  /// The wait after this failure; the next one waits twice as long, up to the cap.
  double Failed() {
    const double wait = _next;
    _next = std::min(_next * 2.0, _max);
    return wait;
  }
  void Succeeded() { _next = _min; }
  /// What the next failure waits.
  double NextWait() const { return _next; }

 private:
  double _min, _max, _next;
};

}  // namespace engine
