/*
 * Builds the props, buildings, characters and humanoid animations in code and hands them to the
 * engine's libraries.
 */
#include "Visual/Art/GameArt.h"

#include <mutex>
#include <vector>

#include "Visual/Art/ArtMeshes.h"
#include "Visual/Art/Humanoid.h"
#include "engine/animation/AnimationLibrary.h"
#include "engine/render/MeshLibrary.h"

namespace Visual::Art {

void RegisterGameArt() {
  static std::once_flag once;
  // A thread arriving during the first call waits here until registration ends; if that throws,
  // the next call starts over.
  std::call_once(once, [] {
    std::vector<engine::MeshData> meshes;
    AddPropMeshes(meshes);
    AddBuildingMeshes(meshes);
    AddCharacterMeshes(meshes);
    for (engine::MeshData& mesh : meshes) engine::MeshLibrary::Register(std::move(mesh));

    engine::AnimationLibrary::RegisterClip("Humanoid_Idle", humanoid::IdleClip());
    engine::AnimationLibrary::RegisterClip("Humanoid_Walk", humanoid::WalkClip());
    engine::AnimationLibrary::RegisterClip("Humanoid_Cheer", humanoid::CheerClip());
    // Its clips are the very objects registered above, since each clip function returns one static
    // instance.
    engine::AnimationLibrary::RegisterController("Humanoid", humanoid::HumanoidController());
  });
}

}  // namespace Visual::Art
