#pragma once
/// The scene's sun: one directional light shining along its transform's forward (+z) axis, with a
/// shadow map, and the look of the sky, ambient light and fog around it. A scene without a Light is
/// lit by the defaults below (a warm sun from over the player's left shoulder).

#include "engine/core/Color.h"
#include "engine/core/Component.h"

namespace engine {

/// The light's values, apart from the component so the renderer can hold a copy.
struct LightSettings {
  Color color{1.0f, 0.96f, 0.88f, 1.0f};
  float intensity = 0.8f;
  bool shadows = true;
  /// Half the width of the square the shadow map covers around the camera's focus, in metres.
  float shadowDistance = 28.0f;
  float shadowStrength = 0.55f;

  Color skyTop{0.45f, 0.70f, 0.95f, 1.0f};
  Color skyHorizon{0.86f, 0.93f, 0.98f, 1.0f};
  Color ambientSky{0.50f, 0.54f, 0.62f, 1.0f};
  Color ambientGround{0.34f, 0.31f, 0.28f, 1.0f};
  Color fogColor{0.86f, 0.93f, 0.98f, 1.0f};
  float fogStart = 30.0f;
  float fogEnd = 90.0f;
  /// A soft white rim on every lit surface, which makes small objects read against the ground.
  float rimStrength = 0.15f;
};

class Light final : public Component, public LightSettings {
 public:
  void Reflect(FieldVisitor& v) override;
};

}  // namespace engine
