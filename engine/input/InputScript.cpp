/*
 * Turns script text into a time-ordered list of events, and an event back into its text. Load
 * reads a file and hands it to Parse, which feeds the lines to a single Reader; the Reader checks
 * a line's time, command and arguments, then checks the event against what earlier lines still
 * hold, and appends it. The checks report by a message, an empty one meaning success, and the
 * first message ends the parse with no script. One command table serves both directions, so
 * Describe writes the names the Reader looks for.
 */
#include "engine/input/InputScript.h"

#include <fmt/format.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>

namespace engine {

namespace {

struct CommandName {
  std::string_view name;
  InputScript::Command command;
};

// clang-format off
constexpr CommandName kCommands[] = {
    {"stick", InputScript::Command::Stick},      {"tap", InputScript::Command::Tap},
    {"down", InputScript::Command::FingerDown},  {"move", InputScript::Command::FingerMove},
    {"up", InputScript::Command::FingerUp},      {"cancel", InputScript::Command::FingerCancel},
    {"key", InputScript::Command::KeyPress},
    {"keydown", InputScript::Command::KeyDown},  {"keyup", InputScript::Command::KeyUp},
    {"unfocus", InputScript::Command::Unfocus},  {"end", InputScript::Command::End}};
// clang-format on

std::string_view NameOf(InputScript::Command command) {
  for (const CommandName& c : kCommands) {
    if (c.command == command) return c.name;
  }
  // Reached only for a command without a row in the table.
  return "?";
}

// Splits on spaces, tabs and carriage returns, so a file with Windows line ends reads the same.
// The words are views into the caller's text and must not outlive it.
std::vector<std::string_view> Words(std::string_view line) {
  std::vector<std::string_view> words;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
    size_t start = i;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') ++i;
    if (i > start) words.push_back(line.substr(start, i - start));
  }
  return words;
}

/// A finite decimal number, the whole word ("1", "-0.25", "2e-3"; not "inf", "nan" or hex).
std::optional<double> Number(std::string_view word) {
  // strtod, not from_chars: the web build's standard library reads only integers with from_chars.
  if (word.empty() || word.find_first_not_of("0123456789+-.eE") != std::string_view::npos) return std::nullopt;
  // strtod needs a terminated string, and a view into a line has no terminator of its own.
  const std::string text(word);
  char* end = nullptr;
  const double value = std::strtod(text.c_str(), &end);
  // The character test lets through words such as "1-2" and "1e999": the first stops strtod before
  // the end of the text, the second overflows to infinity, and both are refused here.
  if (end != text.c_str() + text.size() || !std::isfinite(value)) return std::nullopt;
  return value;
}

// Relies on the Key values running without gaps from 0 up to Key::Count.
std::string KeyList() {
  std::string list;
  for (int k = 0; k < static_cast<int>(Key::Count); ++k) {
    if (k > 0) list += ", ";
    list += KeyName(static_cast<Key>(k));
  }
  return list;
}

/// Reads the lines one by one, keeping what the script holds so that a lift without a press is caught.
class Reader {
 public:
  explicit Reader(std::vector<InputScript::Event>& events) : _events(events) {}

