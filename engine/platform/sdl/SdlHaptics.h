#pragma once
/// The desktop's haptics: a rumble on every game controller that is open (the window opens the
/// one it reads the stick from), through SDL's game-controller rumble. Controllers without a rumble
/// motor ignore it. Needs SDL's game-controller subsystem, which the window starts.

#include "engine/platform/Haptics.h"

namespace engine {

class SdlHaptics final : public Haptics {
 protected:
  void Rumble(int milliseconds, float strength) override;
};

}  // namespace engine
