#pragma once
/// Starts the social platform's SDK when its object is created, and pauses the game while the
/// SDK's own screens cover it.

#include "engine/core/Component.h"

class SocialInit final : public engine::Component {
 public:
  void Awake() override;
  /// The SDK's initialisation-complete callback.
  void InitCallback();
  /// The SDK's hide callback: the game stands still while it is not shown.
  void OnHideUnity(bool isGameShown);
};
