/*
 * Poses an object with each clip at evenly spaced times and turns the captured meshes into
 * textures through a compute shader. Reset gathers the clips from the object's components, and
 * Bake goes through them one at a time: sample, capture, append, then one kernel run per clip. The
 * caller has to supply infoTexGen before Bake, which logs an error and returns without it.
 */
#include "AnimationClipTextureBaker.h"

#include "engine/animation/Animation.h"
#include "engine/animation/AnimationBaking.h"
#include "engine/animation/Animator.h"
#include "engine/animation/SkinnedMeshRenderer.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/loop/Engine.h"

ENGINE_REGISTER_COMPONENT(AnimationClipTextureBaker)

AnimationClipTextureBaker& AnimationClipTextureBaker::AddInEditor(engine::GameObject& object) {
  auto& baker = object.AddComponent<AnimationClipTextureBaker>();
  // The list is a snapshot taken now; clips given to the object afterwards need another Reset.
  baker.Reset();
  return baker;
}

void AnimationClipTextureBaker::Reset() {
  engine::GameObject& o = GetGameObject();
  // This component wins even when it has no states: the list is then empty and the animator isn't
  // consulted.
  if (auto* animation = o.GetComponent<engine::Animation>()) {
    clips.clear();
    for (const engine::AnimationState& state : animation->States()) clips.push_back(state.ClipPointer());
    return;
  }
  if (auto* animator = o.GetComponent<engine::Animator>()) {
    if (const engine::AnimatorController* controller = animator->RuntimeAnimatorController()) {
      clips = controller->animationClips;
    } else {
      clips.clear();
    }
  }
}

void AnimationClipTextureBaker::Bake() {
  engine::GameObject& o = GetGameObject();
  auto* skin = o.GetComponentInChildren<engine::SkinnedMeshRenderer>();
  if (!skin || !skin->SharedMesh()) {
    engine::Log::Error("AnimationClipTextureBaker on '" + o.Name() + "': no skinned mesh renderer with a mesh to bake");
    return;
  }
  if (!infoTexGen) {
    engine::Log::Error("AnimationClipTextureBaker on '" + o.Name() + "': no infoTexGen compute shader");
    return;
  }
  const int vertexCount = static_cast<int>(skin->SharedMesh()->vertices.size());
  engine::GraphicsContext& graphics = GetEngine().Graphics();
  // Depends on the mesh alone, so all clips share one width.
  const int width = engine::baking::NextPowerOfTwo(vertexCount);
  engine::MeshData bakeMesh;
  for (const auto& clip : clips) {
    if (!clip) continue;
    const int frames = engine::baking::FrameCount(clip->Length());
    // Checked before the textures are made and before the sampling step divides by the frame
    // count.
    if (frames == 0) {
      engine::Log::Error("AnimationClipTextureBaker on '" + o.Name() + "': clip '" + clip->Name() +
                         "' is shorter than one 0.05 s frame and cannot be baked");
      continue;
    }
    const engine::baking::ClipTextures textures =
        engine::baking::CreateClipTextures(graphics, o.Name(), clip->Name(), width, frames, "tanTex");
    std::vector<VertInfo> infoList;
    // Both factors are widened before multiplying, so a long clip on a dense mesh can't overflow
    // int.
    infoList.reserve(static_cast<size_t>(frames) * static_cast<size_t>(vertexCount));
    for (int i = 0; i < frames; ++i) {
      // Times start at 0 and stop one step short of the end: a length of 1 in 20 frames gives 0,
      // 0.05 and so on to 0.95.
      clip->SampleAnimation(o, (clip->Length() / static_cast<float>(frames)) * static_cast<float>(i));
      // The same mesh is reused for each frame, so its pose has to be appended before the next
      // capture.
      skin->BakeMesh(bakeMesh);
      engine::baking::AppendPose(bakeMesh, infoList);
      if (onFrameBaked) onFrameBaked(*clip, i + 1, frames);
    }
    // Runs once the list holds the poses of all the clip's frames.
    engine::baking::RunKernel(graphics, *infoTexGen, vertexCount, frames, infoList, textures);
    engine::baking::Keep(graphics, textures);
  }
}

// The clips and infoTexGen aren't reflected, so code has to set them.
void AnimationClipTextureBaker::Reflect(engine::FieldVisitor& v) { v.Field("playShader", playShader); }
