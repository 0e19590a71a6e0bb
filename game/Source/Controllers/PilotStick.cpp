/*
 * Feeds a scripted input source with the stick value that makes the player controller walk a given
 * world direction. The value is held until the next Steer or Release, so a caller that stops
 * steering must release it.
 */
#include "Source/Controllers/PilotStick.h"

#include <algorithm>

#include "Source/Configuration/GameSettings.h"
#include "Source/Controllers/GameController.h"
#include "Source/Controllers/PlayerController.h"
#include "engine/input/InputSystem.h"
#include "engine/input/ScriptedInputSource.h"
#include "engine/loop/Engine.h"
#include "engine/render/Camera.h"

namespace Source::Controllers {

PilotStick::PilotStick(engine::Engine& engine)
    : _engine(engine), _source(engine.Input().AddSource<engine::ScriptedInputSource>()) {}

void PilotStick::Steer(const engine::Vec3& worldDirection, float deflection) {
  engine::Vec3 d(worldDirection.x, 0.0f, worldDirection.z);
  if (glm::length(d) < 1e-6f || deflection <= 0.0f) {
    Release();
    return;
  }
  d = glm::normalize(d);
  float yaw = 0.0f;
  if (PlayerController* pc = GameController::GetPlayerController(_engine); pc && pc->playerCamera) {
    yaw = pc->playerCamera->GetTransform().EulerAngles().y;
  }
  // Undoes the yaw turn the player controller applies: with the camera at yaw 90, a walk along +x
  // becomes the stick value (0, 1), pushed straight up.
  const engine::Vec3 local = engine::QuatFromEuler(engine::Vec3(0.0f, -yaw, 0.0f)) * d;
  _source.Hold(engine::Vec2(local.x, local.z) * std::min(deflection, 1.0f));
}

void PilotStick::Release() { _source.Hold(engine::Vec2(0.0f)); }

float PilotStick::LeadingDeflection(engine::Engine& engine) {
  const Configuration::GameSettings* settings = GameController::GetGameSettings(engine);
  // Also keeps the division below from a zero speed. With a crowd speed of 4 and a player speed of
  // 6, the result is 0.75 * 4 / 6 = 0.5.
  if (!settings || settings->playerSpeed <= 0.0f || settings->enemySpeed <= 0.0f) return 1.0f;
  // Three quarters of the crowd's pace leaves the followers room to catch up after a turn.
  return std::clamp(0.75f * settings->enemySpeed / settings->playerSpeed, 0.1f, 1.0f);
}

}  // namespace Source::Controllers
