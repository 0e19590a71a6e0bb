#pragma once
/// The HUD's markers of what matters now: the building that needs the carried trade, free workers
/// of that trade, the pickup zone of a needed trade, or the open finish (GoalChooser picks them).
/// A target in view gets a small bobbing pin above it; one out of view (or hidden under the HUD)
/// gets a pin on the edge of the view, pointing the way from the leader. Pins keep inside the safe
/// area with a margin and clear of the HUD's panels and the tutorial's card (HudBand), and never
/// cover one another, words included; a target the tutorial's own arrow points at gets no second pin.
///
/// Markers() lists them every frame, after the camera has followed the leader, so that other code
/// (a player that knows only the screen) can read what the player is shown.

#include <vector>

#include "Source/Enums/EWorkerTypes.h"
#include "Source/UI/Goal.h"
#include "Source/UI/GoalSituation.h"
#include "engine/assets/Template.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/platform/Screen.h"

namespace engine {
class Engine;
class RectTransform;
}  // namespace engine

namespace Source {
class Building;
}

namespace Source::Controllers {
class TutorialController;
}

namespace Source::UI {

class GoalMarkerView;

struct GoalMarker {
  GoalKind kind;
  Source::Enums::EWorkerTypes trade;  // NONE for the finish
  engine::Vec3 worldPosition;         // the building / zone / finish button / centre of the worker group
  bool onScreen;                      // the target is inside the view (no edge arrow)
  engine::Vec2 screenPosition;        // where the marker is drawn, in UI pixels from the bottom-left
  // A target in view whose pin would stand on a HUD panel counts as off screen: its pin stands at the
  // edge of the clear part, pointing at it.
  /// The way the pin points, in degrees counter-clockwise from the screen's right (-90: down, at an
  /// on-screen target).
  float angleDegrees = -90.0f;
  /// False when the tutorial's arrow already points at this target, a modal tutorial step covers the
  /// screen, or the pins' canvas is hidden: the marker is listed but not drawn.
  bool drawn = true;
  /// What a drawn pin covers on screen: its badge, its tip and its word.
  engine::ScreenRect footprint;
};

class GoalMarkers final : public engine::Component {
 public:
  /// One pin; as many are made as the markers need.
  engine::TemplateRef<GoalMarkerView> markerTemplate;
  /// HUD elements the pins keep clear of (the task list, the counters, the buttons, the hints).
  std::vector<engine::Ref<engine::RectTransform>> keepClearOf;
  /// Points (pixels at the HUD's scale 1) between the safe area's edge and a pin.
  float screenMargin = 16.0f;
  /// Points from a pin's centre to its outer edge, tip included.
  float markerRadius = 44.0f;
  /// Metres above a target where its on-screen pin hovers.
  float hoverHeight = 2.5f;
  /// Points of the on-screen pin's bob.
  float bobHeight = 8.0f;

  /// Refreshed every frame, in order of importance.
  const std::vector<GoalMarker>& Markers() const { return _markers; }
  /// The scene's one instance, or nullptr.
  static GoalMarkers* Find(engine::Engine& e);

  void LateUpdate() override;
  void Reflect(engine::FieldVisitor& v) override;

 private:
  /// The level as the chooser sees it now.
  void ReadSituation();
  /// Where pin centres may stand: the safe area, less the margin and a pin's radius.
  engine::ScreenRect MarkerArea(float pixels) const;
  /// The i-th pin, made when there are fewer; null without a template.
  GoalMarkerView* View(size_t i);
  void ShowViews();

  GoalSituation _situation;
  std::vector<GoalMarker> _markers;
  std::vector<engine::Ref<GoalMarkerView>> _views;
  // LateUpdate's working lists, kept for their storage: the pins are placed every frame.
  std::vector<Source::Building*> _buildings;
  std::vector<Goal> _goals;
  std::vector<engine::ScreenRect> _hud, _keepOff, _taken, _blocked;
};

}  // namespace Source::UI
