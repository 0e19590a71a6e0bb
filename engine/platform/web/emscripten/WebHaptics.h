#pragma once
/// The page's haptics: the browser's `navigator.vibrate`, which phones play on their vibration
/// motor (a desktop browser has none and ignores it). The browser offers no strength: a pulse is
/// its length alone. Browsers play it only after the player has touched the page.

#include "engine/platform/Haptics.h"

namespace engine::web {

class WebHaptics final : public Haptics {
 protected:
  void Rumble(int milliseconds, float strength) override;
};

}  // namespace engine::web
