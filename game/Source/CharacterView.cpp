#include "Source/CharacterView.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "Source/Structs_and_enums/CharacterShaderProperties.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/FieldVisitor.h"
#include "engine/core/BitCast.h"
#include "engine/loop/Engine.h"
#include "engine/render/Renderer.h"

ENGINE_REGISTER_COMPONENT_AS(Source::CharacterView, "CharacterView")

namespace Source {

using P = Source::Structs_and_enums::CharacterShaderProperties;

void CharacterView::Reflect(engine::FieldVisitor& v) {
  v.Field("pickupFX", pickupFX);
  v.Field("spawnFX", spawnFX);
  v.Field("renderer", renderer);
  v.Field("shadow", shadow);
  v.Field("CurrentColor", CurrentColor);
}

void CharacterView::Awake() { materialPropertyBlock = engine::MaterialPropertyBlock(); }

float CharacterView::BlendTowards(float texLerp, float speed, float deltaTime) {
  const float s = std::clamp(speed, 0.0f, 1.0f);
  const float rate = s > texLerp ? 8.0f : 2.0f;
  const float next = texLerp + (s - texLerp) * (deltaTime * rate);
  return std::isnan(next) ? 0.0f : next;
}

void CharacterView::SetSpeed(float speed) {
  texLerp = BlendTowards(texLerp, speed, GetEngine().GetTime().DeltaTime());
  isSomethingChanged = true;
}

void CharacterView::PackParameters(float (&out)[kParameterFloats]) const {
  size_t k = 0;
  for (const engine::Color* c : {&color1, &rimColor1, &specularColor1, &color2, &rimColor2, &specularColor2}) {
    for (float v : {c->r, c->g, c->b, c->a}) out[k++] = v;
  }
  for (float v : {colorLerp, texLerp, dance, length, dt}) out[k++] = v;
}

bool CharacterView::VisibilityDiffers(bool value) const {
  const engine::Renderer* r = renderer.Get();
  const engine::GameObject* s = shadow.Get();
  return (r && r->Enabled() != value) || (s && s->ActiveSelf() != value);
}

void CharacterView::SetVisibility(bool value) {
  if (renderer) renderer->SetEnabled(value);
  if (shadow) shadow->SetActive(value);
}

engine::Task CharacterView::ShowFor(engine::Ref<engine::GameObject> fx) {
  if (fx) fx->SetActive(true);
  co_await GetEngine().Delays().Delay(1.0);
  if (fx) fx->SetActive(false);  // the character may be gone by now: then nothing happens
}

void CharacterView::PlayPickupFX() { ShowFor(pickupFX); }
void CharacterView::PlaySpawnFX() { ShowFor(spawnFX); }

void CharacterView::UpdateCharacter() {
  if (isSomethingChanged) SendParameters();
}

void CharacterView::SendParameters() {
  // The renderer's own block is changed in place (values others set stay); without a renderer
  // the values are kept in the view's block. Only the blend changes from frame to frame: the
  // colours and constants go out when the block does not hold them yet (the first send, or a block
  // put in place by someone else), and the blend only when it differs from the one in the block.
  engine::Renderer* r = renderer.Get();
  isSomethingChanged = false;
  // The renderer's write count tells whether anyone wrote its block since our last send; only then
  // is the block itself asked what it holds.
  if (r && r->InstanceId() == _sentTo && r->PropertyBlockWrites() == _writesAfterSend) {
    if (engine::BitCast<uint32_t>(_sentTexLerp) == engine::BitCast<uint32_t>(texLerp)) return;
    r->EditPropertyBlock().SetFloat(P::TEXLerpProperty(), texLerp);
    Sent(r);
    return;
  }
  const engine::MaterialPropertyBlock& current = r ? r->PropertyBlock() : materialPropertyBlock;
  if (current.GetFloat(P::LengthProperty()).has_value()) {
    const std::optional<float> sent = current.GetFloat(P::TEXLerpProperty());
    if (!sent || engine::BitCast<uint32_t>(*sent) != engine::BitCast<uint32_t>(texLerp)) {
      engine::MaterialPropertyBlock& block = r ? r->EditPropertyBlock() : materialPropertyBlock;
      block.SetFloat(P::TEXLerpProperty(), texLerp);
    }
    Sent(r);
    return;
  }
  engine::MaterialPropertyBlock& block = r ? r->EditPropertyBlock() : materialPropertyBlock;
  block.SetColor(P::Color1Property(), color1);
  block.SetColor(P::RimColor1Property(), rimColor1);
  block.SetColor(P::SpecularColor1Property(), specularColor1);
  block.SetColor(P::Color2Property(), color2);
  block.SetColor(P::RimColor2Property(), rimColor2);
  block.SetColor(P::SpecularColor2Property(), specularColor2);
  block.SetFloat(P::ColorLerpProperty(), colorLerp);
  block.SetFloat(P::TEXLerpProperty(), texLerp);
  block.SetFloat(P::DanceProperty(), dance);
  block.SetFloat(P::LengthProperty(), length);
  block.SetFloat(P::DTProperty(), dt);
  Sent(r);
}

void CharacterView::Sent(engine::Renderer* r) {
  _sentTo = r ? r->InstanceId() : 0;
  _writesAfterSend = r ? r->PropertyBlockWrites() : 0;
  _sentTexLerp = texLerp;
}

}  // namespace Source
