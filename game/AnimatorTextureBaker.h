#pragma once
/// Bakes every clip of the object's animator controller into animation textures, in a routine over
/// several frames started before the baker's first frame: with the animator's speed at 0, the state
/// named like the clip is played at normalised time i / F, and one frame later (when the animator
/// has posed the object) the mesh is captured. Textures: "{object}.{clip}.posTex", ".normTex",
/// ".tangentTex", kept in the RenderTextureStore. A development tool.

#include <memory>
#include <string>

#include "engine/animation/AnimationBaking.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/routines/Routine.h"

namespace engine {
class ComputeShader;
}

class AnimatorTextureBaker final : public engine::Component {
 public:
  /// One vertex at one sampled time, the layout of the kernel's buffer "Info".
  using VertInfo = engine::baking::VertInfo;

  std::shared_ptr<engine::ComputeShader> infoTexGen;
  std::string playShader;  // kept for the crowd material's authors; no baker reads it

  /// Whether the routine has baked every clip.
  bool Done() const { return _done; }

  void Start() override;
  void Reflect(engine::FieldVisitor& v) override;

 private:
  engine::Routine BakeRoutine();
  bool _done = false;
};

static_assert(sizeof(AnimatorTextureBaker::VertInfo) == 36, "VertInfo is nine floats, back to back");
