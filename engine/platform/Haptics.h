#pragma once
/// Short vibrations the player feels (engine.Haptics()). This base class is the silent backend:
/// the platforms override Rumble (the page's navigator.vibrate, a game controller's rumble).
/// The enabled switch is the player's setting and is kept here, so no backend repeats it.

namespace engine {

class Haptics {
 public:
  virtual ~Haptics() = default;

  /// Vibrates for `milliseconds` at `strength` (0..1, clamped); nothing while disabled or for a
  /// duration of 0 or less.
  void Vibrate(int milliseconds, float strength);
  void SetEnabled(bool enabled) { _enabled = enabled; }
  bool Enabled() const { return _enabled; }

 protected:
  /// The backend's vibration; called only while enabled, with milliseconds > 0 and strength in 0..1.
  virtual void Rumble(int milliseconds, float strength);

 private:
  bool _enabled = true;
};

}  // namespace engine
