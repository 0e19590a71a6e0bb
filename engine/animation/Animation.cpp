/*
 * Keeps one state per clip, advances the enabled ones by the frame time and poses the object from
 * their weighted blend. Awake turns the listed clip names into states, Start may play the default
 * one, and Update then moves the times and calls Sample. Play and Stop change only the states, so
 * the pose follows at the next Sample.
 */
#include "engine/animation/Animation.h"

#include "engine/animation/AnimationLibrary.h"
#include "engine/animation/PoseBlender.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(Animation)

AnimationState& Animation::AddClip(std::shared_ptr<const AnimationClip> added, std::string name) {
  if (name.empty()) name = added->Name();
  for (AnimationState& s : _states) {
    if (s.Name() == name) {
      // Assigning in place keeps the state's position in the list and leaves pointers to it valid.
      s = AnimationState(name, std::move(added));
      return s;
    }
  }
  // Growing the vector can move the states, so pointers and references taken earlier must be
  // fetched again.
  return _states.emplace_back(std::move(name), std::move(added));
}

AnimationState* Animation::GetState(std::string_view name) {
  for (AnimationState& s : _states) {
    if (s.Name() == name) return &s;
  }
  return nullptr;
}

bool Animation::Play(std::string_view name) {
  AnimationState* played = GetState(name);
  // An unknown name returns before any state is touched, so whatever was playing goes on.
  if (!played) return false;
  for (AnimationState& s : _states) {
    s.enabled = &s == played;
    s.weight = &s == played ? 1.0f : 0.0f;
  }
  // A clip that ran to its end starts again; one still playing goes on where it is.
  if (played->wrapMode == WrapMode::Once && played->time >= played->Length()) played->time = 0.0f;
  return true;
}

void Animation::Stop() {
  for (AnimationState& s : _states) {
    s.enabled = false;
    s.time = 0.0f;
  }
}

bool Animation::IsPlaying(std::string_view name) const {
  for (const AnimationState& s : _states) {
    if (s.Name() == name) return s.enabled;
  }
  return false;
}

bool Animation::IsPlaying() const {
  for (const AnimationState& s : _states) {
    if (s.enabled) return true;
  }
  return false;
}

void Animation::Sample() {
  PoseBlender& blender = _blender;
  blender.Clear();
  for (const AnimationState& s : _states) {
    if (!s.enabled || s.weight <= 0.0f) continue;
    s.Clip().Evaluate(s.time, _scratch);
    blender.Add(s.Clip(), _scratch, s.weight);
  }
  blender.Apply(GetGameObject().GetTransform());
}

void Animation::Awake() {
  for (const std::string& name : clips) {
    // A state added before waking, or a name listed twice, keeps its first state.
    if (GetState(name)) continue;
    if (auto found = AnimationLibrary::FindClip(name)) {
      AddClip(std::move(found), name);
    } else {
      Log::Error("Animation on '" + GetGameObject().Name() + "': no animation clip named '" + name + "'");
    }
  }
}

void Animation::Start() {
  if (playAutomatically && !clip.empty()) Play(clip);
}

void Animation::Update() {
  const float dt = GetGameObject().GetScene().Service<Time>().DeltaTime();
  bool any = false;
  for (AnimationState& s : _states) {
    if (!s.enabled) continue;
    any = true;
    s.time += dt * s.speed;
    if (s.wrapMode == WrapMode::Once && s.time >= s.Length()) {
      // With length 1.0, a time of 1.01 is cut back to 1.0, so the clip ends exactly on its last
      // pose.
      s.time = s.Length();
      // Sample skips disabled states, so the final pose must be applied before the flag is
      // cleared.
      Sample();
      s.enabled = false;
      return;
    }
  }
  // With nothing enabled the object is left as it was last posed.
  if (any) Sample();
}

void Animation::Reflect(FieldVisitor& v) {
  v.Field("clips", clips);
  v.Field("clip", clip);
  v.Field("playAutomatically", playAutomatically);
}

}  // namespace engine
