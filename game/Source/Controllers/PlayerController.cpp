/*
 * Moves the leader once per frame along one of two paths: toward _gotoPosition while it holds a
 * value, otherwise by the stick while canMove is set. The scripted path comes first and returns
 * early, so the stick has no say until the target is cleared. The camera is placed in LateUpdate,
 * after the leader has moved, so it does not trail by a frame. The same speed setting drives both
 * the walking and the turning.
 */
#include "Source/Controllers/PlayerController.h"

#include "Source/Configuration/GameSettings.h"
#include "Source/Controllers/GameController.h"
#include "Source/PlayerView.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/input/PlayerInput.h"
#include "engine/loop/Engine.h"
#include "engine/render/Camera.h"

ENGINE_REGISTER_COMPONENT_AS(Source::Controllers::PlayerController, "PlayerController")

namespace Source::Controllers {

using Source::Enums::EWorkerTypes;

void PlayerController::Reflect(engine::FieldVisitor& v) {
  v.Field("playerCamera", playerCamera);
  v.Field("playerView", playerView);
  v.Field("playerInput", playerInput);
  v.Field("cameraPositionOffset", cameraPositionOffset);
  v.Field("onGotoComplete", onGotoComplete);
  // The bound method passes no argument, so calling it by name can only switch the input on.
  v.Method("EnableUserInput", [this] { EnableUserInput(true); });
}

void PlayerController::Start() {
  if (playerView) playerView->SetType(EWorkerTypes::NONE);
}

float PlayerController::PlayerSpeed() const {
  auto* settings = GameController::GetGameSettings(GetEngine());
  return settings ? settings->playerSpeed : 0.0f;
}

void PlayerController::Turn(const engine::Vec3& direction, float dt, float speed) {
  engine::Transform& t = playerView->GetTransform();
  // The factor is the share of the remaining angle closed this frame: speed 5 and dt 0.02 give a
  // tenth. The cap at 1 makes a long frame finish the turn instead of passing it.
  t.SetRotation(engine::SlerpClamped(t.Rotation(), engine::LookRotation(direction), std::min(1.0f, dt * speed)));
}

void PlayerController::Update() {
  if (!playerView) return;
  // A stopped game (paused, or hidden behind another screen) neither moves the leader nor reads the
  // stick: the arrow keys that move a menu's focus must not start the tutorial's walk.
  if (GetEngine().GetTime().TimeScale() <= 0.0f) return;
  const float dt = GetEngine().GetTime().DeltaTime();
  const float speed = PlayerSpeed();
  engine::Transform& leader = playerView->GetTransform();
  if (_gotoPosition) {
    engine::Vec3 p = leader.Position();
    engine::Vec3 toTarget = *_gotoPosition - p;
    // Normalizing a zero vector would give NaN, so a leader already on the target gets a zero
    // direction.
    engine::Vec3 d = engine::VecEqual(*_gotoPosition, p) ? engine::Vec3(0.0f) : glm::normalize(toTarget);
    // The radius absorbs the step length: at speed 5 and dt 0.02 a step is 0.1, well within 0.35,
    // so the leader does not jump back and forth over the target.
    if (glm::length(toTarget) <= kArrivalDistance) {
      if (!isGotoDone) {
        playerView->Show(false);
        isGotoDone = true;  // before raising: a listener may start a new walk
        onGotoComplete.Invoke();
      }
      // The target stays set after arrival, so the leader keeps standing here and ignores the
      // stick until ResetPlayer clears it or GoTo moves it away.
      return;
    }
    isGotoDone = false;
    leader.SetPosition(p + d * (speed * dt));
    if (!engine::VecEqual(d, engine::Vec3(0.0f))) Turn(d, dt, speed);
    playerView->SetSpeed(glm::length(d));
    playerView->Show(true);
    return;
  }
  if (!canMove) {
    playerView->SetSpeed(0.0f);
    return;
  }
  engine::Vec2 v = playerInput ? playerInput->Action("Move").ReadVector2() : engine::Vec2(0.0f);
  float yaw = playerCamera ? playerCamera->GetTransform().EulerAngles().y : 0.0f;
  // Only the yaw is used, so the camera's downward tilt never pushes the leader into or off the
  // ground.
  engine::Vec3 d = engine::QuatFromEuler(engine::Vec3(0.0f, yaw, 0.0f)) * engine::Vec3(v.x, 0.0f, v.y);
  leader.SetPosition(leader.Position() + d * (speed * dt));
  if (!engine::VecEqual(d, engine::Vec3(0.0f))) {
    if (auto* game = GameController::Instance(GetEngine())) game->UserStartedMove();
    Turn(d, dt, speed);
  }
  // The view gets the stick's length here, so a half push reports 0.5, while a scripted walk
  // reports 1.
  playerView->SetSpeed(glm::length(v));
  playerView->Show(true);
}

void PlayerController::LateUpdate() {
  if (playerCamera && playerView) {
    playerCamera->GetTransform().SetPosition(playerView->GetTransform().Position() + cameraPositionOffset);
  }
}

void PlayerController::ResetPlayer(const engine::Vec3& position) {
  // Without this, the next Update would walk the leader from the new position back toward the old
  // target.
  _gotoPosition.reset();
  if (playerView) {
    playerView->GetTransform().SetPosition(position);
    playerView->SetType(EWorkerTypes::NONE);
  }
}

EWorkerTypes PlayerController::GetPickupType() const {
  return playerView ? playerView->currentPickupType : EWorkerTypes::NONE;
}

engine::Vec3 PlayerController::GetPlayerPosition() const {
  return playerView ? playerView->GetTransform().Position() : engine::Vec3(0.0f);
}

void PlayerController::ChangePickupType(EWorkerTypes type) {
  if (playerView) playerView->SetType(type);
}

}  // namespace Source::Controllers
