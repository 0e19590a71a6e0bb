/*
 * Anchors a UI rectangle to the screen's safe area: Awake reads the area and ApplySafeArea turns
 * its pixels into anchor fractions.
 */
#include "ScreenSafeArea.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/FieldVisitor.h"
#include "engine/loop/Engine.h"
#include "engine/ui/RectTransform.h"

ENGINE_REGISTER_COMPONENT(ScreenSafeArea)

void ScreenSafeArea::Reflect(engine::FieldVisitor& v) { v.Field("rectSafeArea", rectSafeArea); }

void ScreenSafeArea::Awake() {
  engine::ScreenRect area = GetEngine().GetScreen().SafeArea();
  if (area != lastSafeArea) ApplySafeArea(area);
}

void ScreenSafeArea::ApplySafeArea(const engine::ScreenRect& area) {
  const engine::Screen& screen = GetEngine().GetScreen();
  const float width = static_cast<float>(screen.Width());
  const float height = static_cast<float>(screen.Height());
  if (rectSafeArea) {
    // On a 1000 by 2000 screen, an area at (0, 100) of 1000 by 1800 gives the corners (0, 0.05)
    // and (1, 0.95).
    rectSafeArea->SetAnchors(engine::Vec2(area.x / width, area.y / height),
                             engine::Vec2((area.x + area.width) / width, (area.y + area.height) / height));
  }
  lastSafeArea = area;
}
