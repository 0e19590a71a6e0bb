#pragma once
/// Sizes a screen-space canvas for the screen it is on: the canvas is laid out as if its screen
/// were `referenceShortSide` units on its short side and `referenceLongSide` on its long side, so
/// a HUD made for a 540 × 960 phone keeps its proportions from a small phone to a 2560-pixel
/// monitor, in portrait and in landscape, and on a page drawn in device pixels.
///
///   factor = min(short side / referenceShortSide, long side / referenceLongSide)
///
/// The smaller of the two ratios keeps the whole reference layout on screen both ways: a tall phone
/// (390 × 844) is limited by its width and gets extra height, a 16:9 monitor fits exactly. The
/// factor is set when the scaler is created and again at every layout pass, so a resized window or
/// a turned phone is followed. On a world-space canvas it does nothing (the factor stays 1).

#include "engine/core/Component.h"

namespace engine {

class Canvas;

class CanvasScaler final : public Component {
 public:
  float referenceShortSide = 540.0f;
  float referenceLongSide = 960.0f;

  /// The factor for a screen of this size (see the top of this file); 1 for a bad reference size.
  static float FactorFor(float width, float height, float referenceShort, float referenceLong);
  /// Sets the canvas's scale factor from the current screen; run by the layout pass.
  void Apply();

  void Awake() override;
  void Reflect(FieldVisitor& v) override;

 private:
  bool _reportedBadReference = false;
};

}  // namespace engine
