#include "Source/UI/GoalMarkerView.h"

#include <cmath>

#include "Source/UI/GoalMarkers.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Graphic.h"

ENGINE_REGISTER_COMPONENT_AS(Source::UI::GoalMarkerView, "GoalMarkerView")

namespace Source::UI {

using Source::Enums::EWorkerTypes;

void GoalMarkerView::Reflect(engine::FieldVisitor& v) {
  v.Field("pointers", pointers);
  v.Field("icon", icon);
  v.Field("builderSprite", builderSprite);
  v.Field("cookSprite", cookSprite);
  v.Field("medicSprite", medicSprite);
  v.Field("farmerSprite", farmerSprite);
  v.Field("finishSprite", finishSprite);
  v.Field("pointerDistance", pointerDistance);
}

void GoalMarkerView::Show(const GoalMarker& marker) {
  const engine::Vec3 centre(marker.screenPosition, 0.0f);
  GetTransform().SetPosition(centre);
  if (icon) {
    switch (marker.trade) {
      case EWorkerTypes::BUILDER: icon->sprite = builderSprite; break;
      case EWorkerTypes::COOK: icon->sprite = cookSprite; break;
      case EWorkerTypes::MEDIC: icon->sprite = medicSprite; break;
      case EWorkerTypes::FARMER: icon->sprite = farmerSprite; break;
      default: icon->sprite = finishSprite; break;
    }
  }
  const float a = glm::radians(marker.angleDegrees);
  const engine::Vec3 tipCentre = centre + engine::Vec3(std::cos(a), std::sin(a), 0.0f) * pointerDistance;
  for (const auto& layer : pointers) {
    if (!layer) continue;
    engine::Transform& tip = layer->GetTransform();
    tip.SetPosition(tipCentre);
    // A square's corner lies 45 degrees round from its side.
    tip.SetLocalRotation(engine::QuatFromEuler(engine::Vec3(0.0f, 0.0f, marker.angleDegrees - 45.0f)));
  }
}

}  // namespace Source::UI
