#pragma once
/// A burst or stream of billboard particles, simulated on the CPU; the GL backend draws
/// Particles() of live systems as camera-facing quads, and the null backend ignores them.
///
/// Play emits `burstCount` particles at once (when the object is active; else at its next frame)
/// and then `emissionRate` per second of scaled time, for `duration` seconds or, with `loop`, until
/// Stop. Stop ends emission; particles already out live their lifetime. Each particle leaves from a
/// random point within `shapeRadius` of the object, in a random direction within `spreadAngle`
/// of the object's up axis, at 70-100 % of `startSpeed`, lives 75-100 % of `startLifetime`,
/// falls with `gravity`, shrinks toward `endSizeScale` of its size and, with `fadeOut`, fades to
/// transparent as it ages. Fields out of range (FieldError) make the system emit nothing.
///
/// A system with `playOnAwake` plays each time its object becomes active (the game shows an
/// effect by activating its object for a moment), and deactivating the object clears it and passes
/// its storage on to the next system that shows, so effects shown in turn allocate nothing.
/// All randomness comes from the engine's generator, so a seeded run gives the same particles.

#include <string>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class ParticleSystem final : public Component {
 public:
  /// One particle, in world space as of the last update.
  struct Particle {
    Vec3 position{0.0f};
    Vec3 velocity{0.0f};
    float age = 0.0f;
    float lifetime = 1.0f;
    float size = 0.1f;
    Color color = Color::White();
  };

  Color startColor = Color::White();
  bool playOnAwake = false;
  bool loop = false;
  float duration = 1.0f;
  float emissionRate = 20.0f;       // particles per second while playing
  int burstCount = 6;               // emitted at once by Play
  float startSize = 0.15f;          // metres across
  float endSizeScale = 0.4f;        // the size at the end of a particle's life, as a fraction of startSize
  float startSpeed = 1.5f;          // metres per second, the fastest a particle leaves
  float startLifetime = 0.8f;       // seconds, the longest a particle lives
  Vec3 gravity{0.0f, -1.5f, 0.0f};  // metres per second squared, in world space
  float shapeRadius = 0.3f;         // particles leave from within this distance of the object
  float spreadAngle = 35.0f;        // degrees from the object's up axis; 180 sends them every way
  bool fadeOut = true;              // alpha falls to 0 over each particle's life
  bool simulateInWorld = true;      // false: particles move along with the object
  int maxParticles = 64;            // particles beyond this many are not emitted

  /// Takes the other system's fields (what it emits and how), not its state: one system can show
  /// the effects of many in turn.
  void CopySettingsFrom(const ParticleSystem& other);
  void Play();
  void Stop();
  bool IsPlaying() const { return _playing; }
  int PlayCount() const { return _playCount; }
  int StopCount() const { return _stopCount; }

  /// The live particles, in world space.
  const std::vector<Particle>& Particles() const { return _particles; }
  /// Removes every particle (emission goes on if playing).
  void Clear();
  /// What is wrong with the fields (names the field and its value), or empty when they are usable.
  /// A system with bad fields emits nothing and logs this once.
  std::string FieldError() const;

  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
  void Reflect(FieldVisitor& v) override;

 private:
  // A particle in the space it is simulated in (world, or the object's local space), with what
  // it started with.
  struct Simulated {
    Vec3 position;
    Vec3 velocity;
    float age, lifetime;
    Color color;
  };

  bool CanEmit();
  void Emit(int count);
  void Simulate(float dt);
  void Publish();

  bool _playing = false;
  bool _burstPending = false;
  bool _reportedFieldError = false;
  float _elapsed = 0.0f;
  float _emissionDebt = 0.0f;
  int _playCount = 0;
  int _stopCount = 0;
  std::vector<Simulated> _simulated;
  std::vector<Particle> _particles;
};

using Particle = ParticleSystem::Particle;

}  // namespace engine
