#pragma once
/// The clip-list animation component: a list of states, one per clip, kept in the order the clips
/// were added (the order `States()` enumerates them). Play(name) makes one state the only one
/// playing; every frame the playing states advance by the frame time and the object is posed.
/// Sample() poses the object from the states as they stand, without advancing them.
///
/// In templates, "clips" names clips of the AnimationLibrary and "clip" the one played on start:
///   {"type": "Animation", "fields": {"clips": ["Figure_Idle", "Figure_Wave"], "clip": "Figure_Idle"}}

#include <memory>
#include <string>
#include <vector>

#include "engine/animation/AnimationState.h"
#include "engine/animation/PoseBlender.h"
#include "engine/core/Component.h"

namespace engine {

class Animation final : public Component {
 public:
  /// Library clip names added as states when the component wakes (templates set these).
  std::vector<std::string> clips;
  /// The state played when the component starts, if `playAutomatically`.
  std::string clip;
  bool playAutomatically = true;

  /// Adds a state for `clip` under `name` (the clip's own name when empty); a state of that name is replaced.
  AnimationState& AddClip(std::shared_ptr<const AnimationClip> clip, std::string name = {});
  /// The state of that name, or null.
  AnimationState* GetState(std::string_view name);
  std::vector<AnimationState>& States() { return _states; }
  size_t GetClipCount() const { return _states.size(); }

  /// Plays the named state alone (others stop, their times kept); false when there is none.
  bool Play(std::string_view name);
  /// Plays the default `clip`.
  bool Play() { return Play(clip); }
  void Stop();
  bool IsPlaying(std::string_view name) const;
  bool IsPlaying() const;
  /// Poses the object from the enabled states at their current times, weighted by their weights.
  void Sample();

  void Awake() override;
  void Start() override;
  void Update() override;
  void Reflect(FieldVisitor& v) override;

 private:
  std::vector<AnimationState> _states;
  std::vector<LocalPose> _scratch;
  PoseBlender _blender;  // kept for its storage
};

}  // namespace engine
