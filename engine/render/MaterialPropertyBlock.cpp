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
  auto it = _values.find(id);
  if (it == _values.end() || !std::holds_alternative<float>(it->second)) return std::nullopt;
  return std::get<float>(it->second);
}

std::optional<Color> MaterialPropertyBlock::GetColor(int id) const {
  auto it = _values.find(id);
  if (it == _values.end() || !std::holds_alternative<Color>(it->second)) return std::nullopt;
  return std::get<Color>(it->second);
}

std::optional<Vec4> MaterialPropertyBlock::GetVector(int id) const {
  auto it = _values.find(id);
  if (it == _values.end() || !std::holds_alternative<Vec4>(it->second)) return std::nullopt;
  return std::get<Vec4>(it->second);
}

}  // namespace engine
