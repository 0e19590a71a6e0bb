#pragma once
/// The shipped crowd characters' baked animations: which characters there are, where their files
/// live ("baked/<mesh>.anim" under the assets), how one is baked (the clip baker on a skinned copy
/// of the character, clips Idle, Walk and Cheer), and the start-up step that loads every file,
/// baking again any that is missing or older than its character's template, and registers them
/// for the crowd shader.

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/BakedAnimation.h"

namespace engine {
class GraphicsContext;
class GraphicsDevice;
}  // namespace engine

class CharacterAnimationFiles {
 public:
  struct Character {
    std::string mesh;               // its mesh in the MeshLibrary
    std::string characterTemplate;  // its template, relative to the assets folder
  };
  /// Called after each sampled frame of a clip: the clip's name, frames done, frames of the clip.
  using Progress = std::function<void(const std::string& clip, int done, int frames)>;

  /// The four trades' workers, and each one's low-detail mesh for the distance.
  static const std::vector<Character>& Shipped();
  static std::filesystem::path BakedFile(const std::filesystem::path& assets, const std::string& mesh);

  /// A hash of what a character's bake is made from (its mesh and the clips), in hex: a file made
  /// from anything else is out of date.
  static std::string SourceOf(const std::string& mesh);
  /// Bakes a character's clips into one animation (positions and normals), in an engine of its own
  /// whose kernels run on `device` (null: the CPU); the bakery's textures go with it. Null, with the
  /// reason in `error`, when the mesh is unknown or not skinned.
  static std::shared_ptr<engine::BakedAnimation> Bake(const std::string& mesh, std::string& error,
                                                      const Progress& progress = {},
                                                      engine::GraphicsDevice* device = nullptr);

  /// What start-up did: the line it logs, and whether every character ended up registered.
  struct Prepared {
    std::string summary;
    bool complete = true;
    int baked = 0;
  };
  /// Loads every shipped character's file, bakes and saves those missing, older than their template
  /// or made from another mesh or other clips (an older build) on the graphics' device, registers
  /// them all in the graphics' BakedAnimationLibrary, and logs one line when it had to bake.
  static Prepared Prepare(engine::GraphicsContext& graphics, const std::filesystem::path& assets);
};
