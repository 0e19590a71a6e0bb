#pragma once
/// Application parameters the game sets at start-up; the window backend applies them.

namespace engine {

struct AppSettings {
  /// Frames per second to aim for; -1 leaves it to the platform.
  int targetFrameRate = -1;
  /// 0: no vertical sync; 1: every refresh.
  int vSyncCount = 1;
  bool multiTouchEnabled = true;
  /// True when running inside an authoring tool rather than as the shipped game.
  bool isEditor = false;
  /// Whether lights may cast shadows (a player's choice: the shadow pass is a large share of a slow
  /// phone's frame).
  bool shadowsEnabled = true;
  /// Off for a slow device: no shadow pass and no particle effects, whatever else asks for them.
  bool highQuality = true;
};

}  // namespace engine
