/*
 * Start launches one coroutine that does the whole bake. It checks its inputs once, stops the
 * animator's own clock, and then takes the clips one after another: create the textures, pose the
 * object frame by frame, gather the vertices of all frames in one list, and hand that list to the
 * kernel. Play, the wait for the next frame and the capture have to stay in that order.
 */
#include "AnimatorTextureBaker.h"

#include <vector>

#include "engine/animation/AnimationBaking.h"
#include "engine/animation/Animator.h"
#include "engine/animation/SkinnedMeshRenderer.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/loop/Engine.h"

ENGINE_REGISTER_COMPONENT(AnimatorTextureBaker)

void AnimatorTextureBaker::Start() { StartRoutine(BakeRoutine()); }

engine::Routine AnimatorTextureBaker::BakeRoutine() {
  engine::GameObject& o = GetGameObject();
  auto* animator = o.GetComponent<engine::Animator>();
  auto* skin = o.GetComponentInChildren<engine::SkinnedMeshRenderer>();
  if (!animator || !animator->RuntimeAnimatorController() || !skin || !skin->SharedMesh() || !infoTexGen) {
    engine::Log::Error("AnimatorTextureBaker on '" + o.Name() +
                       "' needs an animator with a controller, a skinned mesh renderer with a mesh and infoTexGen");
    co_return;
  }
  const int vertexCount = static_cast<int>(skin->SharedMesh()->vertices.size());
  engine::GraphicsContext& graphics = GetEngine().Graphics();
  // Rounded up to a power of two, so 600 vertices give a width of 1024.
  const int width = engine::baking::NextPowerOfTwo(vertexCount);
  engine::MeshData bakeMesh;
  // At speed 0 the time set by Play does not run on while the routine waits.
  animator->speed = 0.0f;
  // A copy: the controller may not change while the routine waits, but the list is short.
  const auto clips = animator->RuntimeAnimatorController()->animationClips;
  for (const auto& clip : clips) {
    const int frames = engine::baking::FrameCount(clip->Length());
    if (frames == 0) {
      engine::Log::Error("AnimatorTextureBaker on '" + o.Name() + "': clip '" + clip->Name() +
                         "' is shorter than one 0.05 s frame and cannot be baked");
      continue;
    }
    const engine::baking::ClipTextures textures =
        engine::baking::CreateClipTextures(graphics, o.Name(), clip->Name(), width, frames, "tangentTex");
    animator->Play(clip->Name());
    co_await engine::NextFrame{};
    std::vector<VertInfo> infoList;
    infoList.reserve(static_cast<size_t>(frames) * static_cast<size_t>(vertexCount));
    for (int i = 0; i < frames; ++i) {
      // Dividing by the frame count leaves the clip's end out: 20 frames sample 0, 0.05 and so on
      // up to 0.95, never 1. Without the casts, integer division would give 0 every time.
      animator->Play(clip->Name(), 0, static_cast<float>(i) / static_cast<float>(frames));
      // Capturing before this wait would store the previous pose again.
      co_await engine::NextFrame{};
      skin->BakeMesh(bakeMesh);
      engine::baking::AppendPose(bakeMesh, infoList);
    }
    engine::baking::RunKernel(graphics, *infoTexGen, vertexCount, frames, infoList, textures);
    engine::baking::Keep(graphics, textures);
  }
  _done = true;
}

void AnimatorTextureBaker::Reflect(engine::FieldVisitor& v) { v.Field("playShader", playShader); }
