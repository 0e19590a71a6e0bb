#pragma once
/// UI elements that draw something: text labels and images. Hidden by disabling the component.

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
