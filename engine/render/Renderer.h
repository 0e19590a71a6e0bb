#pragma once
/// Something drawn: a mesh renderer, a sprite, a skinned character. Whether it is drawn is the
/// component's enabled flag. It shares its material with others until GetMaterial gives it its
/// own instance; per-renderer values can also go through a property block, which keeps the
/// material shared.

#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/render/Material.h"
#include "engine/render/MaterialPropertyBlock.h"

namespace engine {

class Renderer : public Component {
 public:
  AssetRef<Material> sharedMaterial;

  /// This renderer's own material instance, copied from the shared one on first use.
  Material& GetMaterial();
  bool HasMaterialInstance() const { return _instance != nullptr; }
  /// The material drawn: the instance if there is one, else the shared material (may be null).
  const Material* ActiveMaterial() const;

  void SetPropertyBlock(const MaterialPropertyBlock& block);
  /// The renderer's block, to change in place: the same as getting it, changing the copy and
  /// setting it back (it counts as one write), without copying the block twice.
  MaterialPropertyBlock& EditPropertyBlock() {
    ++_blockWrites;
    return _block;
  }
  /// Copies the renderer's current block into `block` (clearing what `block` held).
  void GetPropertyBlock(MaterialPropertyBlock& block) const { block = _block; }
  const MaterialPropertyBlock& PropertyBlock() const { return _block; }
  /// How many times a block was written, for checking that writes happen only when needed.
  int PropertyBlockWrites() const { return _blockWrites; }

  void Reflect(FieldVisitor& v) override;

 private:
  std::shared_ptr<Material> _instance;
  MaterialPropertyBlock _block;
  int _blockWrites = 0;
};

/// A procedural mesh ("Cube", "Cylinder", "Quad", "Plane", "Sphere", "Roof", ...), and optionally a
/// lighter one drawn instead once the mesh spans less than `lowDetailBelow` of the view's height
/// (see LevelOfDetail; 0: never).
class MeshRenderer final : public Renderer {
 public:
  std::string mesh = "Cube";
  std::string lowDetailMesh;
  float lowDetailBelow = 0.0f;
  void Reflect(FieldVisitor& v) override;
};

/// A flat sprite facing the camera, with its own colour.
class SpriteRenderer final : public Renderer {
 public:
  AssetRef<Sprite> sprite;
  Color color = Color::White();
  void Reflect(FieldVisitor& v) override;
};

}  // namespace engine
