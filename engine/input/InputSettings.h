#pragma once
/// How the player's input behaves: the on-screen joystick's size and dead zone, the game
/// controller's dead zone, and which devices may move the player's character. A configuration asset
/// (assets/settings/input.json):
///
///   {"type": "InputSettings", "fields": {"joystickRadius": 0.12, "joystickDeadZone": 0.1,
///    "gamepadDeadZone": 0.2, "keyboardEnabled": true, "gamepadEnabled": true, "touchJoystickEnabled": true}}
///
/// Sizes are fractions, so the joystick feels the same on every screen: the radius is a fraction
/// of the screen's shorter side, the dead zones fractions of the full deflection.

#include <memory>
#include <string>

#include "engine/assets/Asset.h"
#include "engine/assets/LoadError.h"

namespace engine {

class AssetDatabase;

class InputSettings final : public Asset {
 public:
  static constexpr const char* kDefaultPath = "settings/input.json";

  /// The settings file if the assets have one (null when they do not: the input system then uses
  /// the defaults); an error when the file is there but bad. For the app at start-up:
  ///   auto input = InputSettings::LoadIfPresent(engine.Assets());
  ///   if (!input) fail with input.Error().ToString();
  ///   engine.Input().SetSettings(input.Value());
  static Result<std::shared_ptr<const InputSettings>> LoadIfPresent(AssetDatabase& assets,
                                                                    const std::string& path = kDefaultPath);

  /// The joystick's radius as a fraction of the screen's shorter side (0.12 of a 540-pixel-wide
  /// phone screen is about 65 pixels).
  float joystickRadius = 0.12f;
  /// The joystick's dead zone, a fraction of its radius: a knob this close to the centre means no move.
  float joystickDeadZone = 0.1f;
  /// The game controller stick's radial dead zone, a fraction of full deflection.
  float gamepadDeadZone = 0.2f;
  bool keyboardEnabled = true;
  bool gamepadEnabled = true;
  bool touchJoystickEnabled = true;
  /// Where on the screen a touch may start the joystick, as fractions of its width from the left
  /// edge: the whole width by default, one half for a player who steers with one thumb.
  float joystickAreaLeft = 0.0f;
  float joystickAreaRight = 1.0f;

  /// The joystick's radius in pixels on a screen of this size.
  float JoystickRadiusPixels(int screenWidth, int screenHeight) const;

  void Reflect(FieldVisitor& v) override;
  std::optional<FieldProblem> CheckFields() const override;
};

}  // namespace engine
