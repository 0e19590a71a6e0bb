#pragma once
/// A state-machine animator: a controller's clips as states, named float parameters (by hash), a
/// playback speed, and Play(state, layer, normalizedTime). Each frame the current state's time
/// advances by frame time × speed and the object is posed; at speed 0 it holds the pose Play chose,
/// which is how a baker steps through a clip.
///
/// In templates "controller" names a controller of the AnimationLibrary; code may set one with
/// SetController. Without a controller the animator only keeps its parameters and state.

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/animation/AnimatorController.h"
#include "engine/animation/PoseBlender.h"
#include "engine/core/Component.h"
#include "engine/render/WalkBlendSource.h"

namespace engine {

class Animator final : public Component, public WalkBlendSource {
 public:
  /// Playback speed: 1 plays in real time, 0 freezes the current pose.
  float speed = 1.0f;
  std::string defaultState = "Idle";
  /// A controller of the AnimationLibrary, resolved when the component wakes.
  std::string controller;

  /// The hash of a parameter or state name (stable across runs).
  static int StringToHash(std::string_view name);

  void SetFloat(int hash, float value) { _floats[hash] = value; }
  void SetFloat(std::string_view name, float value) { SetFloat(StringToHash(name), value); }
  float GetFloat(int hash) const;
  float GetFloat(std::string_view name) const { return GetFloat(StringToHash(name)); }
  /// The parameter "Speed", clamped to 0..1: how far the character it plays walks.
  float WalkBlend() const override;
  bool HasFloat(int hash) const { return _floats.count(hash) != 0; }

  void SetController(std::shared_ptr<const AnimatorController> c);
  const AnimatorController* RuntimeAnimatorController() const { return _controller.get(); }

  /// Switches to `state` at `normalizedTime` (0 = its start, 1 = its end) on `layer`. The pose is
  /// applied at the animator's next frame.
  void Play(const std::string& state, int layer = 0, float normalizedTime = 0.0f);
  const std::string& CurrentState() const { return _state; }
  int CurrentLayer() const { return _layer; }
  float NormalizedTime() const { return _normalizedTime; }
  /// Poses the object for the current state and time now, as the next frame would. Transforms that
  /// some clip of the controller animates but the current state does not go back to the pose they
  /// had when the animator first posed them, so nothing is left over from the state before.
  void Evaluate();

  void Awake() override;
  void Update() override;
  void Reflect(FieldVisitor& v) override;

 private:
  std::map<int, float> _floats;
  std::shared_ptr<const AnimatorController> _controller;
  std::string _state;
  int _layer = 0;
  float _normalizedTime = 0.0f;
  std::vector<LocalPose> _scratch;
  PoseBlender _blender;  // kept for its storage
  struct RestPose {
    std::string path;
    LocalPose pose;
  };
  std::vector<RestPose> _rest;  // every transform the controller's clips animate, as first found
  const AnimatorController* _restOf = nullptr;
};

}  // namespace engine
