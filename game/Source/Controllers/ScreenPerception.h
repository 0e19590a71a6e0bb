#pragma once
/// Takes a ScreenSnapshot of what the player sees now: the objects that the scene's main camera
/// draws inside the screen (read through world-to-screen, so a camera that moves or pulls back
/// changes what is seen), the HUD's texts and icon, and the tutorial's cards and arrow.

#include "Source/Controllers/ScreenSnapshot.h"

namespace engine {
class Engine;
}

namespace Source::Controllers {

class ScreenPerception {
 public:
  /// What is on screen at this moment; an empty view without a main camera.
  static ScreenSnapshot Look(engine::Engine& engine);
};

}  // namespace Source::Controllers
