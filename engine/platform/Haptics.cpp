/*
 * Filters vibration requests by switch, duration and strength before passing them to a backend;
 * the default one does nothing.
 */
#include "engine/platform/Haptics.h"

#include <algorithm>
#include <cmath>

namespace engine {

void Haptics::Vibrate(int milliseconds, float strength) {
  if (!_enabled || milliseconds <= 0) return;
  // NaN would pass through clamp unchanged, so a non-finite strength counts as 0 and is dropped.
  const float clamped = std::isfinite(strength) ? std::clamp(strength, 0.0f, 1.0f) : 0.0f;
  if (clamped == 0.0f) return;
  Rumble(milliseconds, clamped);
}

void Haptics::Rumble(int, float) {}

}  // namespace engine
