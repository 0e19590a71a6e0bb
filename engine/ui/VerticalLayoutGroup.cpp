#include "engine/ui/VerticalLayoutGroup.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(VerticalLayoutGroup)

void VerticalLayoutGroup::Reflect(FieldVisitor& v) {
  v.Field("spacing", spacing);
  v.Field("padding", padding);
  v.Field("fitHeight", fitHeight);
}

void VerticalLayoutGroup::Arrange() {
  // In canvas units, as the anchored positions are.
  float y = -padding.y;
  bool stacked = false;
  for (Transform* t : GetTransform().Children()) {
    GameObject& child = t->GetGameObject();
    auto* rect = child.GetComponent<RectTransform>();
    if (!rect || !child.ActiveSelf()) continue;
    rect->SetAnchors(Vec2(0.0f, 1.0f), Vec2(0.0f, 1.0f));
    rect->pivot = Vec2(0.0f, 1.0f);
    rect->SetAnchoredPosition(Vec2(padding.x, y));
    y -= rect->Size().y / rect->ScaleFactor() + spacing;
    stacked = true;
  }
  if (!fitHeight) return;
  if (auto* own = GetGameObject().GetComponent<RectTransform>()) {
    const float bottom = stacked ? y + spacing : y;  // no spacing after the last child
    own->sizeDelta.y = -bottom + padding.y;
  }
}

}  // namespace engine
