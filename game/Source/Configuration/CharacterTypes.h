#pragma once
/// The trade table: for each trade, the character template and the colour of its effects.

#include <vector>

#include "Source/Enums/EWorkerTypes.h"
#include "engine/assets/Asset.h"
#include "engine/assets/Template.h"
#include "engine/core/Color.h"
#include "engine/core/GameObject.h"

namespace Source::Configuration {

struct CharacterType {
  Source::Enums::EWorkerTypes Type = Source::Enums::EWorkerTypes::NONE;
  engine::TemplateRef<engine::GameObject> CharacterTemplate;
  engine::Color EffectsColor = engine::Color::White();
  void Reflect(engine::FieldVisitor& v);
};

class CharacterTypes final : public engine::Asset {
 public:
  std::vector<CharacterType> Types;
  /// The first entry for `type`, or null.
  const CharacterType* Find(Source::Enums::EWorkerTypes type) const;
  void Reflect(engine::FieldVisitor& v) override;
};

}  // namespace Source::Configuration
