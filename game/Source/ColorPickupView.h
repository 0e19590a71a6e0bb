#pragma once
/// The spot beside a building where the leader picks a trade: stepping on it gives the leader
/// the zone's trade. It shows the trade's sign and colours its particles in the trade's colour.

#include <vector>

#include "Source/Enums/EWorkerTypes.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"

namespace engine {
class GameObject;
class ParticleSystem;
}  // namespace engine

namespace Source {

class ColorPickupView final : public engine::Component {
 public:
  std::vector<engine::Ref<engine::ParticleSystem>> particles;
  engine::Ref<engine::GameObject> cookSign;
  engine::Ref<engine::GameObject> builderSign;
  engine::Ref<engine::GameObject> medicSign;
  engine::Ref<engine::GameObject> farmerSign;
  Source::Enums::EWorkerTypes _currentColor = Source::Enums::EWorkerTypes::NONE;
  engine::BasicEvent<Source::Enums::EWorkerTypes> _onPickupAction;

  /// Gives the zone its trade; each call adds one more delivery of it to the game controller.
  void Setup(Source::Enums::EWorkerTypes type);

  void OnTriggerEnter(engine::Collider& other) override;
  void OnDisable() override;
  void Reflect(engine::FieldVisitor& v) override;
};

}  // namespace Source
