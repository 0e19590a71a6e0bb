#pragma once
/// Movement constants of the leader and the crowd, and the ordered list of level templates.
/// Every value is zero or empty until the settings file sets it.

#include <optional>
#include <vector>

#include "Source/Configuration/CharacterTypes.h"
#include "engine/assets/Asset.h"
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
  std::vector<engine::TemplateRef<Source::Level>> levelsList;

  void Reflect(engine::FieldVisitor& v) override;
  /// Every level fits the objects a level may make, counted with this trade table.
  std::optional<FieldProblem> CheckFields() const override;
};

}  // namespace Source::Configuration
