#pragma once
/// Moves the leader: with the joystick (the "Move" action, turned by the camera's yaw), or on a
/// scripted walk to a point, which ignores the joystick and raises onGotoComplete once on arrival.
/// After every frame the camera is put at a fixed offset from the leader. It is also the front
/// through which the game reads the leader's position and changes its trade.
///
/// In the shipped scene `playerCamera` is the follow rig, not the camera that draws: the drawn
/// camera is the rig's child, framed by Source::CameraFraming, so this rule and the framing never
/// fight over one transform.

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
  /// Walks the leader to `position` (retargets a walk under way).
  void GoTo(const engine::Vec3& position) { _gotoPosition = position; }
  static constexpr float kArrivalDistance = 0.35f;
  Source::Enums::EWorkerTypes GetPickupType() const;
  engine::Vec3 GetPlayerPosition() const;
  void ChangePickupType(Source::Enums::EWorkerTypes type);

  void Start() override;
  void Update() override;
  void LateUpdate() override;
  void Reflect(engine::FieldVisitor& v) override;

 private:
  void Turn(const engine::Vec3& direction, float dt, float speed);
  float PlayerSpeed() const;
};

}  // namespace Source::Controllers
