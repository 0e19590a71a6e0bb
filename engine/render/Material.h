#pragma once
/// A shader with property values. Files: {"type": "Material", "fields": {"shader": "Lit",
/// "color": [1, 1, 1], "mainTexture": {"asset": ...}, "floats": [{"name": "_DiscardFactor", "value": 0.35}]}}.
/// Renderers share a material until one asks for its own instance (Renderer::GetMaterial).

#include <memory>
#include <string>
#include <vector>

#include "engine/assets/Asset.h"
#include "engine/render/MaterialPropertyBlock.h"
#include "engine/render/Texture.h"

namespace engine {

class Material : public Asset {
 public:
  struct FloatEntry {
    std::string name;
    float value = 0.0f;
    void Reflect(FieldVisitor& v);
  };
  struct ColorEntry {
    std::string name;
    Color value;
    void Reflect(FieldVisitor& v);
  };

  std::string shader = "Lit";
  Color color = Color::White();
  AssetRef<Texture> mainTexture;
  std::vector<FloatEntry> floats;
  std::vector<ColorEntry> colors;
  /// When its meshes are drawn among the scene's: "Scene" (depth-tested with everything, the
  /// default), "OverGround" (right after the ground, which never hides them, and before everything
  /// that stands on it, which does: marks on the ground) or "OverScene" (last, over the whole scene,
  /// which never hides them; among themselves they are still depth-tested).
  std::string layer = "Scene";

  void Reflect(FieldVisitor& v) override;
  /// The shader must be one the renderer has: "Lit", "Unlit", "Crowd", "BlobShadow" or "Ground".
  /// "Ground" is lit flat ground with a pattern fixed in the world, from the material's floats:
  /// "_StripeWidth" (m) and "_StripeContrast" (mown bands across z), "_TuftContrast" (tufts or
  /// gravel in small cells, and broad patches), "_TileSize" (m; slabs in a running bond, 0: none).
  std::optional<FieldProblem> CheckFields() const override;
  static bool IsKnownShader(std::string_view name);
  static bool IsKnownLayer(std::string_view name);

  void SetFloat(int id, float value) { Properties().SetFloat(id, value); }
  void SetFloat(std::string_view name, float value);
  std::optional<float> GetFloat(int id) const { return Properties().GetFloat(id); }
  void SetColor(int id, const Color& value) { Properties().SetColor(id, value); }
  std::optional<Color> GetColor(int id) const { return Properties().GetColor(id); }
  void SetMainTexture(std::shared_ptr<Texture> texture) { mainTexture = AssetRef<Texture>(std::move(texture)); }
  Texture* MainTexture() const { return mainTexture.Get(); }

  /// Property values by id: the file's floats and colours, then whatever code set.
  MaterialPropertyBlock& Properties();
  const MaterialPropertyBlock& Properties() const { return const_cast<Material*>(this)->Properties(); }

  /// A copy, for a renderer that needs its own instance.
  std::shared_ptr<Material> Clone() const;

 private:
  MaterialPropertyBlock _properties;
  bool _propertiesBuilt = false;
};

}  // namespace engine
