#pragma once
/// Bakes clips into animation textures by sampling each clip directly onto its object: the first
/// skinned mesh renderer on the object or its children is posed at F evenly spaced times, its
/// baked mesh captured each time, and the kernel "CSMain" writes every vertex's position, normal
/// and tangent at every time into "{object}.{clip}.posTex", ".normTex" and ".tanTex" (kept in the
/// engine's RenderTextureStore). A development tool: the game never runs it; tradesfolk-bake does.
///
///   auto& baker = AnimationClipTextureBaker::AddInEditor(character);  // fills `clips`
///   baker.infoTexGen = engine::baking::InfoTexGen(engine.Graphics());
///   baker.Bake();

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/animation/AnimationBaking.h"
#include "engine/animation/AnimationClip.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {
class ComputeShader;
class GameObject;
}  // namespace engine

class AnimationClipTextureBaker final : public engine::Component {
 public:
  /// One vertex at one sampled time, the layout of the kernel's buffer "Info".
  using VertInfo = engine::baking::VertInfo;

  std::shared_ptr<engine::ComputeShader> infoTexGen;
  std::string playShader;  // kept for the crowd material's authors; no baker reads it
  std::vector<std::shared_ptr<const engine::AnimationClip>> clips;
  /// Told after each sampled frame: the clip, frames done, frames of the clip (for a tool's progress bar).
  std::function<void(const engine::AnimationClip& clip, int done, int frames)> onFrameBaked;

  /// Adds the baker as the editor does: with `clips` filled from the object's animation component
  /// or animator (Reset).
  static AnimationClipTextureBaker& AddInEditor(engine::GameObject& object);
  /// What the editor runs on add and reset: `clips` becomes the clips of the legacy animation
  /// component's states (in their order) if the object has one, else its animator controller's
  /// clip list if it has an animator; otherwise it is left as it is.
  void Reset();
  /// Bakes every clip in `clips`, in order, within this call. Missing inputs are logged.
  void Bake();

  void Reflect(engine::FieldVisitor& v) override;
};

static_assert(sizeof(AnimationClipTextureBaker::VertInfo) == 36, "VertInfo is nine floats, back to back");
