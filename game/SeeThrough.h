#pragma once
/// Lets the player see the leader through this object (a building stage, the finish car): its mesh
/// renderers fade to a screen-door see-through look while the leader stands inside the object's
/// footprint or the object stands between the main camera and the leader, and come back when
/// neither holds. So walking into a building reads as going in, and a roof never hides the leader.
/// The fade leaves the building's reveal alone: it goes through the renderers' property blocks as
/// "_DitherFade", and only what the reveal shows counts as covering. Nothing fades while the leader
/// is on a scripted walk (into the finish car): the view is on the car then.

#include <optional>
#include <vector>

#include "Box.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace engine {
class MeshRenderer;
}

class SeeThrough final : public engine::Component {
 public:
  /// Heights above the leader's feet of the points that must stay in sight: its chest and the
  /// top of its raised sign.
  static constexpr float kChestHeight = 0.9f;
  static constexpr float kTopHeight = 2.4f;

  /// The fraction of the pixels left out when fully faded (1 would hide the object).
  float fadedAmount = 0.7f;
  /// Seconds a whole fade in or out takes.
  float fadeSeconds = 0.25f;

  /// How far the fade has gone, 0 (solid) to 1 (faded).
  float _fade = 0.0f;
  std::vector<engine::Ref<engine::MeshRenderer>> _renderers;

  /// Whether `box` hides a leader standing at `leader` from a camera at `camera`: the leader is
  /// inside the box's footprint on the ground, or the box crosses the line from the camera to the
  /// leader's chest or to the top of its sign.
  static bool Covers(const Box& box, const engine::Vec3& camera, const engine::Vec3& leader);
  /// The world box of what the renderers show now: their meshes' bounds, cut at the reveal.
  std::optional<Box> VisibleBounds() const;

  void Start() override;
  void LateUpdate() override;
  void OnDisable() override;
  void Reflect(engine::FieldVisitor& v) override;

 private:
  void WriteFade();
  float _written = -1.0f;
};
