#pragma once
/// A state-machine animator: named float parameters (by hash) that drive its blending, a playback
/// speed, and Play(state, layer, normalizedTime). Clips and skinning come with the GL backend; the
/// state kept here is what the game sets and what tests read back.

#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Component.h"

namespace engine {

class Animator final : public Component {
 public:
  float speed = 1.0f;
  std::string defaultState = "Idle";

  /// The hash of a parameter or state name (stable across runs).
  static int StringToHash(std::string_view name);

  void SetFloat(int hash, float value) { _floats[hash] = value; }
  void SetFloat(std::string_view name, float value) { SetFloat(StringToHash(name), value); }
  float GetFloat(int hash) const;
  float GetFloat(std::string_view name) const { return GetFloat(StringToHash(name)); }
  bool HasFloat(int hash) const { return _floats.count(hash) != 0; }

  void Play(const std::string& state, int layer = 0, float normalizedTime = 0.0f);
  const std::string& CurrentState() const { return _state; }
  int CurrentLayer() const { return _layer; }
  float NormalizedTime() const { return _normalizedTime; }

  void Awake() override;
  void Reflect(FieldVisitor& v) override;

 private:
  std::map<int, float> _floats;
  std::string _state;
  int _layer = 0;
  float _normalizedTime = 0.0f;
};

}  // namespace engine
