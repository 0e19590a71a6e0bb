#pragma once
/// Which keys are held. The window backend sets them; tests set them directly.

#include <bitset>

namespace engine {

enum class Key { W, A, S, D, Up, Down, Left, Right, Space, Escape, Enter, Count };

class Keyboard {
 public:
  bool IsDown(Key key) const { return _down[static_cast<size_t>(key)]; }
  void SetDown(Key key, bool down) { _down[static_cast<size_t>(key)] = down; }
  void ReleaseAll() { _down.reset(); }

 private:
  std::bitset<static_cast<size_t>(Key::Count)> _down;
};

}  // namespace engine
