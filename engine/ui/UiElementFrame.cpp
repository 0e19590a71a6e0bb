/*
 * Works out where an element lies on its canvas and maps points through that placement. Of fills
 * the frame from the transforms; Place and Contains then use it in opposite directions about the
 * same pivot. Place scales and then turns, while Contains turns back and then divides the scale
 * out, so a change to one needs its inverse in the other.
 */
#include "engine/ui/UiElementFrame.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace engine {

bool UiElementFrame::Of(const Canvas& canvas, Transform& object, UiElementFrame& frame) {
  auto* rect = object.GetGameObject().GetComponent<RectTransform>();
  if (!rect) return false;
  Transform& canvasTransform = canvas.GetTransform();
  if (canvas.renderMode != CanvasRenderMode::WorldSpace) {
    frame.rect = rect->Rect();
    frame.z = 0.0f;
  } else {
    const Vec3 local =
        &object == &canvasTransform ? Vec3(0.0f) : canvasTransform.InverseTransformPoint(object.Position());
    const Vec2 size = rect->Size();
    // The local position is the pivot's, so the pivot's share of the size is taken off to reach
    // the corner: x 30, pivot 0.5 and width 100 give -20, from which the pivot line below gets 30
    // again.
    frame.rect = ScreenRect{local.x - rect->pivot.x * size.x, local.y - rect->pivot.y * size.y, size.x, size.y};
    frame.z = local.z;
  }
  frame.pivot = Vec2(frame.rect.x + rect->pivot.x * frame.rect.width, frame.rect.y + rect->pivot.y * frame.rect.height);
  Vec3 scale(1.0f);
  // Stops short of the canvas, whose own scale is already part of its local space.
  for (Transform* t = &object; t && t != &canvasTransform; t = t->Parent()) scale *= t->LocalScale();
  frame.scale = Vec2(scale.x, scale.y);
  // Where the element's own x axis points on the canvas.
  const Vec3 xAxis = glm::inverse(canvasTransform.Rotation()) * (object.Rotation() * Vec3(1.0f, 0.0f, 0.0f));
  // An x axis pointing straight out of the canvas plane has no direction on it, so the turn falls
  // back to 0.
  frame.angle = (std::abs(xAxis.x) + std::abs(xAxis.y) > 1e-6f) ? std::atan2(xAxis.y, xAxis.x) : 0.0f;
  return true;
}

Vec2 UiElementFrame::Place(const Vec2& point) const {
  const float cosA = std::cos(angle), sinA = std::sin(angle);
  const float dx = (point.x - pivot.x) * scale.x, dy = (point.y - pivot.y) * scale.y;
  return Vec2(pivot.x + dx * cosA - dy * sinA, pivot.y + dx * sinA + dy * cosA);
}

bool UiElementFrame::Contains(const Vec2& point) const {
  if (scale.x == 0.0f || scale.y == 0.0f) return false;  // drawn as a line or a dot
  // Undo the turn and the scale about the pivot, then test the plain rectangle.
  const float cosA = std::cos(angle), sinA = std::sin(angle);
  const float dx = point.x - pivot.x, dy = point.y - pivot.y;
  // With a quarter turn and scale 2, a point 10 above the pivot comes back as 5 to its right.
  const Vec2 p(pivot.x + (dx * cosA + dy * sinA) / scale.x, pivot.y + (-dx * sinA + dy * cosA) / scale.y);
  return p.x >= rect.x && p.x <= rect.x + rect.width && p.y >= rect.y && p.y <= rect.y + rect.height;
}

}  // namespace engine
