#pragma once
/// The game's art in the engine's libraries: the props, building stages and characters in
/// MeshLibrary, the humanoid's clips ("Humanoid_Idle", "Humanoid_Walk", "Humanoid_Cheer") and its
/// controller ("Humanoid") in AnimationLibrary. Every program that loads the game's templates calls
/// it at start, before the first template loads; calls after the first do nothing.

namespace Visual::Art {

void RegisterGameArt();

}  // namespace Visual::Art
