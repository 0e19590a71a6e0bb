#include "engine/render/ParticleSystem.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/FieldVisitor.h"
#include "engine/loop/Engine.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(ParticleSystem)

void ParticleSystem::Reflect(FieldVisitor& v) {
  v.Field("startColor", startColor);
  v.Field("playOnAwake", playOnAwake);
  v.Field("loop", loop);
  v.Field("duration", duration);
  v.Field("emissionRate", emissionRate);
}

void ParticleSystem::Awake() {
  if (playOnAwake) Play();
}

void ParticleSystem::Play() {
  _playing = true;
  _elapsed = 0.0f;
  ++_playCount;
}

void ParticleSystem::Stop() {
  _playing = false;
  ++_stopCount;
}

void ParticleSystem::Update() {
  if (!_playing || loop) return;
  _elapsed += GetEngine().GetTime().DeltaTime();
  if (_elapsed >= duration) _playing = false;
}

}  // namespace engine
