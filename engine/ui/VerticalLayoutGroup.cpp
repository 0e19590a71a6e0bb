#include "engine/ui/VerticalLayoutGroup.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace engine {

namespace {

/// An active child takes its room unless it is only graphics and every one is switched off: a label
/// hidden for a while that way must not leave an empty line in the list.
bool TakesRoom(const GameObject& child) {
  if (!child.ActiveSelf()) return false;
  bool hasGraphic = false;
  for (const auto& component : child.Components()) {
    if (const auto* graphic = dynamic_cast<const Graphic*>(component.get())) {
      if (graphic->Enabled()) return true;
      hasGraphic = true;
    }
  }
  return !hasGraphic;
}

}  // namespace

ENGINE_REGISTER_COMPONENT(VerticalLayoutGroup)

void VerticalLayoutGroup::Reflect(FieldVisitor& v) {
  v.Field("spacing", spacing);
  v.Field("padding", padding);
  v.Field("fitHeight", fitHeight);
  v.Field("childWidthFromGroup", childWidthFromGroup);
}

void VerticalLayoutGroup::Arrange() {
  // In canvas units, as the anchored positions are.
  auto* own = GetGameObject().GetComponent<RectTransform>();
  float y = -padding.y;
  bool stacked = false;
  for (Transform* t : GetTransform().Children()) {
    GameObject& child = t->GetGameObject();
    auto* rect = child.GetComponent<RectTransform>();
    if (!rect || !TakesRoom(child)) continue;
    rect->SetAnchors(Vec2(0.0f, 1.0f), Vec2(0.0f, 1.0f));
    rect->pivot = Vec2(0.0f, 1.0f);
    rect->SetAnchoredPosition(Vec2(padding.x, y));
    y -= rect->Size().y / rect->ScaleFactor() + spacing;
    stacked = true;
  }
  if (!fitHeight || !own) return;
  const float bottom = stacked ? y + spacing : y;  // no spacing after the last child
  own->sizeDelta.y = -bottom + padding.y;
}

void VerticalLayoutGroup::SizeChildren() {
  auto* own = GetGameObject().GetComponent<RectTransform>();
  if (!childWidthFromGroup || !own) return;
  const float width = own->Size().x / own->ScaleFactor() - 2.0f * padding.x;
  for (Transform* t : GetTransform().Children()) {
    if (auto* rect = t->GetGameObject().GetComponent<RectTransform>(); rect && t->GetGameObject().ActiveSelf())
      rect->sizeDelta.x = width;
  }
}

}  // namespace engine
