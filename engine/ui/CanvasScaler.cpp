/*
 * Derives a canvas's scale factor from the screen size. Awake sets it through Apply, which finds
 * the Canvas on the same object and passes the screen size to FactorFor. FactorFor reads no
 * members, so it works without a scaler.
 */
#include "engine/ui/CanvasScaler.h"

#include <algorithm>
#include <string>

#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/platform/Screen.h"
#include "engine/ui/Canvas.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(CanvasScaler)

void CanvasScaler::Reflect(FieldVisitor& v) {
  v.Field("referenceShortSide", referenceShortSide);
  v.Field("referenceLongSide", referenceLongSide);
}

float CanvasScaler::FactorFor(float width, float height, float referenceShort, float referenceLong) {
  // The negated form also rejects NaN, which a <= 0 test would let through; a zero-sized screen
  // gives 1, not 0.
  if (!(referenceShort > 0.0f) || !(referenceLong > 0.0f) || !(width > 0.0f) || !(height > 0.0f)) return 1.0f;
  const float shortSide = std::min(width, height), longSide = std::max(width, height);
  // With a 540 × 960 reference, a 1080 × 2400 screen gives min(2, 2.5) = 2.
  return std::min(shortSide / referenceShort, longSide / referenceLong);
}

void CanvasScaler::Awake() { Apply(); }

void CanvasScaler::Apply() {
  Canvas* canvas = GetGameObject().GetComponent<Canvas>();
  if (!canvas || canvas->renderMode == CanvasRenderMode::WorldSpace) return;
  if (!(referenceShortSide > 0.0f) || !(referenceLongSide > 0.0f)) {
    // Apply runs repeatedly, so the flag keeps this to one message per scaler.
    if (!_reportedBadReference) {
      Log::Error("CanvasScaler on '" + GetGameObject().Name() + "': the reference size must be positive, got " +
                 std::to_string(referenceShortSide) + " × " + std::to_string(referenceLongSide) +
                 "; the canvas keeps scale 1");
      _reportedBadReference = true;
    }
    canvas->scaleFactor = 1.0f;
    return;
  }
  const Screen& screen = GetGameObject().GetScene().Service<Screen>();
  canvas->scaleFactor = FactorFor(static_cast<float>(screen.Width()), static_cast<float>(screen.Height()),
                                  referenceShortSide, referenceLongSide);
}

}  // namespace engine
