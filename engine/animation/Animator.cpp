#include "engine/animation/Animator.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/FieldVisitor.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(Animator)

int Animator::StringToHash(std::string_view name) {
  // FNV-1a, 32 bits.
  uint32_t h = 2166136261u;
  for (unsigned char c : name) {
    h ^= c;
    h *= 16777619u;
  }
  return static_cast<int>(h);
}

float Animator::GetFloat(int hash) const {
  auto it = _floats.find(hash);
  return it == _floats.end() ? 0.0f : it->second;
}

void Animator::Play(const std::string& state, int layer, float normalizedTime) {
  _state = state;
  _layer = layer;
  _normalizedTime = normalizedTime;
}

void Animator::Awake() {
  if (_state.empty()) _state = defaultState;
}

void Animator::Reflect(FieldVisitor& v) {
  v.Field("speed", speed);
  v.Field("defaultState", defaultState);
}

}  // namespace engine
