/*
 * Bakes the states of an object's animation component into textures when the component starts. For
 * each state it plays the state, steps its time by hand, captures the skinned mesh at each step
 * and hands the collected poses to a compute shader. Unlike AnimationClipTextureBaker, it drives
 * the animation component instead of sampling clips directly, so infoTexGen must be set before
 * Start runs.
 */
#include "AnimationTextureBaker.h"

#include <vector>

#include "engine/animation/Animation.h"
#include "engine/animation/AnimationBaking.h"
#include "engine/animation/SkinnedMeshRenderer.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/loop/Engine.h"

ENGINE_REGISTER_COMPONENT(AnimationTextureBaker)

void AnimationTextureBaker::Start() {
  engine::GameObject& o = GetGameObject();
  auto* animation = o.GetComponent<engine::Animation>();
  auto* skin = o.GetComponentInChildren<engine::SkinnedMeshRenderer>();
  // Any one of these missing ends the whole bake, and _baked is not set.
  if (!animation || !skin || !skin->SharedMesh() || !infoTexGen) {
    engine::Log::Error("AnimationTextureBaker on '" + o.Name() +
                       "' needs an animation component, a skinned mesh renderer with a mesh and infoTexGen");
    return;
  }
  const int vertexCount = static_cast<int>(skin->SharedMesh()->vertices.size());
  engine::GraphicsContext& graphics = GetEngine().Graphics();
  const int width = engine::baking::NextPowerOfTwo(vertexCount);
  engine::MeshData bakeMesh;
  // Taken by reference because the loop writes the state's time, which Sample has to see.
  for (engine::AnimationState& state : animation->States()) {
    const int frames = engine::baking::FrameCount(state.Length());
    if (frames == 0) {
      engine::Log::Error("AnimationTextureBaker on '" + o.Name() + "': state '" + state.Name() +
                         "' is shorter than one 0.05 s frame and cannot be baked");
      continue;
    }
    // Sample is given neither a state nor a time, so the state is started here and its time set
    // before each call.
    animation->Play(state.Name());
    const engine::baking::ClipTextures textures =
        engine::baking::CreateClipTextures(graphics, o.Name(), state.Name(), width, frames, "tangentTex");
    std::vector<VertInfo> infoList;
    infoList.reserve(static_cast<size_t>(frames) * static_cast<size_t>(vertexCount));
    const float step = state.Length() / static_cast<float>(frames);
    // Time is built up by adding the step: length 2 in 40 frames goes 0, 0.05 up to about 1.95, so
    // the end itself isn't sampled.
    float time = 0.0f;
    for (int i = 0; i < frames; ++i) {
      state.time = time;
      animation->Sample();
      skin->BakeMesh(bakeMesh);
      engine::baking::AppendPose(bakeMesh, infoList);
      time += step;
    }
    engine::baking::RunKernel(graphics, *infoTexGen, vertexCount, frames, infoList, textures);
    engine::baking::Keep(graphics, textures);
  }
  // Reached even if some states were too short and skipped, so it marks a finished pass, not that
  // each state has textures.
  _baked = true;
}

void AnimationTextureBaker::Reflect(engine::FieldVisitor& v) { v.Field("playShader", playShader); }
