#pragma once
/// A short message over the leader that says why its sign went down when a building stage finished:
/// the stage took the leader's workers in ("Builders at work!"), or it finished without them. It pops
/// up, stands a moment and goes. It lives on a world-space canvas of the leader's, which a FaceCamera
/// keeps turned to the camera; hidden, its canvas is disabled.

#include <string>

#include "Source/Enums/EWorkerTypes.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/tween/Tween.h"

namespace engine {
class Canvas;
class Text;
}  // namespace engine

namespace Source::UI {

class TradeDropMessage final : public engine::Component {
 public:
  engine::Ref<engine::Text> label;
  engine::Ref<engine::Canvas> canvas;
  /// Seconds the message stands at full size, between popping up and shrinking away.
  float showSeconds = 1.6f;

  /// What the message says when the leader's trade `dropped` went down: the workers went in at the
  /// building the leader stands at, or a stage finished without them.
  static std::string TextFor(Source::Enums::EWorkerTypes dropped, bool workersWentIn);

  /// Shows the message for this drop, starting its pop-up anew if one is showing.
  void Tell(Source::Enums::EWorkerTypes dropped, bool workersWentIn);
  /// Hides it at once.
  void Hide();
  bool IsShowing() const;

  void Awake() override;
  void Reflect(engine::FieldVisitor& v) override;

  engine::Sequence _sequence;

 private:
  engine::Vec3 _fullScale{1.0f};
};

}  // namespace Source::UI
