#pragma once
/// Moves the leader and is the front through which the game reads the leader's position and
/// changes its trade. (Joystick movement, turning, scripted walks and the camera follow come with
/// the leader.)

#include <optional>

#include "Source/Enums/EWorkerTypes.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace engine {
class Camera;
class PlayerInput;
}  // namespace engine

namespace Source {
class PlayerView;
}

namespace Source::Controllers {

class PlayerController final : public engine::Component {
 public:
  engine::Ref<engine::Camera> playerCamera;
  engine::Ref<PlayerView> playerView;
  engine::Ref<engine::PlayerInput> playerInput;
  engine::Vec3 cameraPositionOffset{0.0f};
  engine::Event onGotoComplete;
  std::optional<engine::Vec3> _gotoPosition;
  bool isGotoDone = false;
  bool canMove = false;

  void EnableUserInput(bool value) { canMove = value; }
  /// Places the leader, ends any scripted walk and clears the leader's trade.
  void ResetPlayer(const engine::Vec3& position);
  void GoTo(const engine::Vec3& position) { _gotoPosition = position; }
  Source::Enums::EWorkerTypes GetPickupType() const;
  engine::Vec3 GetPlayerPosition() const;
  void ChangePickupType(Source::Enums::EWorkerTypes type);

  void Reflect(engine::FieldVisitor& v) override;
};

}  // namespace Source::Controllers
