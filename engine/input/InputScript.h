#pragma once
/// A recorded play as text: the stick, touches at screen points and key presses, each at its time.
/// One event a line, "<seconds> <command> <arguments>", in time order; '#' starts a comment that
/// runs to the end of the line, and blank lines are skipped:
///
///   # walk up, tap the button, pause
///   0.0   stick 0 1        # the "Move" value from now on: x right, y forward, length at most 1
///   2.5   tap 270 480      # a finger goes down and up at this screen point (pixels from the bottom left)
///   3.0   down 100 200     # a finger goes down ...
///   3.1   move 140 260     #   ... is dragged ...
///   3.5   up 140 260       #   ... and lifted (or 'cancel x y': taken away, as when the window loses focus)
///   4.0   key Escape       # a key is pressed and let go
///   4.2   unfocus          # the window loses focus (or the page is hidden), as when the player looks away
///   4.5   keydown Space    # a key is held ...
///   5.0   keyup Space      #   ... and let go
///   6.0   end              # the script is over
///
/// Times are seconds of real time from the first frame the script plays; an event is played on the
/// first frame at or after its time. A script may count frames instead, each time a whole number
/// with an 'f' ("60f key Escape": on the 61st frame it plays, the first being 0f), so that a test
/// acts on an exact frame whatever the frame rate; one script counts one way, not both. When the last line has been played the script is over: the
/// stick is let go, and a finger or key the script still holds is lifted.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/input/Keyboard.h"

namespace engine {

class InputScript {
 public:
  enum class Command {
    Stick, Tap, FingerDown, FingerMove, FingerUp, FingerCancel, KeyPress, KeyDown, KeyUp, Unfocus, End
  };

  struct Event {
    double time = 0.0;  // seconds, or the frame number when `inFrames`
    bool inFrames = false;
    Command command = Command::End;
    Vec2 value{0.0f};  // the stick's value or the finger's screen point
    Key key = Key::Count;
    int line = 0;  // where the event was written, for messages
  };

  /// Reads a script from text; `name` (the file) is used in messages. On a bad line the result is
  /// empty and `error` says "name:line: what is wrong".
  [[nodiscard]] static std::optional<InputScript> Parse(std::string_view text, const std::string& name,
                                                        std::string& error);
  /// Reads the script file at `path`; a missing or unreadable file is an error too.
  [[nodiscard]] static std::optional<InputScript> Load(const std::filesystem::path& path, std::string& error);

  const std::vector<Event>& Events() const { return _events; }
  /// The time of the last event (seconds, or frames in a script that counts frames): when the script is over.
  double Duration() const { return _events.empty() ? 0.0 : _events.back().time; }

  /// Whether the times are frame numbers ("60f") rather than seconds.
  bool InFrames() const { return !_events.empty() && _events.front().inFrames; }

  /// The line a command is written as ("stick 0 1", "tap 270 480", "key Escape"), without its time.
  static std::string Describe(const Event& event);

 private:
  std::vector<Event> _events;
};

}  // namespace engine
