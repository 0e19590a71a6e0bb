#pragma once
/// Frame time, game time and real time. Game time and the frame time are scaled by the time
/// scale; real time is not, so waits "of real time" go on while the game is paused (scale 0).
/// During a fixed step `DeltaTime()` is the fixed step length, as in the fixed-step callbacks.

#include <cstdint>

namespace engine {

class Time {
 public:
  static constexpr float kFixedDeltaTime = 0.02f;

  /// Scaled duration of the current frame (the fixed step inside fixed-step callbacks).
  float DeltaTime() const { return _inFixedStep ? kFixedDeltaTime : _deltaTime; }
  float UnscaledDeltaTime() const { return _unscaledDeltaTime; }
  float FixedDeltaTime() const { return kFixedDeltaTime; }
  /// Scaled seconds since start.
  double GameTime() const { return _gameTime; }
  /// Unscaled seconds since start.
  double RealTime() const { return _realTime; }
  float TimeScale() const { return _timeScale; }
  /// Negative values are treated as 0.
  void SetTimeScale(float scale) { _timeScale = scale < 0.0f ? 0.0f : scale; }
  int64_t FrameCount() const { return _frameCount; }
  bool InFixedStep() const { return _inFixedStep; }

  // Driven by the frame loop.
  void BeginFrame(float unscaledDelta);
  void SetInFixedStep(bool value) { _inFixedStep = value; }

 private:
  float _deltaTime = 0.0f;
  float _unscaledDeltaTime = 0.0f;
  double _gameTime = 0.0;
  double _realTime = 0.0;
  float _timeScale = 1.0f;
  int64_t _frameCount = 0;
  bool _inFixedStep = false;
};

}  // namespace engine
