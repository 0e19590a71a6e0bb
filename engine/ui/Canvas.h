#pragma once
/// The root of a UI: drawn over the screen, in front of a camera, or in the world. Its enabled flag
/// shows or hides everything under it.

#include "engine/assets/EnumInfo.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {

class Camera;

enum class CanvasRenderMode : int32_t { ScreenSpaceOverlay = 0, ScreenSpaceCamera = 1, WorldSpace = 2 };

class Canvas final : public Component {
 public:
  CanvasRenderMode renderMode = CanvasRenderMode::ScreenSpaceOverlay;
  /// The camera that renders a camera-space canvas; for a world-space canvas, the camera that
  /// turns pointer positions into its space (the event camera).
  Ref<Camera> worldCamera;
  int sortingOrder = 0;
  /// Canvas units to pixels: sizes, offsets and font sizes of the elements are multiplied by it.
  float scaleFactor = 1.0f;

  void Reflect(FieldVisitor& v) override;
};

}  // namespace engine

ENGINE_ENUM_NAMES(engine::CanvasRenderMode, {"ScreenSpaceOverlay", 0}, {"ScreenSpaceCamera", 1}, {"WorldSpace", 2})
