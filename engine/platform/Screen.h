#pragma once
/// The display the game runs on: size in pixels, refresh rate, safe area and the sleep setting.
/// The window backend fills it; headless runs keep the portrait phone default.

namespace engine {

struct ScreenRect {
  float x = 0.0f, y = 0.0f, width = 0.0f, height = 0.0f;  // pixels from the bottom-left corner
  bool operator==(const ScreenRect&) const = default;
};

class Screen {
 public:
  static constexpr int kNeverSleep = -1;

  int Width() const { return _width; }
  int Height() const { return _height; }
  float RefreshRate() const { return _refreshRate; }
  /// The part of the screen not covered by notches and rounded corners.
  ScreenRect SafeArea() const { return _hasSafeArea ? _safeArea : ScreenRect{0, 0, float(_width), float(_height)}; }
  int SleepTimeout() const { return _sleepTimeout; }
  void SetSleepTimeout(int value) { _sleepTimeout = value; }

  // Set by the platform.
  void SetSize(int width, int height) {
    _width = width;
    _height = height;
  }
  void SetRefreshRate(float hz) { _refreshRate = hz; }
  void SetSafeArea(const ScreenRect& area) {
    _safeArea = area;
    _hasSafeArea = true;
  }

 private:
  int _width = 540;
  int _height = 960;
  float _refreshRate = 60.0f;
  ScreenRect _safeArea;
  bool _hasSafeArea = false;
  int _sleepTimeout = 0;
};

}  // namespace engine
