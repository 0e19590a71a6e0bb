#pragma once
/// A burst or stream of billboard particles. The game plays, stops and recolours it; the null
/// backend keeps just that state, the GL backend simulates and draws the particles.

#include "engine/core/Color.h"
#include "engine/core/Component.h"

namespace engine {

class ParticleSystem final : public Component {
 public:
  Color startColor = Color::White();
  bool playOnAwake = false;
  bool loop = false;
  float duration = 1.0f;
  float emissionRate = 20.0f;

  void Play();
  void Stop();
  bool IsPlaying() const { return _playing; }
  int PlayCount() const { return _playCount; }
  int StopCount() const { return _stopCount; }

  void Awake() override;
  void Update() override;
  void Reflect(FieldVisitor& v) override;

 private:
  bool _playing = false;
  float _elapsed = 0.0f;
  int _playCount = 0;
  int _stopCount = 0;
};

}  // namespace engine
