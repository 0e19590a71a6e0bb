/*
 * Loads a material's fields, checks them, and turns its named floats and colours into a block
 * keyed by property id. Reflect only marks that block stale; the first Properties() call
 * afterwards fills it, and the setters and getters by id go through that call. Clone copies both
 * the fields and the filled block.
 */
#include "engine/render/Material.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/FieldVisitor.h"
#include "engine/render/ShaderProperty.h"

namespace engine {

ENGINE_REGISTER_ASSET(Material)

void Material::FloatEntry::Reflect(FieldVisitor& v) {
  v.Field("name", name);
  v.Field("value", value);
}

void Material::ColorEntry::Reflect(FieldVisitor& v) {
  v.Field("name", name);
  v.Field("value", value);
}

void Material::Reflect(FieldVisitor& v) {
  v.Field("shader", shader);
  v.Field("color", color);
  v.Field("mainTexture", mainTexture);
  v.Field("floats", floats);
  v.Field("colors", colors);
  v.Field("layer", layer);
  // Visiting may have changed floats or colors, so the next Properties() call must write them into
  // the block again.
  _propertiesBuilt = false;
}

bool Material::IsKnownShader(std::string_view name) {
  return name == "Lit" || name == "Unlit" || name == "Crowd" || name == "BlobShadow" || name == "Ground";
}

bool Material::IsKnownLayer(std::string_view name) {
  return name == "Scene" || name == "OverGround" || name == "OverScene";
}

// Stops at the first problem: with both names wrong, only the shader is reported.
std::optional<Asset::FieldProblem> Material::CheckFields() const {
  if (!IsKnownShader(shader)) {
    return FieldProblem{
        "shader",
        "expected one of \"Lit\", \"Unlit\", \"Crowd\", \"BlobShadow\", \"Ground\", found \"" + shader + "\""};
  }
  if (!IsKnownLayer(layer)) {
    return FieldProblem{"layer", "expected one of \"Scene\", \"OverGround\", \"OverScene\", found \"" + layer + "\""};
  }
  return std::nullopt;
}

MaterialPropertyBlock& Material::Properties() {
  // Setters pass through here first, so file values go in before theirs and cannot overwrite them
  // later.
  if (!_propertiesBuilt) {
    _propertiesBuilt = true;
    for (auto& f : floats) _properties.SetFloat(ShaderProperty::PropertyToID(f.name), f.value);
    for (auto& c : colors) _properties.SetColor(ShaderProperty::PropertyToID(c.name), c.value);
  }
  return _properties;
}

void Material::SetFloat(std::string_view name, float value) { SetFloat(ShaderProperty::PropertyToID(name), value); }

std::shared_ptr<Material> Material::Clone() const {
  auto copy = std::make_shared<Material>();
  copy->SetPath(Path());
  copy->shader = shader;
  copy->color = color;
  copy->mainTexture = mainTexture;
  copy->floats = floats;
  copy->colors = colors;
  copy->layer = layer;
  copy->_properties = Properties();
  // Without this, the copy's first Properties() call would write the file's values over those set
  // by code.
  copy->_propertiesBuilt = true;
  return copy;
}

}  // namespace engine
