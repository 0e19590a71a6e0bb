#pragma once
/// Taps through the screens that wait for a tap as a player does, after looking at them: the win
/// screen's "Continue" once its entrance has played out and a moment more has passed (the player
/// sees the reward), and a modal tutorial card once it has been read and its "tap to continue"
/// hint has shown for a reaction time. Both autopilots use it; its waits are drawn from the
/// engine's random source, so a seed replays them, and measured in real (unscaled) time.

#include <cstdint>

namespace engine {
class Engine;
class GameObject;
}  // namespace engine

namespace Source::Controllers {

class PilotFinger;

class PatientTapper {
 public:
  /// Seconds the win screen stays still before its entrance counts as played.
  static constexpr double kSettledSeconds = 0.4;
  /// The look at the finished win screen before "Continue" is tapped: drawn in this range.
  static constexpr double kWinLookMin = 1.5, kWinLookMax = 2.0;
  /// The least time a tutorial card is read before it is tapped away: drawn in this range.
  static constexpr double kReadMin = 1.0, kReadMax = 1.6;
  /// The reaction to the tap hint's appearance: drawn in this range.
  static constexpr double kReactionMin = 0.3, kReactionMax = 0.55;

  explicit PatientTapper(engine::Engine& engine) : _engine(engine) {}

  /// Looks at the screen and taps when the time has come. Returns whether a screen that waits for
  /// a tap is up (the leader then stands still).
  bool Update(PilotFinger& finger);

 private:
  /// One screen being looked at: which object, since when, and the wait drawn for it.
  struct Look {
    int32_t object = 0;
    double since = 0.0;
    double wait = 0.0;
    /// The win screen: a fingerprint of its layout and colours, and when it last changed.
    double fingerprint = 0.0;
    double stillSince = 0.0;
    /// A tutorial card: when its tap hint was first seen, and the reaction drawn for it.
    double hintSince = -1.0;
    double reaction = 0.0;
  };
  bool WinScreen(PilotFinger& finger, double now);
  bool TutorialCard(PilotFinger& finger, double now);
  /// Starts a new look when `object` is not the one looked at.
  void LookAt(Look& look, const engine::GameObject& object, double now, double waitMin, double waitMax);

  engine::Engine& _engine;
  Look _win, _card;
};

}  // namespace Source::Controllers
