#pragma once
/// Keeps a ScreenSafeArea fitted when the screen changes after it was created: a resized window, a
/// turned phone, a page whose safe-area insets arrive late. ScreenSafeArea itself fits its
/// rectangle once; this one asks it to fit again, with its own rule, whenever the screen's size or
/// safe area differs from the one it saw last.

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/platform/Screen.h"

class ScreenSafeArea;

class SafeAreaFollower final : public engine::Component {
 public:
  engine::Ref<ScreenSafeArea> safeArea;

  void Update() override;
  void Reflect(engine::FieldVisitor& v) override;

 private:
  int _width = 0, _height = 0;
  engine::ScreenRect _area;
};
