#pragma once
/// The leader's character: its object is the leader, it holds the leader's trade and drives the
/// walking animation. (The trade sign comes with the leader's view.)

#include "Source/Enums/EWorkerTypes.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Animator;
class Renderer;
}  // namespace engine

namespace Source {

class PlayerView final : public engine::Component {
 public:
  engine::Ref<engine::Animator> animator;
  engine::Ref<engine::Renderer> renderer;
  Source::Enums::EWorkerTypes currentPickupType = Source::Enums::EWorkerTypes::NONE;

  void SetType(Source::Enums::EWorkerTypes type) { currentPickupType = type; }
  void SetSpeed(float speed);
  void Show(bool value);

  void Reflect(engine::FieldVisitor& v) override;
};

}  // namespace Source
