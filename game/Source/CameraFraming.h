#pragma once
/// Frames the view of the leader and what lies ahead of it.
///
/// Why a rig: the player controller puts its camera at the leader's position plus a fixed offset
/// every frame and never turns it, and reads the joystick in that camera's yaw. That camera is the
/// follow rig. The camera that draws (the scene's main camera) is a child of the rig, and this
/// component, on that child, sets the child's local position every frame:
///   - back along the view axis as the crowd that follows the leader grows (and in again as the
///     followers go into a building), so that the leader and its crowd stay on a narrow phone screen;
///   - a little ahead of the way the leader walks, taken from the leader's own motion rather than
///     from the stick, so that stick noise does not sway the view;
///   - once at a level's start, over to the level's first goal and back (the opening look), which
///     the player drops by touching the world or moving the stick;
///   - onto the finish car while the leader walks to it and rides away.
/// The child's rotation stays the identity: the drawn view keeps the rig's yaw, which is the frame
/// the joystick is read in. Every offset moves smoothly (a critically damped spring), so a 60 Hz
/// frame never jumps; a new level starts with the offsets at rest.

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace Source {

class Level;
namespace Controllers {
class PlayerController;
}

class CameraFraming final : public engine::Component {
 public:
  /// Metres of ground the screen shows across at the leader, at least: on a narrow portrait screen
  /// the camera stands back until they fit.
  float minViewWidth = 11.0f;
  /// Metres the view is set ahead of the leader, along the rig's facing on the ground: the leader
  /// stands below the middle of the screen, clear of the HUD at its top, with more of the way
  /// ahead in sight.
  float viewAhead = 3.0f;
  /// Metres of pull-back per worker that follows the leader or walks into a building for it.
  float pullBackPerFollower = 0.3f;
  float maxPullBack = 6.0f;
  /// Seconds the pull-back takes, roughly, to catch up with the crowd.
  float pullBackSmoothTime = 0.9f;
  /// Metres the view leads a leader walking at full speed.
  float lookAheadDistance = 2.5f;
  float lookAheadSmoothTime = 0.7f;
  /// Seconds after a level's start before the opening look may begin: longer than the tutorial
  /// waits before it shows a card, so that a card that holds the leader comes first.
  float openingLookDelay = 1.5f;
  /// Seconds the view stays on the goal, and how fast it glides there and back.
  float openingLookSeconds = 1.8f;
  float openingLookSmoothTime = 0.45f;
  /// How closely the view follows the finish car.
  float rideSmoothTime = 0.3f;

  /// Where the opening look is, once it has looked.
  enum class OpeningLook { Waiting, Looking, Done };

  // Run time.
  float _pullBack = 0.0f;
  float _pullBackSpeed = 0.0f;
  engine::Vec3 _lookAhead{0.0f};
  engine::Vec3 _lookAheadVelocity{0.0f};
  /// Offset from the leader to what the view is on instead of it (the goal, the car).
  engine::Vec3 _focus{0.0f};
  engine::Vec3 _focusVelocity{0.0f};
  engine::Vec3 _lastFocusTarget{0.0f};
  bool _wasRiding = false;
  engine::Vec3 _lastLeaderPosition{0.0f};
  engine::Ref<Level> _level;
  float _levelSeconds = 0.0f;
  OpeningLook _openingLook = OpeningLook::Waiting;
  float _lookSeconds = 0.0f;
  engine::Vec3 _goal{0.0f};

  /// The offset this frame gives the drawn camera, in the rig's frame.
  engine::Vec3 LocalOffset() const;
  /// How far the camera must stand back from the rig for `minViewWidth` to fit across the screen.
  float ScreenPullBack(const Controllers::PlayerController& player) const;

  void LateUpdate() override;
  void Reflect(engine::FieldVisitor& v) override;

 private:
  void StartLevel(const engine::Vec3& leader);
  /// The focus the opening look wants now (zero when it is not looking).
  engine::Vec3 OpeningLookFocus(const engine::Vec3& leader, bool playerActs, bool leaderFree, float dt);
  /// Whether the player touches the world (the floating joystick is up) or pushes the stick.
  bool PlayerActs(const Controllers::PlayerController& player) const;
};

}  // namespace Source
