#pragma once
/// Gives a UI element one placement in portrait and another in landscape (a screen wider than it
/// is tall): anchors, pivot, size and anchored position, in canvas units as RectTransform takes
/// them. The placement is applied by the layout pass when the element is first laid out and
/// whenever the screen's orientation flips, so a resized window or a turned phone re-arranges the
/// HUD; between flips the element's RectTransform is left to whoever moves it.

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

/// Where an element goes for one orientation (see RectTransform for the meaning of each field).
struct RectPlacement {
  Vec2 anchorMin{0.5f, 0.5f};
  Vec2 anchorMax{0.5f, 0.5f};
  Vec2 pivot{0.5f, 0.5f};
  Vec2 sizeDelta{100.0f, 100.0f};
  Vec2 anchoredPosition{0.0f, 0.0f};
  /// Uniform scale of the element and all it holds (a card too tall for a landscape screen is drawn
  /// smaller). Applied only by layouts that give a scale other than 1 in either orientation, so the
  /// others keep the scale their template or a tween gives them.
  float scale = 1.0f;

  void Reflect(FieldVisitor& v);
};

class OrientationLayout final : public Component {
 public:
  RectPlacement portrait;
  RectPlacement landscape;

  /// Whether a screen of this size counts as landscape.
  static bool IsLandscape(int width, int height) { return width > height; }
  /// Puts the placement of the screen's orientation on the element if the orientation changed
  /// since the last call; run by the layout pass.
  void Apply();

  void Reflect(FieldVisitor& v) override;

 private:
  enum class Applied { None, Portrait, Landscape };
  Applied _applied = Applied::None;
};

}  // namespace engine
