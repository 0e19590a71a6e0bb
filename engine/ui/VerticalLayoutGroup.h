#pragma once
/// Stacks the active children of a UI element from its top down, each at its own height plus
/// `spacing`, left-aligned at `padding` — a list such as the HUD's tasks. A child whose graphics are
/// all switched off takes no room. It runs in the UI layout pass, before the children are placed,
/// and sets their anchors to the top-left corner.

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class VerticalLayoutGroup final : public Component {
 public:
  /// Canvas units, as is the padding.
  float spacing = 8.0f;
  Vec2 padding{0.0f, 0.0f};  // from the left and from the top
  /// Also make this element as tall as what it stacks, with the top padding below the last child
  /// too (for a backing panel drawn behind the list). Needs equal vertical anchors and a top pivot.
  bool fitHeight = false;
  /// Also give each child this element's width less the left padding at both sides.
  bool childWidthFromGroup = false;

  /// Gives each active child its width (with childWidthFromGroup); called by the layout pass before
  /// the heights that depend on it.
  void SizeChildren();
  /// Gives each active child its place; called by the layout pass.
  void Arrange();

  void Reflect(FieldVisitor& v) override;
};

}  // namespace engine
