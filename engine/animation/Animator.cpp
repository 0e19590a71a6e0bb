/*
 * Plays a controller's clips on the object's transforms. Update advances a normalised time and
 * calls Evaluate, which puts the animated transforms back to their rest pose, samples one or two
 * clips at that time and writes the weighted mix. Play and SetFloat only store values that the
 * next Evaluate reads, and without a controller nothing is posed.
 */
#include "engine/animation/Animator.h"

#include <algorithm>

#include "engine/animation/AnimationLibrary.h"
#include "engine/animation/PoseBlender.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(Animator)

int Animator::StringToHash(std::string_view name) {
  // FNV-1a, 32 bits.
  uint32_t h = 2166136261u;
  // Read as unsigned, so bytes above 127 hash alike whether or not the platform's char is signed.
  for (unsigned char c : name) {
    h ^= c;
    h *= 16777619u;
  }
  return static_cast<int>(h);
}

float Animator::WalkBlend() const {
  static const int speed = StringToHash("Speed");
  return std::clamp(GetFloat(speed), 0.0f, 1.0f);
}

float Animator::GetFloat(int hash) const {
  auto it = _floats.find(hash);
  return it == _floats.end() ? 0.0f : it->second;
}

void Animator::SetController(std::shared_ptr<const AnimatorController> c) {
  _controller = std::move(c);
  if (_controller && !_controller->defaultState.empty()) defaultState = _controller->defaultState;
  // A state the new controller lacks (the default picked before it came) gives way to its default.
  if (_controller && !_controller->FindClip(_state)) _state = defaultState;
}

void Animator::Play(const std::string& state, int layer, float normalizedTime) {
  _state = state;
  _layer = layer;
  _normalizedTime = normalizedTime;
}

void Animator::Evaluate() {
  if (!_controller) return;
  const AnimationClip* clip = _controller->FindClip(_state);
  if (!clip) return;
  // Rest poses are taken once per controller and before any clip is applied, since afterwards the
  // transforms hold animated values. A path that several clips share is stored once.
  if (_restOf != _controller.get()) {
    _rest.clear();
    _restOf = _controller.get();
    for (const auto& c : _controller->animationClips) {
      for (const TransformCurve& curve : c->Curves()) {
        const bool known =
            std::any_of(_rest.begin(), _rest.end(), [&](const RestPose& r) { return r.path == curve.path; });
        Transform* t = known ? nullptr : FindTransformPath(GetTransform(), curve.path);
        if (!t) continue;
        _rest.push_back(
            RestPose{curve.path, LocalPose{t->LocalPosition(), t->LocalRotation(), t->LocalScale(), true, true, true}});
      }
    }
  }
  // Resetting first means a channel the current clips leave alone shows its rest value: after a
  // wave, a state without arm curves gets the arm back down.
  for (const RestPose& r : _rest) {
    if (Transform* t = FindTransformPath(GetTransform(), r.path)) ApplyLocalPose(*t, r.pose);
  }
  PoseBlender& blender = _blender;
  blender.Clear();
  float blend = 0.0f;
  const AnimationClip* other = nullptr;
  if (_state == _controller->blendFrom && !_controller->blendParameter.empty()) {
    other = _controller->FindClip(_controller->blendTo);
    blend = std::clamp(GetFloat(StringToHash(_controller->blendParameter)), 0.0f, 1.0f);
  }
  // The weights add up to 1: a parameter of 0.25 gives this clip 0.75 and the other 0.25. A clip
  // of weight 0 is not sampled.
  if (blend < 1.0f) {
    clip->Evaluate(_normalizedTime * clip->Length(), _scratch);
    blender.Add(*clip, _scratch, 1.0f - blend);
  }
  if (other && blend > 0.0f) {
    other->Evaluate(_normalizedTime * other->Length(), _scratch);
    blender.Add(*other, _scratch, blend);
  }
  blender.Apply(GetGameObject().GetTransform());
}

void Animator::Awake() {
  // A controller set by code before waking takes precedence over the named one.
  if (!controller.empty() && !_controller) {
    if (auto found = AnimationLibrary::FindController(controller)) {
      SetController(std::move(found));
    } else {
      Log::Error("Animator on '" + GetGameObject().Name() + "': no animator controller named '" + controller + "'");
    }
  }
  if (_state.empty()) _state = defaultState;
}

void Animator::Update() {
  if (!_controller) return;
  if (const AnimationClip* clip = _controller->FindClip(_state); clip && clip->Length() > 0.0f) {
    // Dividing by the length turns seconds into a share of the clip: 0.02 s at speed 1 in a 2 s
    // clip adds 0.01. The sum is not wrapped here; sampling does that.
    _normalizedTime += GetGameObject().GetScene().Service<Time>().DeltaTime() * speed / clip->Length();
  }
  Evaluate();
}

void Animator::Reflect(FieldVisitor& v) {
  v.Field("speed", speed);
  v.Field("defaultState", defaultState);
  v.Field("controller", controller);
}

}  // namespace engine
