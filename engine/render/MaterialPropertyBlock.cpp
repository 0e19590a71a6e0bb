#include "engine/render/MaterialPropertyBlock.h"

#include "engine/render/ShaderProperty.h"

namespace engine {

void MaterialPropertyBlock::SetFloat(std::string_view name, float value) {
  SetFloat(ShaderProperty::PropertyToID(name), value);
}

void MaterialPropertyBlock::SetColor(std::string_view name, const Color& value) {
  SetColor(ShaderProperty::PropertyToID(name), value);
}

std::optional<float> MaterialPropertyBlock::GetFloat(int id) const {
  const PropertyValue* v = Find(id);
  if (!v || !std::holds_alternative<float>(*v)) return std::nullopt;
  return std::get<float>(*v);
}

std::optional<Color> MaterialPropertyBlock::GetColor(int id) const {
  const PropertyValue* v = Find(id);
  if (!v || !std::holds_alternative<Color>(*v)) return std::nullopt;
  return std::get<Color>(*v);
}

std::optional<Vec4> MaterialPropertyBlock::GetVector(int id) const {
  const PropertyValue* v = Find(id);
  if (!v || !std::holds_alternative<Vec4>(*v)) return std::nullopt;
  return std::get<Vec4>(*v);
}

}  // namespace engine
