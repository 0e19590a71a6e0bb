#pragma once
/// Bakes every state of the object's legacy animation component into animation textures before
/// the baker's first frame, within that one step: each state is played, its time stepped by
/// length / F and the object sampled at every step. Textures: "{object}.{state}.posTex",
/// ".normTex", ".tangentTex", kept in the RenderTextureStore. A development tool.

#include <memory>
#include <string>

#include "engine/animation/AnimationBaking.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {
class ComputeShader;
}

class AnimationTextureBaker final : public engine::Component {
 public:
  /// One vertex at one sampled time, the layout of the kernel's buffer "Info".
  using VertInfo = engine::baking::VertInfo;

  std::shared_ptr<engine::ComputeShader> infoTexGen;
  std::string playShader;  // kept for the crowd material's authors; no baker reads it

  /// Whether Start has baked.
  bool Baked() const { return _baked; }

  void Start() override;
  void Reflect(engine::FieldVisitor& v) override;

 private:
  bool _baked = false;
};

static_assert(sizeof(AnimationTextureBaker::VertInfo) == 36, "VertInfo is nine floats, back to back");
