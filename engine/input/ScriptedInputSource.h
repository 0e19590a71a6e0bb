#pragma once
/// Input from code: tests and the autopilot either hold a value, or script a timeline of values
/// ("push up for 2 s, then right for 1 s"), measured in real time from the first update.

#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/input/InputSource.h"

namespace engine {

class ScriptedInputSource final : public InputSource {
 public:
  explicit ScriptedInputSource(std::string action = "Move") : _action(std::move(action)) {}

  /// Holds `value` until changed (a zero vector releases the stick).
  void Hold(const Vec2& value) {
    _held = value;
    _steps.clear();
  }
  /// Appends a step to the timeline: `value` for `seconds`.
  void Then(const Vec2& value, double seconds) { _steps.push_back(Step{value, seconds}); }
  bool TimelineDone() const { return _steps.empty() || _done; }

  void Update(InputSystem& input, double realTime) override;

 private:
  struct Step {
    Vec2 value;
    double seconds;
  };
  std::string _action;
  Vec2 _held{0.0f};
  std::vector<Step> _steps;
  double _startedAt = -1.0;
  bool _done = false;
};

}  // namespace engine
