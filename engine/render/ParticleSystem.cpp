#include "engine/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(ParticleSystem)

namespace {
// The storage of systems that are hidden, kept for the next one that shows. A game shows an effect
// by activating its object for a moment, on many objects in turn (a crowd's pickups): passed on
// this way, the storage of as many systems as show at once serves them all, and a steady stream of
// effects allocates nothing. When none is spare, as many buffers are made at once as are out
// already, so even a number of effects at once that keeps growing costs a few rounds of
// allocations. Main thread, like the components.
template <class T>
struct SpareStorage {
  std::vector<std::vector<T>> buffers;
  size_t made = 0;
  static SpareStorage& Get() {
    thread_local SpareStorage spare;
    return spare;
  }
};
/// Gives `v`'s storage to the spare list; `v` is left empty with none.
template <class T>
void ReleaseStorage(std::vector<T>& v) {
  if (v.capacity() == 0) return;
  v.clear();
  SpareStorage<T>::Get().buffers.push_back(std::move(v));
  v = std::vector<T>();
}
/// Gives `v`, which has no storage, a spare buffer (of at least `capacity` if it has to be made).
template <class T>
void TakeStorage(std::vector<T>& v, size_t capacity) {
  if (v.capacity() != 0) return;
  SpareStorage<T>& spare = SpareStorage<T>::Get();
  if (spare.buffers.empty()) {
    const size_t count = std::max<size_t>(4, spare.made);
    spare.made += count;
    spare.buffers.reserve(spare.made);  // room for every buffer to come back
    for (size_t i = 0; i < count; ++i) {
      std::vector<T> buffer;
      buffer.reserve(capacity);
      spare.buffers.push_back(std::move(buffer));
    }
  }
  v = std::move(spare.buffers.back());
  spare.buffers.pop_back();
}
}  // namespace

void ParticleSystem::Reflect(FieldVisitor& v) {
  v.Field("startColor", startColor);
  v.Field("playOnAwake", playOnAwake);
  v.Field("loop", loop);
  v.Field("duration", duration);
  v.Field("emissionRate", emissionRate);
  v.Field("burstCount", burstCount);
  v.Field("startSize", startSize);
  v.Field("endSizeScale", endSizeScale);
  v.Field("startSpeed", startSpeed);
  v.Field("startLifetime", startLifetime);
  v.Field("gravity", gravity);
  v.Field("shapeRadius", shapeRadius);
  v.Field("spreadAngle", spreadAngle);
  v.Field("fadeOut", fadeOut);
  v.Field("simulateInWorld", simulateInWorld);
  v.Field("maxParticles", maxParticles);
}

std::string ParticleSystem::FieldError() const {
  auto bad = [](const char* field, float value, const char* rule) {
    return fmt::format("{} is {}; it must be {}", field, value, rule);
  };
  // Written so that NaN fails each check as well.
  if (!(duration >= 0.0f)) return bad("duration", duration, "0 or more");
  if (!(emissionRate >= 0.0f) || std::isinf(emissionRate)) return bad("emissionRate", emissionRate, "0 or more");
  if (burstCount < 0) return bad("burstCount", static_cast<float>(burstCount), "0 or more");
  if (maxParticles < 0) return bad("maxParticles", static_cast<float>(maxParticles), "0 or more");
  if (!(startLifetime > 0.0f)) return bad("startLifetime", startLifetime, "above 0");
  if (!(startSize >= 0.0f)) return bad("startSize", startSize, "0 or more");
  if (!(endSizeScale >= 0.0f)) return bad("endSizeScale", endSizeScale, "0 or more");
  if (!(startSpeed >= 0.0f)) return bad("startSpeed", startSpeed, "0 or more");
  if (!(shapeRadius >= 0.0f)) return bad("shapeRadius", shapeRadius, "0 or more");
  if (!(spreadAngle >= 0.0f && spreadAngle <= 180.0f)) return bad("spreadAngle", spreadAngle, "within 0..180 degrees");
  if (!std::isfinite(gravity.x) || !std::isfinite(gravity.y) || !std::isfinite(gravity.z)) {
    return "gravity is not a finite vector";
  }
  return {};
}

bool ParticleSystem::CanEmit() {
  std::string error = FieldError();
  if (error.empty()) return true;
  if (!_reportedFieldError) {
    _reportedFieldError = true;
    Log::Error("ParticleSystem on '" + GetGameObject().Name() + "' emits nothing: " + error);
  }
  return false;
}

void ParticleSystem::OnEnable() {
  if (playOnAwake) Play();
}

void ParticleSystem::OnDisable() {
  _playing = false;
  _burstPending = false;
  Clear();
  ReleaseStorage(_simulated);
  ReleaseStorage(_particles);
}

void ParticleSystem::CopySettingsFrom(const ParticleSystem& o) {
  startColor = o.startColor;
  playOnAwake = o.playOnAwake;
  loop = o.loop;
  duration = o.duration;
  emissionRate = o.emissionRate;
  burstCount = o.burstCount;
  startSize = o.startSize;
  endSizeScale = o.endSizeScale;
  startSpeed = o.startSpeed;
  startLifetime = o.startLifetime;
  gravity = o.gravity;
  shapeRadius = o.shapeRadius;
  spreadAngle = o.spreadAngle;
  fadeOut = o.fadeOut;
  simulateInWorld = o.simulateInWorld;
  maxParticles = o.maxParticles;
  _reportedFieldError = false;
}

