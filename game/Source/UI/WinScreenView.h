#pragma once
/// The screen shown when a level is won: the level's number and reward, and a button that goes on
/// to the next level.

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Button;
class Camera;
class Canvas;
class Text;
}  // namespace engine

namespace Source::UI {

class WinScreenView final : public engine::Component {
 public:
  engine::Ref<engine::Button> continueButton;
  engine::Ref<engine::Text> rewardText;
  engine::Ref<engine::Text> levelText;
  engine::Ref<engine::Canvas> canvas;

  /// Fills in the reward and the 0-based `levelNum` (shown from 1) and wires the continue button:
  /// it closes this screen and starts the next level.
  void Setup(int rewardValue, int levelNum, engine::Camera* uiCamera);

  void Reflect(engine::FieldVisitor& v) override;

 private:
  void Continue();
};

}  // namespace Source::UI
