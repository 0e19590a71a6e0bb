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

namespace engine {

class Sprite;

class Graphic : public Component {
 public:
  Color color = Color::White();
  bool raycastTarget = true;
  void Reflect(FieldVisitor& v) override;
};

class Text final : public Graphic {
 public:
  Text() { raycastTarget = false; }
  std::string text;
  float fontSize = 32.0f;
  void SetText(std::string value) { text = std::move(value); }
  void Reflect(FieldVisitor& v) override;
};

class Image final : public Graphic {
 public:
  AssetRef<Sprite> sprite;
  void Reflect(FieldVisitor& v) override;
};

}  // namespace engine