  /// Reads one line; returns what is wrong with it, or nothing.
  std::string Line(std::string_view text, int line) {
    // Cut before the split, so a line holding only a comment has no words and passes, even after
    // 'end'.
    if (size_t hash = text.find('#'); hash != std::string_view::npos) text = text.substr(0, hash);
    const std::vector<std::string_view> words = Words(text);
    if (words.empty()) return {};
    if (_endLine > 0) return fmt::format("a line after 'end' (line {})", _endLine);

    InputScript::Event event;
    event.line = line;
    // A lone "f" is not taken as a frame; it goes on as a time and fails there. For "60f" the
    // number read is 60.
    const bool inFrames = words[0].size() > 1 && words[0].back() == 'f';
    const std::string_view timeWord = inFrames ? words[0].substr(0, words[0].size() - 1) : words[0];
    const std::optional<double> time = Number(timeWord);
    if (inFrames && (!time || *time < 0.0 || *time != std::floor(*time))) {
      return fmt::format("'{}' is not a frame: a frame is a whole number 0 or more followed by 'f' (60f)", words[0]);
    }
    if (!time || *time < 0.0) {
      return fmt::format(
          "'{}' is not a time: each line starts with the seconds from the first frame, 0 or more (or a frame: 60f)",
          words[0]);
    }
    // The first line with a valid time settles the unit for the whole script, since seconds and
    // frames could not be put in one order.
    if (_countsFrames && *_countsFrames != inFrames) {
      return fmt::format("'{}' counts {} but the script counts {} (from line {}): use one or the other", words[0],
                         inFrames ? "frames" : "seconds", *_countsFrames ? "frames" : "seconds", _firstLine);
    }
    // Equal times are allowed and keep their order in the file: 0.5 after 0.5 passes, 0.4 after
    // 0.5 does not. The first line is compared with 0, which it cannot be below at this point.
    if (*time < _lastTime) {
      return fmt::format("{} {} comes before the line above's {}", inFrames ? "frame" : "time", *time, _lastTime);
    }
    if (!_countsFrames) _firstLine = line;
    _countsFrames = inFrames;
    event.time = *time;
    event.inFrames = inFrames;
    if (words.size() < 2) return fmt::format("a time ({}) with no command after it", words[0]);
    const CommandName* command = nullptr;
    for (const CommandName& c : kCommands) {
      if (c.name == words[1]) command = &c;
    }
    if (!command) {
      return fmt::format(
          "unknown command '{}' (stick, tap, down, move, up, cancel, key, keydown, keyup, unfocus or end)",
                         words[1]);
    }
    event.command = command->command;
    const std::vector<std::string_view> args(words.begin() + 2, words.end());
    // The arguments come first because Holds looks up the key they fill in. Holds also changes the
    // record of what is held, so it runs only for an event that is otherwise valid.
    if (std::string wrong = Arguments(event, args); !wrong.empty()) return wrong;
    if (std::string wrong = Holds(event); !wrong.empty()) return wrong;
    _lastTime = event.time;
    // 'end' is stored like the other events, so its time becomes the script's duration.
    if (event.command == InputScript::Command::End) _endLine = line;
    _events.push_back(event);
    return {};
  }

 private:
  using Command = InputScript::Command;

  // Fills in the event's value or key from the words after the command; returns what is wrong, or
  // an empty string. The number of words must match exactly, so extra ones are errors rather than
  // ignored.
  std::string Arguments(InputScript::Event& event, const std::vector<std::string_view>& args) {
    const std::string_view name = NameOf(event.command);
    switch (event.command) {
      case Command::Stick:
      case Command::Tap:
      case Command::FingerDown:
      case Command::FingerMove:
      case Command::FingerUp:
      case Command::FingerCancel: {
        const bool stick = event.command == Command::Stick;
        if (args.size() != 2) {
          return fmt::format("'{}' takes two numbers ({}), found {} word{}", name, stick ? "x y" : "screen x y",
                             args.size(), args.size() == 1 ? "" : "s");
        }
        const std::optional<double> x = Number(args[0]), y = Number(args[1]);
        if (!x || !y) return fmt::format("'{}': '{}' is not a number", name, !x ? args[0] : args[1]);
        event.value = Vec2(static_cast<float>(*x), static_cast<float>(*y));
        if (stick) {
          // A little slack for lengths of 1 written with a few decimals.
          const double length = std::hypot(*x, *y);
          // For example, 0.7072 0.7071 has a length of about 1.00006 and is accepted; 0.71 0.71
          // comes to about 1.004 and is refused.
          if (length > 1.0001) {
            return fmt::format("the stick ({}, {}) reaches past full deflection: its length is {:.3f}, at most 1",
                               args[0], args[1], length);
          }
        }
        // Screen points may lie off the screen: a drag goes on past the window's edge.
        return {};
      }
      case Command::KeyPress:
      case Command::KeyDown:
      case Command::KeyUp: {
        if (args.size() != 1) return fmt::format("'{}' takes one key name, found {} words", name, args.size());
        const std::optional<Key> key = KeyFromName(args[0]);
        if (!key) return fmt::format("'{}': unknown key '{}' (the keys are {})", name, args[0], KeyList());
        event.key = *key;
        return {};
      }
      case Command::Unfocus:
      case Command::End:
        if (!args.empty()) return fmt::format("'{}' takes nothing after it, found '{}'", name, args[0]);
        return {};
    }
    return {};
  }

