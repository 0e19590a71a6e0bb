#pragma once
/// Fits a UI rectangle to the area of the screen free of notches and rounded corners, by setting
/// its anchors to the safe area's fractions of the screen. Done once, when created.

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/platform/Screen.h"

namespace engine {
class RectTransform;
}

class ScreenSafeArea final : public engine::Component {
 public:
  engine::Ref<engine::RectTransform> rectSafeArea;
  /// The safe area applied last, in pixels from the bottom-left corner; all 0 before the first.
  engine::ScreenRect lastSafeArea;

  void Awake() override;
  void Reflect(engine::FieldVisitor& v) override;

  /// Sets the anchors of rectSafeArea to `area`'s fractions of the screen and remembers it.
  void ApplySafeArea(const engine::ScreenRect& area);
};
