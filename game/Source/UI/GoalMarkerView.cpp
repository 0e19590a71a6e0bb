/*
 * Draws one goal pin: a badge at the marker's screen position, a trade icon, a tip turned towards
 * the goal and a short caption. Show applies a marker to the objects, while Footprint works out
 * the screen area the same marker would cover without moving anything. Both take the caption's
 * place from CaptionCentre, so the two agree on where the words go. Lengths set on the component
 * are multiplied by the HUD scale factor before they are mixed with screen positions.
 */
#include "Source/UI/GoalMarkerView.h"

#include <algorithm>
#include <cmath>

#include "Source/UI/GoalMarkers.h"
#include "Source/UI/HudBand.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/loop/Engine.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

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
  v.Field("caption", caption);
  v.Field("buildingCaption", buildingCaption);
  v.Field("workersCaption", workersCaption);
  v.Field("zoneCaption", zoneCaption);
  v.Field("finishCaption", finishCaption);
  v.Field("badgeRadius", badgeRadius);
}

engine::Vec3 GoalMarkerView::CaptionCentre(const GoalMarker& marker) const {
  const engine::Vec3 centre(marker.screenPosition, 0.0f);
  auto* label = caption ? caption->GetGameObject().GetComponent<engine::RectTransform>() : nullptr;
  if (!label) return centre;
  // Only the label's size is used below, not its current place, so the answer holds for a marker
  // that has not been shown yet.
  const engine::ScreenRect r = label->Rect();
  const engine::Vec2 half(0.5f * r.width, 0.5f * r.height);
  // Under the badge, or over it when the tip points down there; side by side, two pins' words would
  // run into each other on a narrow screen.
  const float upOrDown = std::sin(glm::radians(marker.angleDegrees)) < -0.5f ? 1.0f : -1.0f;
  const float pixels = HudBand::ScaleFactor(GetEngine());
  // Half the label's height is added so that its edge, not its middle, touches the badge's rim: a
  // radius of 40 at scale 2 with a half height of 15 gives 95 pixels. The sine test puts the label
  // above for angles between 210 and 330 degrees.
  engine::Vec3 at = centre + engine::Vec3(0.0f, upOrDown * (badgeRadius * pixels + half.y), 0.0f);
  // A pin at the side of the screen keeps its word inside the safe area.
  const engine::ScreenRect safe = GetEngine().GetScreen().SafeArea();
  // The inner max keeps the upper limit from falling below the lower one, which std::clamp
  // requires. A label wider than the safe area therefore lines up with its left edge.
  at.x = std::clamp(at.x, safe.x + half.x, std::max(safe.x + half.x, safe.x + safe.width - half.x));
  return at;
}

engine::ScreenRect GoalMarkerView::Footprint(const GoalMarker& marker) const {
  const GoalMarkers* markers = GoalMarkers::Find(GetEngine());
  // The radius shared by the markers is preferred; the badge's own serves when no GoalMarkers is
  // found.
  const float radius = (markers ? markers->markerRadius : badgeRadius) * HudBand::ScaleFactor(GetEngine());
  const engine::Vec2 c = marker.screenPosition;
  engine::ScreenRect covered{c.x - radius, c.y - radius, 2.0f * radius, 2.0f * radius};
  auto* label = caption ? caption->GetGameObject().GetComponent<engine::RectTransform>() : nullptr;
  if (!label) return covered;
  const engine::ScreenRect r = label->Rect();
  const engine::Vec3 at = CaptionCentre(marker);
  // The union is one box round badge and caption, so it also takes in the empty corners beside the
  // narrower of the two.
  return HudBand::Union(covered, engine::ScreenRect{at.x - 0.5f * r.width, at.y - 0.5f * r.height, r.width, r.height});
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
      // The finish goal carries the trade NONE and so lands here.
      default: icon->sprite = finishSprite; break;
    }
  }
  const float a = glm::radians(marker.angleDegrees);
  const float pixels = HudBand::ScaleFactor(GetEngine());
  // Angles run counter-clockwise from the right: 0 puts the tip to the right of the badge and 90
  // above it.
  const engine::Vec3 tipCentre = centre + engine::Vec3(std::cos(a), std::sin(a), 0.0f) * (pointerDistance * pixels);
  // The layers share one position and rotation, so they stay stacked as a single tip; empty slots
  // are skipped.
  for (const auto& layer : pointers) {
    if (!layer) continue;
    engine::Transform& tip = layer->GetTransform();
    tip.SetPosition(tipCentre);
    // A square's corner lies 45 degrees round from its side.
    tip.SetLocalRotation(engine::QuatFromEuler(engine::Vec3(0.0f, 0.0f, marker.angleDegrees - 45.0f)));
  }
  if (caption) {
    // There is no default, so a new GoalKind needs its own case or the pin keeps its previous
    // words.
    switch (marker.kind) {
      case GoalKind::NeededBuilding: caption->SetText(buildingCaption); break;
      case GoalKind::FreeWorkers: caption->SetText(workersCaption); break;
      case GoalKind::PickupZone: caption->SetText(zoneCaption); break;
      case GoalKind::Finish: caption->SetText(finishCaption); break;
    }
    // This comes after the badge's own move, so the clamped position is the one that stands even
    // if the caption is a child of the badge.
    caption->GetTransform().SetPosition(CaptionCentre(marker));
  }
}

}  // namespace Source::UI
