/*
 * Hands the main camera to a canvas once, in Awake; a main camera that appears or changes later is
 * not picked up.
 */
#include "WorldSpaceCanvasCameraSetter.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"

ENGINE_REGISTER_COMPONENT(WorldSpaceCanvasCameraSetter)

void WorldSpaceCanvasCameraSetter::Awake() {
  engine::Camera* camera = engine::Camera::Main(GetEngine());
  if (!camera) return;
  if (auto* canvas = GetGameObject().GetComponent<engine::Canvas>()) canvas->worldCamera = camera;
}