void ParticleSystem::Play() {
  _playing = true;
  _elapsed = 0.0f;
  _emissionDebt = 0.0f;
  ++_playCount;
  _burstPending = true;
  if (!IsActiveAndEnabled()) return;  // the burst leaves at the object's next frame
  _burstPending = false;
  if (CanEmit()) Emit(burstCount);
  Publish();
}

void ParticleSystem::Stop() {
  _playing = false;
  _burstPending = false;
  ++_stopCount;
}

void ParticleSystem::Clear() {
  _simulated.clear();
  _particles.clear();
}

void ParticleSystem::Emit(int count) {
  count = std::min(count, maxParticles - static_cast<int>(_simulated.size()));
  if (count <= 0) return;
  TakeStorage(_simulated, static_cast<size_t>(maxParticles));
  Random& random = GetGameObject().GetScene().Service<Random>();
  const Transform& transform = GetTransform();
  const Vec3 origin = transform.Position();
  const Quat rotation = transform.Rotation();
  const float cosSpread = std::cos(spreadAngle * kDeg2Rad);
  for (int i = 0; i < count; ++i) {
    // A uniform point in the ball of shapeRadius and a uniform direction in the spread cone, in
    // the object's frame.
    const float z = random.Range(-1.0f, 1.0f);
    const float around = random.Range(0.0f, 2.0f * kPi);
    const float ring = std::sqrt(std::max(0.0f, 1.0f - z * z));
    const Vec3 offset =
        Vec3(ring * std::cos(around), z, ring * std::sin(around)) * shapeRadius * std::cbrt(random.Value());
    const float cosTilt = random.Range(cosSpread, 1.0f);
    const float sinTilt = std::sqrt(std::max(0.0f, 1.0f - cosTilt * cosTilt));
    const float heading = random.Range(0.0f, 2.0f * kPi);
    const Vec3 direction(sinTilt * std::cos(heading), cosTilt, sinTilt * std::sin(heading));
    const float speed = startSpeed * random.Range(0.7f, 1.0f);
    const float lifetime = startLifetime * random.Range(0.75f, 1.0f);
    Simulated p{};
    if (simulateInWorld) {
      p.position = origin + rotation * offset;
      p.velocity = rotation * direction * speed;
    } else {
      p.position = offset;
      p.velocity = direction * speed;
    }
    p.age = 0.0f;
    p.lifetime = lifetime;
    p.color = startColor;
    _simulated.push_back(p);
  }
}

void ParticleSystem::Simulate(float dt) {
  if (_simulated.empty() || dt <= 0.0f) return;
  const Vec3 pull = simulateInWorld ? gravity : Mat3(GetTransform().WorldToLocal()) * gravity;
  std::erase_if(_simulated, [dt](Simulated& p) {
    p.age += dt;
    return p.age >= p.lifetime;
  });
  for (Simulated& p : _simulated) {
    p.velocity += pull * dt;
    p.position += p.velocity * dt;
  }
}

void ParticleSystem::Publish() {
  if (!_simulated.empty()) TakeStorage(_particles, static_cast<size_t>(maxParticles));
  _particles.resize(_simulated.size());
  if (_simulated.empty()) return;
  const Mat4 toWorld = simulateInWorld ? Mat4(1.0f) : GetTransform().LocalToWorld();
  for (size_t i = 0; i < _simulated.size(); ++i) {
    const Simulated& s = _simulated[i];
    Particle& p = _particles[i];
    const float t = std::clamp(s.age / s.lifetime, 0.0f, 1.0f);
    p.position = Vec3(toWorld * Vec4(s.position, 1.0f));
    p.velocity = Mat3(toWorld) * s.velocity;
    p.age = s.age;
    p.lifetime = s.lifetime;
    p.size = startSize * (1.0f + (endSizeScale - 1.0f) * t);
    p.color = fadeOut ? s.color.WithAlpha(s.color.a * (1.0f - t)) : s.color;
  }
}

void ParticleSystem::Update() {
  const float dt = GetGameObject().GetScene().Service<Time>().DeltaTime();
  Simulate(dt);
  if (_burstPending) {
    _burstPending = false;
    if (CanEmit()) Emit(burstCount);
  }
  if (_playing) {
    // A system that does not loop emits only for the part of this frame inside its duration.
    const float emitting = loop ? dt : std::clamp(duration - _elapsed, 0.0f, dt);
    if (emitting > 0.0f && CanEmit()) {
      _emissionDebt += emissionRate * emitting;
      const int due = static_cast<int>(_emissionDebt);
      _emissionDebt -= static_cast<float>(due);
      Emit(due);
    }
    _elapsed += dt;
    if (!loop && _elapsed >= duration) _playing = false;
  }
  Publish();
}

}  // namespace engine
