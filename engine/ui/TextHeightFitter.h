#pragma once
/// Makes a UI element as tall as its label's text needs: the label is laid out at its own width
/// and the element's height becomes that text's height plus `padding`, never less than
/// `minHeight` (canvas units). A list entry whose text wraps onto a second line grows instead of
/// clipping or shrinking it, and a VerticalLayoutGroup above stacks it at its new height.
///
/// It runs in the layout pass, before the elements are placed. Without a font (a headless run)
/// the element keeps `minHeight`.

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/TextLayout.h"

namespace engine {

class FontAtlas;
class Text;

class TextHeightFitter final : public Component {
 public:
  Ref<Text> text;
  float minHeight = 40.0f;
  float padding = 8.0f;

  /// Sets this element's height for `text` measured in `font` (none: minHeight).
  void Fit(const FontAtlas* font);

  void Reflect(FieldVisitor& v) override;

 private:
  TextLayout _layout;  // kept: its buffers are reused every pass
};

}  // namespace engine
