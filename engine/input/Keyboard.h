#pragma once
/// Which keys are held, and which went down since the frame before. The window backend (or an input
/// script) sets them; tests set them directly. A press is kept even when the key is let go again
/// before the frame runs, so a quick tap of Escape is never missed.

#include <bitset>
#include <optional>
#include <string_view>

namespace engine {

enum class Key { W, A, S, D, Up, Down, Left, Right, Space, Escape, Enter, Count };

/// The key's name as scripts and logs write it ("Escape", "W").
std::string_view KeyName(Key key);
/// The key of that name (exact case), or none.
std::optional<Key> KeyFromName(std::string_view name);

class Keyboard {
 public:
  bool IsDown(Key key) const { return _down[Index(key)]; }
  /// Whether the key went down between the previous frame's input update and this one's.
  bool WasPressed(Key key) const { return _pressed[Index(key)]; }

  void SetDown(Key key, bool down) {
    if (down && !IsDown(key)) _pressesSinceFrame.set(Index(key));
    _down.set(Index(key), down);
  }
  void ReleaseAll() { _down.reset(); }
  /// Called by the input system at the start of a frame: the presses since the last frame become
  /// this frame's.
  void BeginFrame() {
    _pressed = _pressesSinceFrame;
    _pressesSinceFrame.reset();
  }

 private:
  using Keys = std::bitset<static_cast<size_t>(Key::Count)>;
  static size_t Index(Key key) { return static_cast<size_t>(key); }

  Keys _down;
  Keys _pressed;
  Keys _pressesSinceFrame;
};

}  // namespace engine
