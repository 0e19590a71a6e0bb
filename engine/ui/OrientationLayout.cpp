/*
 * Copies one of two placements onto the element's RectTransform when the orientation differs from
 * the one last applied.
 */
#include "engine/ui/OrientationLayout.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/platform/Screen.h"
#include "engine/ui/RectTransform.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(OrientationLayout)

void RectPlacement::Reflect(FieldVisitor& v) {
  v.Field("anchorMin", anchorMin);
  v.Field("anchorMax", anchorMax);
  v.Field("pivot", pivot);
  v.Field("sizeDelta", sizeDelta);
  v.Field("anchoredPosition", anchoredPosition);
  v.Field("scale", scale);
}

void OrientationLayout::Reflect(FieldVisitor& v) {
  v.Field("portrait", portrait);
  v.Field("landscape", landscape);
}

void OrientationLayout::Apply() {
  auto* rect = GetGameObject().GetComponent<RectTransform>();
  // Returns without recording anything, so a RectTransform added later is still placed.
  if (!rect) return;
  const Screen& screen = GetGameObject().GetScene().Service<Screen>();
  // A square screen counts as portrait.
  const bool wide = IsLandscape(screen.Width(), screen.Height());
  const Applied now = wide ? Applied::Landscape : Applied::Portrait;
  // _applied starts as None, so the first call gets past this in either orientation.
  if (now == _applied) return;
  const RectPlacement& p = wide ? landscape : portrait;
  rect->SetAnchors(p.anchorMin, p.anchorMax);
  rect->pivot = p.pivot;
  rect->sizeDelta = p.sizeDelta;
  rect->anchoredPosition = p.anchoredPosition;
  // Looks at both scales, not only the chosen one: with portrait 1 and landscape 0.8, turning back
  // to portrait has to set 1 again.
  if (portrait.scale != 1.0f || landscape.scale != 1.0f) GetTransform().SetLocalScale(Vec3(p.scale));
  _applied = now;
}

}  // namespace engine
