#pragma once
/// A character's clips baked for the crowd shader: the position and normal of every vertex at every
/// baked frame, as half floats, the clips one after another in rows (row = first row of the clip +
/// frame, column = vertex). Kept in files under the assets ("baked/<mesh>.anim") and registered by
/// mesh name in the engine's BakedAnimationLibrary, where the renderer finds the crowd meshes' animations.
///
/// File: the line "TRADESFOLK-ANIM 1", one line of JSON with the mesh, width, vertex count, source
/// and the clips (name, length, frames, first row), then the position texels and the normal texels, each
/// width × rows × 4 little-endian 16-bit floats.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct BakedClip {
  std::string name;
  float length = 0.0f;
  int frames = 0;
  int firstRow = 0;
};

struct BakedAnimation {
  std::string mesh;
  int width = 0;  // texels a row: the vertex count rounded up to a power of two
  int vertexCount = 0;
  int rows = 0;  // frames of all clips
  /// What it was baked from (a hash of the mesh and clips, in hex), to tell when it is out of date.
  std::string source;
  std::vector<BakedClip> clips;
  std::vector<uint16_t> positions;  // width × rows × (x, y, z, 1)
  std::vector<uint16_t> normals;

  const BakedClip* FindClip(std::string_view name) const;
  /// Appends a clip of `frames` rows, whose texels the caller writes (see RowTexels).
  BakedClip& AddClip(std::string name, float length, int frames);
  /// The four halves of texel (vertex, row) in `texels` (positions or normals).
  uint16_t* Texel(std::vector<uint16_t>& texels, int vertex, int row) {
    return texels.data() + (static_cast<size_t>(row) * static_cast<size_t>(width) + static_cast<size_t>(vertex)) * 4;
  }

  /// Writes the file; false with the reason in `error`.
  bool Save(const std::filesystem::path& path, std::string& error) const;
  /// Reads a file; null with the reason (naming the file) in `error`.
  static std::shared_ptr<BakedAnimation> Load(const std::filesystem::path& path, std::string& error);
};

/// The baked animations by mesh name, for the renderer; one an engine (GraphicsContext). Safe from
/// any thread.
class BakedAnimationLibrary {
 public:
  /// Registers (or replaces) the animation of its mesh.
  void Register(std::shared_ptr<const BakedAnimation> animation);
  /// The animation of that mesh, or null.
  std::shared_ptr<const BakedAnimation> Find(std::string_view mesh) const;
  size_t Count() const;
  void Clear();

 private:
  mutable std::mutex _mutex;
  std::vector<std::shared_ptr<const BakedAnimation>> _animations;
};

}  // namespace engine