  /// What the event presses or lifts must match what the script holds at that point.
  std::string Holds(const InputScript::Event& event) {
    const std::string_view name = NameOf(event.command);
    switch (event.command) {
      case Command::Tap:
      case Command::FingerDown:
        if (_fingerDownLine > 0) {
          return fmt::format("'{}' while the finger put down on line {} is still down", name, _fingerDownLine);
        }
        // A tap lifts its own finger, so it leaves nothing held; it is still refused during a drag
        // because the script has a single finger.
        if (event.command == Command::FingerDown) _fingerDownLine = event.line;
        return {};
      case Command::FingerMove:
      case Command::FingerUp:
      case Command::FingerCancel:
        if (_fingerDownLine == 0) return fmt::format("'{}' with no finger down (put one down with 'down x y')", name);
        if (event.command != Command::FingerMove) _fingerDownLine = 0;
        return {};
      case Command::KeyPress:
      case Command::KeyDown:
        if (auto held = _keysHeld.find(event.key); held != _keysHeld.end()) {
          return fmt::format("'{} {}' while {} is held since line {}", name, KeyName(event.key), KeyName(event.key),
                             held->second);
        }
        if (event.command == Command::KeyDown) _keysHeld[event.key] = event.line;
        return {};
      case Command::KeyUp:
        // erase returns how many entries it removed, so one call both lets the key go and tells
        // whether it was held.
        if (_keysHeld.erase(event.key) == 0) {
          return fmt::format("'keyup {}' but {} is not held (hold it with 'keydown {}')", KeyName(event.key),
                             KeyName(event.key), KeyName(event.key));
        }
        return {};
      // An 'end' with a finger or key still down is accepted here; playback lifts them.
      case Command::Stick:
      case Command::Unfocus:
      case Command::End: return {};
    }
    return {};
  }

  std::vector<InputScript::Event>& _events;
  double _lastTime = 0.0;
  std::optional<bool> _countsFrames;  // set by the first line
  int _firstLine = 0;
  int _endLine = 0;
  // Line of the 'down' still in force, or 0 for none; Parse counts lines from 1, so 0 is free.
  int _fingerDownLine = 0;
  // Each held key with the line of its 'keydown', for the message when it is pressed again.
  std::map<Key, int> _keysHeld;
};

}  // namespace

std::optional<InputScript> InputScript::Parse(std::string_view text, const std::string& name, std::string& error) {
  InputScript script;
  Reader reader(script._events);
  int line = 0;
  while (!text.empty()) {
    ++line;
    const size_t newline = text.find('\n');
    const std::string_view current = text.substr(0, newline);
    // A final newline leaves the text empty here, so no extra blank line is counted; without one,
    // the rest of the text is the last line.
    text = newline == std::string_view::npos ? std::string_view() : text.substr(newline + 1);
    if (std::string wrong = reader.Line(current, line); !wrong.empty()) {
      error = fmt::format("{}:{}: {}", name, line, wrong);
      return std::nullopt;
    }
  }
  if (script._events.empty()) {
    error = fmt::format("{}: the script has no events (one a line: \"<seconds> <command> ...\")", name);
    return std::nullopt;
  }
  return script;
}

std::optional<InputScript> InputScript::Load(const std::filesystem::path& path, std::string& error) {
  std::error_code ec;
  // Tested first because on some platforms a folder can be opened as a stream, and would then be
  // reported as a script without events.
  if (std::filesystem::is_directory(path, ec)) {
    error = fmt::format("{}: is a folder, not an input script", path.string());
    return std::nullopt;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = fmt::format("{}: cannot read the input script: {}", path.string(),
                        std::filesystem::exists(path, ec) ? "not readable" : "no such file");
    return std::nullopt;
  }
  std::ostringstream text;
  text << in.rdbuf();
  return Parse(text.str(), path.string(), error);
}

// The default float format gives the shortest text that reads back as the same float, so a
// described value survives being parsed again.
std::string InputScript::Describe(const Event& event) {
  const std::string_view name = NameOf(event.command);
  switch (event.command) {
    case Command::Stick:
    case Command::Tap:
    case Command::FingerDown:
    case Command::FingerMove:
    case Command::FingerUp:
    case Command::FingerCancel: return fmt::format("{} {} {}", name, event.value.x, event.value.y);
    case Command::KeyPress:
    case Command::KeyDown:
    case Command::KeyUp: return fmt::format("{} {}", name, KeyName(event.key));
    case Command::Unfocus:
    case Command::End: return std::string(name);
  }
  return std::string(name);
}

}  // namespace engine
