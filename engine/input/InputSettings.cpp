/*
 * Loads, describes and checks the input settings asset. Reflect ties each JSON field name to its
 * member, and CheckFields reports the first value out of range under that same name. The ranges it
 * enforces are what the joystick and gamepad dead zone divisions rely on.
 */
#include "engine/input/InputSettings.h"

#include <algorithm>
#include <filesystem>
#include <utility>

#include <fmt/format.h>

#include "engine/assets/AssetDatabase.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/FieldVisitor.h"

namespace engine {

ENGINE_REGISTER_ASSET(InputSettings)

Result<std::shared_ptr<const InputSettings>> InputSettings::LoadIfPresent(AssetDatabase& assets,
                                                                          const std::string& path) {
  // With an error code, exists does not throw; a failed lookup returns false and so counts as no
  // file.
  std::error_code ec;
  if (!std::filesystem::exists(assets.Root() / path, ec)) return std::shared_ptr<const InputSettings>();
  auto loaded = assets.LoadAsset<InputSettings>(path);
  if (!loaded) return loaded.Error();
  return std::shared_ptr<const InputSettings>(loaded.Value());
}

float InputSettings::JoystickRadiusPixels(int screenWidth, int screenHeight) const {
  // On a 1920 by 1080 screen, 0.12 gives 0.12 * 1080 = 129.6 pixels, the same in portrait.
  return joystickRadius * static_cast<float>(std::min(screenWidth, screenHeight));
}

void InputSettings::Reflect(FieldVisitor& v) {
  v.Field("joystickRadius", joystickRadius);
  v.Field("joystickDeadZone", joystickDeadZone);
  v.Field("gamepadDeadZone", gamepadDeadZone);
  v.Field("keyboardEnabled", keyboardEnabled);
  v.Field("gamepadEnabled", gamepadEnabled);
  v.Field("touchJoystickEnabled", touchJoystickEnabled);
}

std::optional<Asset::FieldProblem> InputSettings::CheckFields() const {
  // A zero radius would divide by zero; a dead zone of 1 or more leaves no travel to rescale over.
  if (!(joystickRadius > 0.0f && joystickRadius <= 1.0f)) {
    return FieldProblem{
        "joystickRadius",
        fmt::format("expected a fraction in (0, 1] of the screen's shorter side, found {}", joystickRadius)};
  }
  const std::pair<const char*, float> deadZones[] = {{"joystickDeadZone", joystickDeadZone},
                                                     {"gamepadDeadZone", gamepadDeadZone}};
  for (auto [name, value] : deadZones) {
    // Written as a negated range test so that NaN, which fails every comparison, is rejected too.
    if (!(value >= 0.0f && value < 1.0f)) {
      return FieldProblem{name, fmt::format("expected a fraction in [0, 1), found {}", value)};
    }
  }
  return std::nullopt;
}

}  // namespace engine
