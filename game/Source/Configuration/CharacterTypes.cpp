/*
 * Exposes the trade table to the field visitor and looks up a trade's entry by scanning in order.
 */
#include "Source/Configuration/CharacterTypes.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/FieldVisitor.h"

namespace Source::Configuration {

ENGINE_REGISTER_ASSET_AS(CharacterTypes, "CharacterTypes")

void CharacterType::Reflect(engine::FieldVisitor& v) {
  v.Field("Type", Type);
  v.Field("CharacterTemplate", CharacterTemplate);
  v.Field("EffectsColor", EffectsColor);
}

const CharacterType* CharacterTypes::Find(Source::Enums::EWorkerTypes type) const {
  // The result points into Types, so adding or removing entries can leave it dangling.
  for (const CharacterType& t : Types) {
    if (t.Type == type) return &t;
  }
  return nullptr;
}

void CharacterTypes::Reflect(engine::FieldVisitor& v) { v.Field("Types", Types); }

}  // namespace Source::Configuration
