#pragma once
/// The tutorial overlay's state: which step it is on, whether it is shown and what its arrow points
/// at. The game controller moves it on; state changes are reported to analytics. (Panels, arrow
/// placement and tap-to-continue come with the tutorial.)

#include "Source/Controllers/ETutorialState.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/routines/Routine.h"

namespace engine {
class Button;
}

namespace Source::Controllers {

class TutorialController final : public engine::Component {
 public:
  bool isEnabled = false;
  engine::Ref<engine::GameObject> tutorialParent;
  engine::Ref<engine::Button> bgButton;
  engine::Ref<engine::GameObject> objectToPoint;
  ETutorialState state = ETutorialState::WELCOME;

  /// Reports "Tutorial state changed." with the new state's name, then stores it.
  void SetState(ETutorialState newState);
  /// Shows a modal step after its delay; anything else at once.
  void Show(bool value);

  void Update() override;
  void Reflect(engine::FieldVisitor& v) override;

 private:
  engine::Routine DelayedShow();
};

}  // namespace Source::Controllers
