#pragma once
/// The leader's character: its object is the leader. It holds the leader's trade, drives the
/// walking animation and raises the sign that shows the trade (or lowers it for none).

#include "Source/Enums/EWorkerTypes.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/tween/Tween.h"

namespace engine {
class Animator;
class Collider;
class Renderer;
class RigWeight;
}  // namespace engine

namespace Source {

class SignView;
namespace UI {
class TradeDropMessage;
}

class PlayerView final : public engine::Component {
 public:
  /// The sign pose's weight when raised (not quite 1), and how long it takes to blend.
  static constexpr float kRaisedWeight = 0.95f;
  static constexpr float kSignBlendSeconds = 0.75f;

  engine::Ref<engine::Animator> animator;
  engine::Ref<engine::RigWeight> signRig;
  engine::Ref<SignView> signView;
  engine::Ref<engine::Renderer> renderer;
  /// The blob shadow on the ground under the leader: it goes and comes with the leader's mesh.
  engine::Ref<engine::Renderer> shadowRenderer;
  /// The bright ring on the ground that marks the leader out in a crowd (with what sets it off from
  /// the ground): it goes and comes with the leader's mesh too.
  engine::Ref<engine::GameObject> mark;
  /// The message over the leader that says why its sign went down.
  engine::Ref<Source::UI::TradeDropMessage> tradeDropMessage;
  Source::Enums::EWorkerTypes currentPickupType = Source::Enums::EWorkerTypes::NONE;
  static const int SpeedHash;
  engine::Sequence _signShowSequence;
  float _signRigWeight = 0.0f;

  /// Whether a collider is the leader's: it stands on the physics layer named "Player".
  static bool IsLeaderCollider(const engine::Collider& other);

  /// Stores the trade and raises the sign for it (lowers it for NONE).
  void SetType(Source::Enums::EWorkerTypes type);
  void SetSpeed(float speed);
  /// Shows or hides the leader: its mesh, its blob shadow and its ring (and, hiding, its message).
  void Show(bool value);
  /// Says over the leader why its trade `dropped` went down: a stage finished, taking its workers in
  /// (`workersWentIn`) or without them.
  void TellTradeDropped(Source::Enums::EWorkerTypes dropped, bool workersWentIn);

  void Reflect(engine::FieldVisitor& v) override;

 private:
  void ShowSign(Source::Enums::EWorkerTypes type);
};

}  // namespace Source
