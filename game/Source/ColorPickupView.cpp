/*
 * Ties a trigger zone to one trade. Setup stores the trade, recolours the particles, switches the
 * signs and subscribes the game controller to the zone's event. When the leader's collider enters,
 * the stored trade goes out through that event, so Setup has to run before an entry has any
 * effect.
 */
#include "Source/ColorPickupView.h"

#include "Source/Configuration/CharacterTypes.h"
#include "Source/Configuration/GameSettings.h"
#include "Source/Controllers/GameController.h"
#include "Source/PlayerView.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/render/ParticleSystem.h"

ENGINE_REGISTER_COMPONENT_AS(Source::ColorPickupView, "ColorPickupView")

namespace Source {

using Controllers::GameController;
using Source::Enums::EWorkerTypes;

void ColorPickupView::Reflect(engine::FieldVisitor& v) {
  v.Field("particles", particles);
  v.Field("cookSign", cookSign);
  v.Field("builderSign", builderSign);
  v.Field("medicSign", medicSign);
  v.Field("farmerSign", farmerSign);
}

void ColorPickupView::Setup(EWorkerTypes type) {
  _currentColor = type;
  auto* settings = GameController::GetGameSettings(GetEngine());
  const Configuration::CharacterType* entry =
      settings && settings->characterTypes ? settings->characterTypes->Find(type) : nullptr;
  // Without settings, a trade table or an entry for the type, the particles turn white.
  const engine::Color colour = entry ? entry->EffectsColor : engine::Color::White();
  for (auto& p : particles) {
    if (p) p->startColor = colour;
  }
  auto show = [](engine::Ref<engine::GameObject>& sign, bool value) {
    if (sign) sign->SetActive(value);
  };
  // BUILDER turns builderSign on and the other three off; NONE turns all four off.
  show(builderSign, type == EWorkerTypes::BUILDER);
  show(cookSign, type == EWorkerTypes::COOK);
  show(medicSign, type == EWorkerTypes::MEDIC);
  show(farmerSign, type == EWorkerTypes::FARMER);
  if (GameController* game = GameController::Instance(GetEngine())) {
    // The Ref is resolved on each call, so a pickup after the controller is gone does nothing.
    _onPickupAction.AddListener([controller = engine::Ref<GameController>(game)](EWorkerTypes color) {
      if (GameController* g = controller.Get()) g->ChangePlayerPickupType(color);
    });
  }
}

void ColorPickupView::OnTriggerEnter(engine::Collider& other) {
  if (PlayerView::IsLeaderCollider(other) && !_onPickupAction.Empty()) _onPickupAction.Invoke(_currentColor);
}

// After this, entries deliver nothing until Setup subscribes again.
void ColorPickupView::OnDisable() { _onPickupAction.RemoveAllListeners(); }

}  // namespace Source
