#pragma once
/// Short vibrations the player feels: a phone's vibration motor on the page, a game controller's
/// rumble on the desktop. The game asks for a pulse; the backend plays it where it can and does
/// nothing where it cannot (no controller connected, a browser without vibration).
///
///   engine.Haptics().Vibrate(40, 0.6f);   // 40 ms at 60 % strength
///   engine.Haptics().SetEnabled(false);   // the player turned vibration off

#include <algorithm>

namespace engine {

class Haptics {
 public:
  virtual ~Haptics() = default;

  /// Plays one pulse of `milliseconds` at `strength` (0..1, clamped; a backend that cannot vary
  /// its strength ignores it). Nothing happens while disabled, or for a length or strength of 0.
  void Vibrate(int milliseconds, float strength) {
    strength = std::clamp(strength, 0.0f, 1.0f);
    if (!_enabled || milliseconds <= 0 || !(strength > 0.0f)) return;
    Pulse(std::min(milliseconds, kMaxMilliseconds), strength);
  }
  void SetEnabled(bool enabled) { _enabled = enabled; }
  bool Enabled() const { return _enabled; }

  /// The longest pulse passed on: feedback is a tap, never a buzz the player has to wait out.
  static constexpr int kMaxMilliseconds = 1000;

 protected:
  /// Plays the pulse; `milliseconds` is in 1..kMaxMilliseconds, `strength` in (0, 1].
  virtual void Pulse(int milliseconds, float strength) = 0;

 private:
  bool _enabled = true;
};

/// Headless runs and tests: no device, nothing to feel.
class NullHaptics final : public Haptics {
 protected:
  void Pulse(int /*milliseconds*/, float /*strength*/) override {}
};

}  // namespace engine
