/*
 * Binds the settings to their file fields and holds levels to one size rule, LevelFootprint's, at
 * two moments: CheckFields tests those already in memory, LoadLevel the one it is about to hand
 * out.
 */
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
    // Skipped, not loaded: reading here would pull in every level's file along with the settings.
    if (!levelsList[i].Get()) continue;
    if (auto problem = LevelFootprint(*levelsList[i].Get(), characterTypes.Get()).Problem()) {
      return FieldProblem{"levelsList[" + std::to_string(i) + "]", *problem};
    }
  }
  return std::nullopt;
}

engine::Result<const engine::Template*> GameSettings::LoadLevel(size_t index) const {
  const std::string entry = "$.fields.levelsList[" + std::to_string(index) + "]";
  // The range test must come first, since it guards the indexing after it. With three levels,
  // index 3 fails here and the error names levelsList[3].
  if (index >= levelsList.size() || !levelsList[index]) {
    return engine::LoadError{Path(), entry, "no level here (the list holds " + std::to_string(levelsList.size()) + ")"};
  }
  auto level = levelsList[index].Load();
  if (!level) return level.Error();
  // Runs on every call, so a level that does not fit is never returned.
  if (auto problem = LevelFootprint(*level.Value(), characterTypes.Get()).Problem()) {
    return engine::LoadError{Path(), entry, *problem};
  }
  return level.Value();
}

}  // namespace Source::Configuration
