/*
 * Compares the screen with the remembered state every frame and passes the safe area on only after
 * a change.
 */
#include "SafeAreaFollower.h"

#include "ScreenSafeArea.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/FieldVisitor.h"
#include "engine/loop/Engine.h"

ENGINE_REGISTER_COMPONENT(SafeAreaFollower)

void SafeAreaFollower::Reflect(engine::FieldVisitor& v) { v.Field("safeArea", safeArea); }

void SafeAreaFollower::Update() {
  if (!safeArea) return;
  const engine::Screen& screen = GetEngine().GetScreen();
  const engine::ScreenRect area = screen.SafeArea();
  // The remembered size starts at 0 by 0, so the first frame with a real screen size always
  // applies.
  if (screen.Width() == _width && screen.Height() == _height && area == _area) return;
  _width = screen.Width();
  _height = screen.Height();
  _area = area;
  safeArea->ApplySafeArea(area);
}
