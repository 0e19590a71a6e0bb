#include "Source/CameraFraming.h"

#include <algorithm>
#include <cmath>

#include "FinishView.h"
#include "Source/Configuration/GameSettings.h"
#include "Source/Controllers/CrowdController.h"
#include "Source/Controllers/GameController.h"
#include "Source/Controllers/PlayerController.h"
#include "Source/Level.h"
#include "Source/LevelGoal.h"
#include "Source/Structs_and_enums/FollowCounts.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/input/PlayerInput.h"
#include "engine/loop/Engine.h"
#include "engine/render/Camera.h"

ENGINE_REGISTER_COMPONENT_AS(Source::CameraFraming, "CameraFraming")

namespace Source {

using Controllers::GameController;
using Controllers::PlayerController;
using engine::Vec3;

namespace {

// A critically damped spring towards `target`: it eases in and out, never jumps, and does not
// depend on the frame rate (Game Programming Gems 4, 1.10).
template <class T>
T SmoothDamp(const T& current, const T& target, T& velocity, float smoothTime, float dt) {
  const float omega = 2.0f / std::max(smoothTime, 1e-4f);
  const float x = omega * dt;
  const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  const T change = current - target;
  const T temp = (velocity + change * omega) * dt;
  velocity = (velocity - temp * omega) * decay;
  return target + (change + temp) * decay;
}

Vec3 Flat(Vec3 v) {
  v.y = 0.0f;
  return v;
}

int FollowingWorkers(engine::Engine& e) {
  Controllers::CrowdController* crowd = GameController::GetCrowdController(e);
  if (!crowd) return 0;
  Structs_and_enums::FollowCounts counts;
  for (const auto& record : crowd->GetCrowdPoints()) counts.Count(record);
  return counts.followers + counts.buildingWalkers;
}

}  // namespace

void CameraFraming::Reflect(engine::FieldVisitor& v) {
  v.Field("minViewWidth", minViewWidth);
  v.Field("viewAhead", viewAhead);
  v.Field("pullBackPerFollower", pullBackPerFollower);
  v.Field("maxPullBack", maxPullBack);
  v.Field("pullBackSmoothTime", pullBackSmoothTime);
  v.Field("lookAheadDistance", lookAheadDistance);
  v.Field("lookAheadSmoothTime", lookAheadSmoothTime);
  v.Field("openingLookDelay", openingLookDelay);
  v.Field("openingLookSeconds", openingLookSeconds);
  v.Field("openingLookSmoothTime", openingLookSmoothTime);
  v.Field("rideSmoothTime", rideSmoothTime);
}

Vec3 CameraFraming::LocalOffset() const {
  // The rig's forward is the view axis; the look-ahead and the focus are world offsets on the
  // ground, turned into the rig's frame.
  Vec3 local(0.0f, 0.0f, -_pullBack);
  const engine::Transform* rig = GetTransform().Parent();
  if (!rig) return local + _lookAhead + _focus;
  const Vec3 facing = engine::NormalizeOrZero(Flat(rig->Forward()));
  return local + glm::inverse(rig->Rotation()) * (facing * viewAhead + _lookAhead + _focus);
}

float CameraFraming::ScreenPullBack(const PlayerController& player) const {
  const engine::Camera* camera = GetGameObject().GetComponent<engine::Camera>();
  const engine::Transform* rig = GetTransform().Parent();
  const engine::Screen& screen = GetEngine().GetScreen();
  if (!camera || !rig || camera->orthographic || screen.Width() <= 0 || screen.Height() <= 0) return 0.0f;
  const float aspect = static_cast<float>(screen.Width()) / static_cast<float>(screen.Height());
  const float halfWidth = std::tan(glm::radians(camera->fieldOfView) * 0.5f) * aspect;  // per metre of depth
  const float needed = minViewWidth / (2.0f * halfWidth);
  // The leader's depth in the rig's view.
  const float depth = glm::dot(-player.cameraPositionOffset, rig->Forward());
  return std::max(0.0f, needed - depth);
}

void CameraFraming::StartLevel(const Vec3& leader) {
  _pullBack = _pullBackSpeed = 0.0f;
  _lookAhead = _lookAheadVelocity = _focus = _focusVelocity = _lastFocusTarget = Vec3(0.0f);
  _wasRiding = false;
  _lastLeaderPosition = leader;
  _levelSeconds = 0.0f;
  _openingLook = OpeningLook::Waiting;
  _lookSeconds = 0.0f;
}

bool CameraFraming::PlayerActs(const PlayerController& player) const {
  if (engine::FloatingJoystick* stick = GetEngine().Input().Joystick(); stick && stick->Visual().active) return true;
  return player.playerInput && glm::length(player.playerInput->Action("Move").ReadVector2()) > 0.0f;
}

Vec3 CameraFraming::OpeningLookFocus(const Vec3& leader, bool playerActs, bool leaderFree, float dt) {
  if (_openingLook == OpeningLook::Done) return Vec3(0.0f);
  if (playerActs) {
    // The player knows where to go, or wants to look at the leader: the look is over.
    _openingLook = OpeningLook::Done;
    return Vec3(0.0f);
  }
  if (_openingLook == OpeningLook::Waiting) {
    if (_levelSeconds < openingLookDelay || !leaderFree) return Vec3(0.0f);
    const Level* level = _level.Get();
    const std::optional<Vec3> goal = level ? FirstGoalPosition(*level, GetEngine().GetScene()) : std::nullopt;
    if (!goal) {
      _openingLook = OpeningLook::Done;
      return Vec3(0.0f);
    }
    _goal = *goal;
    _openingLook = OpeningLook::Looking;
  }
  _lookSeconds += dt;
  if (_lookSeconds > openingLookSeconds) {
    _openingLook = OpeningLook::Done;
    return Vec3(0.0f);
  }
  return Flat(_goal - leader);
}

void CameraFraming::LateUpdate() {
  engine::Engine& e = GetEngine();
  GameController* game = GameController::Instance(e);
  PlayerController* player = game ? game->playerController.Get() : nullptr;
  if (!player || !player->playerView) return;
  const float dt = e.GetTime().DeltaTime();
  const Vec3 leader = player->GetPlayerPosition();
  const float screenPull = ScreenPullBack(*player);
  if (game->_currentLevelObject.Get() != _level.Get() || !_level.IsSet()) {
    _level = game->_currentLevelObject;
    StartLevel(leader);
    _pullBack = screenPull;
  }
  _levelSeconds += dt;

  // The screen's shape, and the crowd behind the leader.
  const float pullTarget =
      screenPull + std::min(maxPullBack, pullBackPerFollower * static_cast<float>(FollowingWorkers(e)));
  _pullBack = SmoothDamp(_pullBack, pullTarget, _pullBackSpeed, pullBackSmoothTime, dt);

  // Ahead of the leader's walk, in proportion to its speed: a leader that stands, or a stick that
  // only trembles, leaves the view where it is.
  const auto* settings = GameController::GetGameSettings(e);
  const float fullSpeed = settings && settings->playerSpeed > 0.0f ? settings->playerSpeed : 1.0f;
  Vec3 velocity = dt > 0.0f ? Flat(leader - _lastLeaderPosition) / dt : Vec3(0.0f);
  _lastLeaderPosition = leader;
  const float speed = glm::length(velocity);
  // Faster than the leader walks is a jump (a new start point, the walkable-area clamp): not a walk.
  if (speed > fullSpeed * 1.5f) velocity = Vec3(0.0f);
  const bool riding = player->_gotoPosition.has_value();
  const Vec3 aheadTarget = riding ? Vec3(0.0f) : velocity * (lookAheadDistance / fullSpeed);
  _lookAhead = SmoothDamp(_lookAhead, aheadTarget, _lookAheadVelocity, lookAheadSmoothTime, dt);

  // What the view is on instead of the leader: the car on the way out, or the opening look's goal.
  Vec3 focusTarget(0.0f);
  float focusSmoothTime = openingLookSmoothTime;
  const bool leaderFree = player->canMove && !riding;
  const Vec3 openingFocus = OpeningLookFocus(leader, PlayerActs(*player), leaderFree, dt);
  if (riding) {
    _openingLook = OpeningLook::Done;
    const FinishView* finish = _level ? _level->finishView.Get() : nullptr;
    const engine::GameObject* car = finish ? finish->_car.Get() : nullptr;
    focusTarget = Flat((car ? car->GetTransform().Position() : *player->_gotoPosition) - leader);
    focusSmoothTime = rideSmoothTime;
    // The car speeds off: the view moves with it at once, and the spring only closes the gap
    // between the leader and the car, so the car cannot outrun the view.
    if (_wasRiding) _focus += focusTarget - _lastFocusTarget;
  } else {
    focusTarget = openingFocus;
  }
  _wasRiding = riding;
  _lastFocusTarget = focusTarget;
  _focus = SmoothDamp(_focus, focusTarget, _focusVelocity, focusSmoothTime, dt);

  GetTransform().SetLocalPosition(LocalOffset());
}

}  // namespace Source
