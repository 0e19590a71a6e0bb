#pragma once
/// The autopilots' thumb on the joystick: it turns a direction on the ground into the stick value
/// that walks the leader that way. The stick is read in the camera's frame (the player controller
/// turns it by the camera's yaw), so the world direction is turned back by that yaw here.

#include "engine/core/Math.h"

namespace engine {
class Engine;
class ScriptedInputSource;
}  // namespace engine

namespace Source::Controllers {

class PilotStick {
 public:
  /// Adds the stick's input source to the engine's input.
  explicit PilotStick(engine::Engine& engine);

  /// Pushes the stick toward `worldDirection` (its height ignored), by `deflection` in 0..1.
  void Steer(const engine::Vec3& worldDirection, float deflection);
  /// Lets the stick go.
  void Release();

  /// The deflection at which the leader walks a little slower than the crowd, so that its
  /// followers keep up: from the settings' speeds, full deflection when they are unknown.
  static float LeadingDeflection(engine::Engine& engine);

 private:
  engine::Engine& _engine;
  engine::ScriptedInputSource& _source;
};

}  // namespace Source::Controllers
