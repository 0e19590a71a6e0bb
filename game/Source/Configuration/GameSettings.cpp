#include "Source/Configuration/GameSettings.h"

#include "Source/Level.h"
#include "Source/LevelFootprint.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/FieldVisitor.h"

namespace Source::Configuration {

ENGINE_REGISTER_ASSET_AS(GameSettings, "GameSettings")

void GameSettings::Reflect(engine::FieldVisitor& v) {
  v.Field("characterTypes", characterTypes);
  v.Field("playerSpeed", playerSpeed);
  v.Field("enemySpeed", enemySpeed);
  v.Field("playerRadius", playerRadius);
  v.Field("enemyRadius", enemyRadius);
  v.Field("maxFollowDistance", maxFollowDistance);
  v.Field("levelsList", levelsList);
}

std::optional<engine::Asset::FieldProblem> GameSettings::CheckFields() const {
  for (size_t i = 0; i < levelsList.size(); ++i) {
    if (!levelsList[i]) continue;
    if (auto problem = LevelFootprint(*levelsList[i].Get(), characterTypes.Get()).Problem()) {
      return FieldProblem{"levelsList[" + std::to_string(i) + "]", *problem};
    }
  }
  return std::nullopt;
}

}  // namespace Source::Configuration
