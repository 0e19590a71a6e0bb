#pragma once
/// Plays an input script (InputScript.h) into the input system: the stick into the "Move" action,
/// touches into the pointer events (so the UI and the on-screen joystick get them as they would a
/// finger's), keys into the keyboard. The clock starts at the first frame it plays.

#include <cstddef>
#include <cstdint>
#include <set>

#include "engine/input/InputScript.h"
#include "engine/input/InputSource.h"

namespace engine {

class InputScriptSource final : public InputSource {
 public:
  /// The finger the script touches with: a touch id of its own, apart from the mouse and the
  /// first fingers of a real touch screen.
  static constexpr int kScriptFinger = 8;

  explicit InputScriptSource(InputScript script, std::string action = "Move")
      : _script(std::move(script)), _action(std::move(action)) {}

  /// Whether every event has been played (from then on the script holds nothing).
  bool Finished() const { return _next >= _script.Events().size(); }

  void BeforePointers(InputSystem& input, double realTime) override;
  void Update(InputSystem& input, double realTime) override;

 private:
  void Play(InputSystem& input, const InputScript::Event& event);
  void LetGo(InputSystem& input);

  InputScript _script;
  std::string _action;
  size_t _next = 0;
  double _startedAt = -1.0;
  int64_t _framesPlayed = 0;  // frames since the first it played, for a script that counts frames
  Vec2 _stick{0.0f};
  bool _fingerDown = false;
  Vec2 _finger{0.0f};
  std::set<Key> _keysHeld;
};

}  // namespace engine
