/*
 * Converts the canvas-unit sizes of labels and images to pixels, and lists their fields for the
 * FieldVisitor. Each Reflect override visits the shared Graphic fields before its own.
 */
#include "engine/ui/Graphic.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/FieldVisitor.h"
#include "engine/render/Texture.h"
#include "engine/ui/Canvas.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(Text)
ENGINE_REGISTER_COMPONENT(Image)

float Graphic::ScaleFactor() const {
  const float scale = Canvas::ScaleFactorOf(GetTransform());
  // Zero or a negative scale counts as 1, so sizes neither vanish nor change sign.
  return scale > 0.0f ? scale : 1.0f;
}

TextStyle Text::Style() const {
  const float scale = ScaleFactor();
  // Only the two font sizes are lengths: at scale 2, a fontSize of 32 becomes 64 pixels.
  return TextStyle{fontSize * scale, alignment, wordWrap, bestFit, minFontSize * scale};
}

void Graphic::Reflect(FieldVisitor& v) {
  v.Field("color", color);
  v.Field("raycastTarget", raycastTarget);
}

void Text::Reflect(FieldVisitor& v) {
  Graphic::Reflect(v);
  v.Field("text", text);
  v.Field("fontSize", fontSize);
  v.Field("alignment", alignment);
  v.Field("wordWrap", wordWrap);
  v.Field("bestFit", bestFit);
  v.Field("minFontSize", minFontSize);
  v.Field("outlineColor", outlineColor);
  v.Field("outlineWidth", outlineWidth);
}

void Image::Reflect(FieldVisitor& v) {
  Graphic::Reflect(v);
  v.Field("sprite", sprite);
  v.Field("cornerRadius", cornerRadius);
  v.Field("fillAmount", fillAmount);
}

}  // namespace engine
