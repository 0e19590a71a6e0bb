/*
 * Measures the label's wrapped text in pixels, with no height limit, and turns the result into the
 * element's sizeDelta.
 */
#include "engine/ui/TextHeightFitter.h"

#include <algorithm>
#include <limits>

#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/TextLayout.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(TextHeightFitter)

void TextHeightFitter::Reflect(FieldVisitor& v) {
  v.Field("text", text);
  v.Field("minHeight", minHeight);
  v.Field("padding", padding);
}

void TextHeightFitter::Fit(const FontAtlas* font) {
  auto* rect = GetGameObject().GetComponent<RectTransform>();
  if (!rect) return;
  const float scale = rect->ScaleFactor();
  float height = minHeight * scale;
  if (font && text && !text->text.empty()) {
    auto* labelRect = text->GetGameObject().GetComponent<RectTransform>();
    const float width = labelRect ? labelRect->Rect().width : rect->Rect().width;
    // The label's inset from this element's top and bottom stays whatever this element's height.
    const float inset = labelRect && labelRect != rect ? rect->Size().y - labelRect->Size().y : 0.0f;
    TextStyle style = text->Style();
    style.alignment = TextAlignment::TopLeft;
    // Even with unlimited height, best fit would shrink the font when a word is wider than the
    // line, and the height would be measured at that smaller size.
    style.bestFit = false;
    // A quarter of the float maximum keeps the layout's position sums finite.
    _layout.Layout(*font, text->text, ScreenRect{0.0f, 0.0f, width, std::numeric_limits<float>::max() / 4.0f}, style);
    height = std::max(height, _layout.Size().y + inset + padding * scale);
  }
  const float anchorSpan = (rect->anchorMax.y - rect->anchorMin.y) * rect->ParentRect().height;
  // Stretched anchors already supply part of the height: 100 pixels wanted, a 60 pixel span and
  // scale 2 give (100 - 60) / 2 = 20.
  rect->sizeDelta.y = (height - anchorSpan) / scale;
}

}  // namespace engine
