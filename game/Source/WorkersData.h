#pragma once
/// A building's demand for one trade: how many workers it needs and how many it has taken in.

#include <cstdint>

#include "Source/Enums/EWorkerTypes.h"
#include "engine/core/Event.h"

namespace engine {
class FieldVisitor;
}

namespace Source {

class WorkersData {
 public:
  WorkersData() = default;
  WorkersData(Source::Enums::EWorkerTypes color, int32_t targetCount) : Color(color), _targetCount(targetCount) {}

  Source::Enums::EWorkerTypes Color = Source::Enums::EWorkerTypes::NONE;
  int32_t _targetCount = 0;
  int32_t _currentColor = 0;
  /// Raised every time CurrentCount or TargetCount is set, also to the same value.
  engine::Event OnChange;
  int32_t remainDebug = 0;

  int32_t CurrentCount() const { return _currentColor; }
  void SetCurrentCount(int32_t value) {
    _currentColor = value;
    OnChange.Invoke();
  }
  int32_t TargetCount() const { return _targetCount; }
  void SetTargetCount(int32_t value) {
    _targetCount = value;
    OnChange.Invoke();
  }
  /// Target minus current (negative when more were counted than targeted).
  int32_t RemainCount() { return GetRemain(); }

  void Reflect(engine::FieldVisitor& v);

 private:
  int32_t GetRemain() {
    remainDebug = _targetCount - _currentColor;
    return remainDebug;
  }
};

}  // namespace Source
