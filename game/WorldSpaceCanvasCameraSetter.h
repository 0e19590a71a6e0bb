#pragma once
/// Gives the world-space canvas on the same object the main camera as its event camera, so that
/// pointer positions reach it; without a main camera it leaves the canvas as it is.

#include "engine/core/Component.h"

class WorldSpaceCanvasCameraSetter final : public engine::Component {
 public:
  void Awake() override;
};
