#pragma once
/// Movement constants of the leader and the crowd, and the ordered list of level templates.
/// Every value is zero or empty until the settings file sets it. A level's file is read when the
/// level is first played (LoadLevel), not with the settings.

#include <optional>
#include <vector>

#include "Source/Configuration/CharacterTypes.h"
#include "engine/assets/Asset.h"
#include "engine/assets/LazyTemplateRef.h"
#include "engine/assets/LoadError.h"
#include "engine/assets/Template.h"

namespace Source {
class Level;
}

namespace Source::Configuration {

class GameSettings final : public engine::Asset {
 public:
  engine::AssetRef<CharacterTypes> characterTypes;
  float playerSpeed = 0.0f;
  float enemySpeed = 0.0f;
  float playerRadius = 0.0f;
  float enemyRadius = 0.0f;
  float maxFollowDistance = 0.0f;
  std::vector<engine::LazyTemplateRef<Source::Level>> levelsList;

  void Reflect(engine::FieldVisitor& v) override;
  /// Every level loaded so far fits the objects a level may make, counted with this trade table.
  std::optional<FieldProblem> CheckFields() const override;
  /// Level `index` of the list, read on first use and checked to fit the objects a level may make.
  /// The error names the level's file and what is wrong, or the list entry whose level is too big.
  engine::Result<const engine::Template*> LoadLevel(size_t index) const;
};

}  // namespace Source::Configuration
