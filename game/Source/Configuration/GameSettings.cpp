/*
 * Hands each setting to the field visitor under a string name that is independent of the C++
 * member, so renaming a member alone does not change the name the visitor sees.
 */
#include "Source/Configuration/GameSettings.h"

#include "Source/Level.h"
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

}  // namespace Source::Configuration
