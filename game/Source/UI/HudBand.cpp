/*
 * Measures which screen rectangles the drawn HUD covers and supplies the rectangle tests and scale
 * that placement code needs. A walk down an element's transform tree joins whatever draws into one
 * rectangle, so a listed element adds at most one. The overload taking an engine measures once per
 * frame number and returns the stored list to later callers, while the other measures on each call
 * into the caller's vector. The goal pins supply the element list and the canvas for the scale.
 */
#include "Source/UI/HudBand.h"

#include <algorithm>
#include <optional>

#include "Source/Controllers/GameController.h"
#include "Source/Controllers/TutorialController.h"
#include "Source/UI/GoalMarkers.h"
#include "engine/core/GameObject.h"
#include "engine/loop/Engine.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace Source::UI {

using engine::ScreenRect;

namespace {
// An empty text or a fully transparent image draws nothing, so neither reserves room. An object
// with an empty text can still count through its image.
bool Draws(const engine::GameObject& object) {
  if (auto* text = object.GetComponent<engine::Text>(); text && text->Enabled() && !text->text.empty()) return true;
  auto* image = object.GetComponent<engine::Image>();
  return image && image->Enabled() && image->color.a > 0.0f;
}

/// Grows `covered` by what an element and the elements under it show on screen. `canvasShown`:
/// whether the canvas above the element shows; a canvas on the element itself decides for it and
/// the elements under it.
void AddCovered(const engine::Transform& t, bool canvasShown, std::optional<ScreenRect>& covered) {
  const engine::GameObject& object = t.GetGameObject();
  if (!object.ActiveInHierarchy()) return;
  // The nearest canvas wins: an enabled canvas under a disabled one counts as shown, with its
  // children.
  if (const auto* canvas = object.GetComponent<engine::Canvas>()) canvasShown = canvas->Enabled();
  if (!canvasShown) return;
  if (auto* rect = object.GetComponent<engine::RectTransform>(); rect && Draws(object)) {
    // The first rectangle is taken as it is: a union with an empty one at the origin would stretch
    // the result to the screen's corner.
    covered = covered ? HudBand::Union(*covered, rect->Rect()) : rect->Rect();
  }
  for (const engine::Transform* child : t.Children()) AddCovered(*child, canvasShown, covered);
}
}  // namespace

ScreenRect HudBand::Union(const ScreenRect& a, const ScreenRect& b) {
  // The gap between the two is included: (0, 0, 10, 10) and (20, 5, 10, 10) give (0, 0, 30, 15).
  const float x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
  const float x1 = std::max(a.x + a.width, b.x + b.width), y1 = std::max(a.y + a.height, b.y + b.height);
  return ScreenRect{x0, y0, x1 - x0, y1 - y0};
}

bool HudBand::Overlap(const ScreenRect& a, const ScreenRect& b) {
  return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

bool HudBand::OverlapsAny(const ScreenRect& r, const std::vector<ScreenRect>& rects) {
  return std::any_of(rects.begin(), rects.end(), [&](const ScreenRect& o) { return Overlap(r, o); });
}

bool HudBand::CanvasShown(const engine::Transform& element) {
  for (const engine::Transform* t = &element; t; t = t->Parent()) {
    if (auto* canvas = t->GetGameObject().GetComponent<engine::Canvas>()) return canvas->Enabled();
  }
  return false;
}

void HudBand::Rects(const std::vector<engine::Ref<engine::RectTransform>>& elements,
                    const Controllers::TutorialController* tutorial, std::vector<ScreenRect>& rects) {
  rects.clear();
  const auto add = [&rects](const engine::GameObject& element) {
    const engine::Transform& t = element.GetTransform();
    const engine::Transform* above = t.Parent();
    std::optional<ScreenRect> covered;
    // The walk starts with the state of the canvas above. An element with no parent starts as
    // hidden and counts only through a canvas of its own or below it.
    AddCovered(t, above && CanvasShown(*above), covered);
    if (covered) rects.push_back(*covered);
  };
  for (const auto& element : elements) {
    if (element) add(element->GetGameObject());
  }
  if (tutorial && tutorial->isEnabled) {
    if (engine::GameObject* card = tutorial->PanelOf(tutorial->state)) add(*card);
  }
}

namespace {
// The band as measured this frame: every world label asks for it, and measuring the HUD's elements
// for each of them was most of a busy town's frame.
struct MeasuredBand {
  int64_t frame = -1;
  std::vector<ScreenRect> rects;
};
}  // namespace

const std::vector<ScreenRect>& HudBand::Rects(engine::Engine& e) {
  MeasuredBand& band = e.GameService<MeasuredBand>();
  const int64_t frame = e.GetTime().FrameCount();
  if (band.frame == frame) return band.rects;
  // Marked before measuring, so an empty result without pins is kept for the frame too. HUD
  // changes later in the same frame show up in the next one.
  band.frame = frame;
  band.rects.clear();
  if (const GoalMarkers* pins = GoalMarkers::Find(e)) {
    Controllers::GameController* game = Controllers::GameController::Instance(e);
    Rects(pins->keepClearOf, game ? game->tutorialController.Get() : nullptr, band.rects);
  }
  return band.rects;
}

float HudBand::ScaleFactor(engine::Engine& e) {
  const GoalMarkers* pins = GoalMarkers::Find(e);
  return pins ? engine::Canvas::ScaleFactorOf(pins->GetTransform()) : 1.0f;
}

}  // namespace Source::UI
