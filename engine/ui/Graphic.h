#pragma once
/// UI elements that draw something: text labels and images. Hidden by disabling the component.
/// With raycastTarget set, an element takes the pointers that land on it (see UiPointer), so what
/// lies under it, a button or the play area with its joystick, does not get them. Images take
/// pointers by default (a panel blocks what it covers); text labels do not, so a label over the play
/// area never swallows a touch meant for the joystick. A decorative image over the play area (a
/// HUD icon) should clear the flag.

#include <string>

#include "engine/assets/Asset.h"
#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/ui/TextLayout.h"

namespace engine {

class Sprite;

class Graphic : public Component {
 public:
  Color color = Color::White();
  bool raycastTarget = true;
  /// Canvas units to pixels for this element (its canvas's scale factor).
  float ScaleFactor() const;
  void Reflect(FieldVisitor& v) override;
};

/// A label in the UI font, laid out inside its RectTransform's rectangle.
class Text final : public Graphic {
 public:
  Text() { raycastTarget = false; }
  std::string text;
  /// Canvas units, as is minFontSize.
  float fontSize = 32.0f;
  TextAlignment alignment = TextAlignment::MiddleCenter;
  bool wordWrap = true;
  /// Shrink towards minFontSize until the text fits its rectangle.
  bool bestFit = false;
  float minFontSize = 10.0f;
  /// Drawn around the letters when outlineWidth > 0.
  Color outlineColor{0.17f, 0.1f, 0.05f, 0.75f};
  /// Canvas units; 0 draws no outline. Wider outlines are cut to
  /// what the font atlas's padding holds.
  float outlineWidth = 0.0f;

  void SetText(std::string value) { text = std::move(value); }
  /// The layout settings these fields describe, in pixels (sizes times the canvas's scale factor).
  TextStyle Style() const;
  /// The outline's width in pixels.
  float OutlinePixels() const { return outlineWidth * ScaleFactor(); }
  void Reflect(FieldVisitor& v) override;
};

/// A rectangle: a sprite, or with none a flat colour with optionally rounded corners.
class Image final : public Graphic {
 public:
  AssetRef<Sprite> sprite;
  /// Corner radius in canvas units for images without a sprite; 0 is square. Clamped to half the
  /// shorter side.
  float cornerRadius = 0.0f;
  float CornerRadiusPixels() const { return cornerRadius * ScaleFactor(); }
  /// How much is drawn, 0..1, filling from the left (progress bars).
  float fillAmount = 1.0f;
  void Reflect(FieldVisitor& v) override;
};

}  // namespace engine
