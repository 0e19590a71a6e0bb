#pragma once
/// Keeps a label that floats in the world (a world-space canvas: a building's "2/5" or "12/50$", an
/// upgrade or a land button) readable and out of the HUD's way.
///
/// The label stays a canvas in the world, tilted and lit by nothing, as its template made it: its
/// object is scaled about its pivot so that the label's height on screen stays inside a band,
/// however far the camera stands. At most `maxScreenHeight` points and `maxScreenShare` of the
/// screen's short side (so that it never outgrows the HUD's lines, on a small phone either), at
/// least `minScreenHeight` points (so that its digits stay readable from afar); on a screen too
/// small for both the cap wins. Points are the HUD's: pixels at its scale factor 1. While its
/// rectangle on screen overlaps what the HUD covers (HudBand) it fades out, and back in once clear;
/// faded out, its canvas is off, so it takes no taps.
///
/// Runs after the camera has moved (late in the frame), and needs a Canvas and a RectTransform on
/// its object; it adds the CanvasGroup it fades with.

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/platform/Screen.h"

namespace Source::UI {

class WorldLabelFit final : public engine::Component {
 public:
  /// The label's tallest height on screen, in points and as a share of the screen's short side.
  float maxScreenHeight = 32.0f;
  float maxScreenShare = 0.075f;
  /// Its smallest height on screen, in points.
  float minScreenHeight = 24.0f;
  /// Seconds a fade out or in takes.
  float fadeSeconds = 0.15f;

  /// Where the label is drawn this frame, in pixels from the bottom-left; empty when it lies
  /// behind the camera.
  const engine::ScreenRect& ScreenBounds() const { return _bounds; }
  /// How visible it is: 0 faded out under the HUD, 1 fully shown.
  float Alpha() const { return _alpha; }
  /// The band of heights on this screen, in pixels: {smallest, tallest}.
  engine::Vec2 HeightBand() const;

  void Awake() override;
  void LateUpdate() override;
  void Reflect(engine::FieldVisitor& v) override;

 private:
  /// The label's rectangle on screen at its current scale; false when part of it lies behind the camera.
  bool Project(engine::ScreenRect& bounds) const;

  engine::Vec3 _baseScale{1.0f};
  float _alpha = 1.0f;
  bool _started = false;  // the first frame shows or hides at once
  engine::ScreenRect _bounds;
  bool _reportedBadSetup = false;
};

}  // namespace Source::UI
