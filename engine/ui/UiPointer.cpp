#include "engine/ui/UiPointer.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <utility>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UiElementFrame.h"

namespace engine {

namespace {

/// The element of this object that takes pointers, if any: its button, else a raycast-target graphic.
Component* PointerTarget(GameObject& object) {
  if (auto* button = object.GetComponent<Button>(); button && button->IsActiveAndEnabled()) return button;
  auto* graphic = object.GetComponent<Graphic>();
  return graphic && graphic->raycastTarget && graphic->IsActiveAndEnabled() ? graphic : nullptr;
}

/// The live button on this object or its nearest ancestor, up to the canvas.
Button* OwningButton(GameObject& object) {
  for (Transform* t = &object.GetTransform(); t; t = t->Parent()) {
    GameObject& o = t->GetGameObject();
    if (auto* button = o.GetComponent<Button>(); button && button->IsActiveAndEnabled()) return button;
    if (o.GetComponent<Canvas>()) break;
  }
  return nullptr;
}

/// Walks a canvas's elements in drawing order (parent, then children in order), leaving out
/// inner canvases, which are layers of their own; the last element hit is the one on top.
template <typename Hits>
void RaycastTree(Transform& node, const Hits& hits, Component*& top) {
  GameObject& object = node.GetGameObject();
  if (!object.ActiveInHierarchy()) return;
  if (Component* target = PointerTarget(object); target && hits(node)) top = target;
  for (Transform* child : node.Children()) {
    if (!child->GetGameObject().GetComponent<Canvas>()) RaycastTree(*child, hits, top);
  }
}

/// The camera that turns screen points into a world-space canvas's space.
Camera* EventCamera(Scene& scene, const Canvas& canvas) {
  if (Camera* camera = canvas.worldCamera.Get(); camera && camera->IsActiveAndEnabled()) return camera;
  return Camera::Main(scene);
}

/// Where the ray through the screen point meets a world-space canvas's plane: the point in the
/// canvas's local units and the distance along the ray. None when there is no camera, the plane
/// is seen edge-on or lies behind the camera.
std::optional<std::pair<Vec2, float>> PointOnCanvas(Scene& scene, const Canvas& canvas, const Vec2& screenPoint) {
  const Camera* camera = EventCamera(scene, canvas);
  if (!camera) return std::nullopt;
  const Screen& screen = scene.Service<Screen>();
  const Ray ray = camera->ScreenPointToRay(screenPoint, static_cast<float>(screen.Width()),
                                           static_cast<float>(screen.Height()));
  const Mat4 toWorld = canvas.GetTransform().LocalToWorld();
  const Vec3 normal = glm::cross(Vec3(toWorld[0]), Vec3(toWorld[1]));
  const float normalLength = glm::length(normal);
  if (normalLength < 1e-12f) return std::nullopt;  // scaled flat: no plane
  const float facing = glm::dot(normal, ray.direction) / normalLength;
  if (std::abs(facing) < 1e-4f) return std::nullopt;
  // The ray starts on the near plane, so a plane met at t <= 0 is not drawn there either.
  const float t = glm::dot(normal, Vec3(toWorld[3]) - ray.origin) / glm::dot(normal, ray.direction);
  if (!(t > 0.0f)) return std::nullopt;
  const Vec3 local = Vec3(glm::inverse(toWorld) * Vec4(ray.origin + ray.direction * t, 1.0f));
  return std::make_pair(Vec2(local.x, local.y), t);
}

}  // namespace

UiHit UiPointer::Raycast(Scene& scene, const Vec2& point) {
  std::vector<Canvas*> canvases = scene.FindAll<Canvas>();
  std::erase_if(canvases, [](Canvas* c) { return !c->IsActiveAndEnabled(); });
  std::stable_sort(canvases.begin(), canvases.end(),
                   [](const Canvas* a, const Canvas* b) { return a->sortingOrder < b->sortingOrder; });
  Component* onScreen = nullptr;
  Component* inWorld = nullptr;
  float nearest = std::numeric_limits<float>::infinity();
  for (Canvas* canvas : canvases) {
    Component* top = nullptr;
    if (canvas->renderMode != CanvasRenderMode::WorldSpace) {
      RaycastTree(
          canvas->GetTransform(),
          [&](Transform& node) {
            UiElementFrame frame;
            return UiElementFrame::Of(*canvas, node, frame) && frame.Contains(point);
          },
          top);
      if (top) onScreen = top;
      continue;
    }
    const auto met = PointOnCanvas(scene, *canvas, point);
    if (!met || met->second >= nearest) continue;
    RaycastTree(
        canvas->GetTransform(),
        [&](Transform& node) {
          UiElementFrame frame;
          return UiElementFrame::Of(*canvas, node, frame) && frame.Contains(met->first);
        },
        top);
    if (top) {
      inWorld = top;
      nearest = met->second;
    }
  }
  UiHit hit;
  hit.element = onScreen ? onScreen : inWorld;
  if (hit.element) hit.button = OwningButton(hit.element->GetGameObject());
  return hit;
}

bool UiPointer::Click(Scene& scene, const Vec2& point) {
  Button* b = HitTest(scene, point);
  return b && b->Click();
}

}  // namespace engine
