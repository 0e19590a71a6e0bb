#include "Source/PlayerView.h"

#include "engine/animation/Animator.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/FieldVisitor.h"
#include "engine/render/Renderer.h"

ENGINE_REGISTER_COMPONENT_AS(Source::PlayerView, "PlayerView")

namespace Source {

namespace {
const int kSpeedHash = engine::Animator::StringToHash("Speed");
}

void PlayerView::SetSpeed(float speed) {
  if (animator) animator->SetFloat(kSpeedHash, speed);
}

void PlayerView::Show(bool value) {
  if (renderer) renderer->SetEnabled(value);
}

void PlayerView::Reflect(engine::FieldVisitor& v) {
  v.Field("animator", animator);
  v.Field("renderer", renderer);
  v.Field("currentPickupType", currentPickupType);
}

}  // namespace Source
