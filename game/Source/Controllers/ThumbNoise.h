#pragma once
/// The wobble of a thumb on the joystick: the direction it pushes strays a few degrees either way
/// and its deflection swells and eases, both drifting smoothly (each a mean-reverting random walk)
/// rather than jumping from frame to frame, and the deflection never reaches the stick's rim.
/// The draws come from the engine's random source, so one seed replays the same thumb.

namespace engine {
class Random;
}

namespace Source::Controllers {

class ThumbNoise {
 public:
  /// The typical stray of the direction, in degrees, and how quickly it drifts back (seconds).
  static constexpr float kAngleSpread = 7.0f, kAngleDrift = 0.5f;
  /// The typical deflection, its typical swing and its drift time.
  static constexpr float kDeflection = 0.9f, kDeflectionSpread = 0.05f, kDeflectionDrift = 0.7f;
  /// Bounds a thumb keeps to: the direction strays at most this far, the deflection stays inside.
  static constexpr float kMostAngle = 20.0f, kLeastDeflection = 0.7f, kMostDeflection = 0.97f;

  /// Moves the wobble on by `seconds`.
  void Advance(engine::Random& random, float seconds);
  /// Degrees to turn the intended direction by (counter-clockwise seen from above).
  float AngleDegrees() const { return _angle; }
  /// The share of the intended deflection the thumb gives.
  float Deflection() const { return kDeflection + _deflection; }

 private:
  float _angle = 0.0f;
  float _deflection = 0.0f;
};

}  // namespace Source::Controllers
