#pragma once
/// The tutorial overlay: one message panel per step, an arrow that points at a place in the world and,
/// for the steps that must be read (the modal ones), a hold of the leader until the player taps. The
/// game controller decides when the steps change; this component only moves on by itself when a tap
/// continues a step. State changes made through SetState are reported to analytics.

#include <vector>

#include "Source/Controllers/EBuilderLead.h"
#include "Source/Controllers/ETutorialState.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/platform/Screen.h"
#include "engine/routines/Routine.h"

namespace engine {
class Button;
class RectTransform;
}  // namespace engine

namespace Source::Controllers {

class TutorialController final : public engine::Component {
 public:
  /// Pixels the arrow keeps from every screen edge.
  static constexpr float kScreenMargin = 64.0f;
  /// Pixels the arrow hovers above an on-screen target, before its bob.
  static constexpr float kHoverHeight = 32.0f;
  /// Pixels of the arrow's up-and-down bob (20 × sin(2t)).
  static constexpr float kBobHeight = 20.0f;

  bool isEnabled = false;
  /// Tapping it continues a modal step (ButtonPressed).
  engine::Ref<engine::Button> tapToContinueButton;
  engine::Ref<engine::RectTransform> arrowRectTransform;
  /// Root of the overlay: active exactly while isEnabled is set.
  engine::Ref<engine::GameObject> tutorialParent;
  /// Shown in the modal steps; tappable only once the tap hints show.
  engine::Ref<engine::Button> bgButton;
  engine::Ref<engine::GameObject> welcome;
  engine::Ref<engine::GameObject> moveHere;
  engine::Ref<engine::GameObject> findBuilders;
  engine::Ref<engine::GameObject> bringBuilders;
  engine::Ref<engine::GameObject> buildMoreHouses;
  engine::Ref<engine::GameObject> haveMoneyToMove;
  engine::Ref<engine::GameObject> findTaxi;
  engine::Ref<engine::GameObject> farmAlmostComplete;
  engine::Ref<engine::GameObject> farmWillWork;
  engine::Ref<engine::GameObject> goToTheFarm;
  engine::Ref<engine::GameObject> collectMoneyToComplete;
  /// The "tap to continue" hints, hidden until a modal step may be tapped away.
  std::vector<engine::Ref<engine::GameObject>> tapToContinueTexts;
  /// What the arrow points at; none hides the arrow.
  engine::Ref<engine::GameObject> objectToPoint;
  ETutorialState state = ETutorialState::WELCOME;
  /// The bring-builders card's three messages, one for each way the leader stands with its builders
  /// (builderLead); each is active only while it is true.
  engine::Ref<engine::GameObject> leadBuildersText;
  engine::Ref<engine::GameObject> pickBuildersAgainText;
  engine::Ref<engine::GameObject> gatherBuildersText;
  /// Set by the game controller while it asks for builders to be brought.
  EBuilderLead builderLead = EBuilderLead::LEADING;
  /// "Drag anywhere to walk", outside the overlay: shown once the welcome card is tapped away (the
  /// leader may walk then), until the first step of the tutorial.
  engine::Ref<engine::GameObject> walkHint;
  /// Pixels the arrow keeps between itself and the card or a HUD element.
  static constexpr float kClearance = 8.0f;
  /// The HUD's top band: the share of the screen's height at its top.
  static constexpr float kTopBand = 0.2f;
  /// How the arrow looks for a clear place: rings this many pixels apart, this many places a ring.
  static constexpr float kSearchStep = 12.0f;
  static constexpr int kSearchDirections = 32;

  /// Reports "Tutorial state changed." with the new state's name, then stores it.
  void SetState(ETutorialState newState);
  /// Shows a modal step after its delay; anything else (and hiding) at once.
  void Show(bool value);
  /// The panel of a step (null when unset).
  engine::GameObject* PanelOf(ETutorialState s) const;

  void Start() override;
  void Update() override;
  void Reflect(engine::FieldVisitor& v) override;

 private:
  engine::Routine DelayedShow();
  void SetActiveTapToContinue(bool value);
  /// The tap on a modal panel: hides it, or moves on to the step that follows it.
  void ButtonPressed();
  void MoveArrow();
  /// Moves the arrow out of the shown card, the HUD and off the screen's edges, turning it toward the
  /// target's point; the tip stays inside the screen margin.
  void KeepArrowClear(engine::Vec2& tip, float& angleDegrees, const engine::Vec2& target) const;
  /// What the arrow must not cover, from the most to the least it can keep clear of: everything
  /// (the card, the HUD, beyond the screen's edges), then all but the HUD below its top band, then the
  /// card and the edges alone.
  std::vector<std::vector<engine::ScreenRect>> ArrowKeepOff() const;

  /// The welcome card was tapped away and the tutorial has not moved on since.
  bool _welcomeTappedAway = false;
};

}  // namespace Source::Controllers
