#include "engine/input/InputRecorder.h"

#include <fmt/format.h>

#include <cmath>

#include "engine/input/InputSystem.h"

namespace engine {

std::unique_ptr<InputRecorder> InputRecorder::Open(const std::filesystem::path& path, const std::string& header,
                                                   std::string& error) {
  std::ofstream file(path, std::ios::trunc);
  if (!file) {
    error = fmt::format("{}: cannot write the input recording", path.string());
    return nullptr;
  }
  for (size_t start = 0; start < header.size();) {
    size_t end = header.find('\n', start);
    if (end == std::string::npos) end = header.size();
    file << "# " << header.substr(start, end - start) << '\n';
    start = end + 1;
  }
  return std::unique_ptr<InputRecorder>(new InputRecorder(std::move(file), "Move"));
}

InputRecorder::~InputRecorder() {
  Write(InputScript::Command::End);
  _file.close();
}

void InputRecorder::BeforePointers(InputSystem& input, double realTime) {
  if (_startedAt < 0.0) _startedAt = realTime;
  _now = realTime - _startedAt;
  using Command = InputScript::Command;
  for (const PointerEvent& e : input.Pointers().Events()) {
    if (e.phase == PointerPhase::Down && !_finger) {
      _finger = e.Key();
      Write(Command::FingerDown, e.position);
    } else if (_finger && e.Key() == *_finger) {
      switch (e.phase) {
        case PointerPhase::Down: break;  // a second down without a release: the held one goes on
        case PointerPhase::Move: Write(Command::FingerMove, e.position); break;
        case PointerPhase::Up:
        case PointerPhase::Cancel:
          Write(e.phase == PointerPhase::Up ? Command::FingerUp : Command::FingerCancel, e.position);
          _finger.reset();
          break;
      }
    }
  }
}

void InputRecorder::Update(InputSystem& input, double) {
  using Command = InputScript::Command;
  const Keyboard& keys = input.GetKeyboard();
  for (size_t k = 0; k < _keysDown.size(); ++k) {
    const Key key = static_cast<Key>(k);
    const bool down = keys.IsDown(key);
    if (down && !_keysDown[k]) {
      Write(Command::KeyDown, Vec2(0.0f), key);
    } else if (!down && _keysDown[k]) {
      Write(Command::KeyUp, Vec2(0.0f), key);
    } else if (!down && keys.WasPressed(key)) {
      Write(Command::KeyPress, Vec2(0.0f), key);  // pressed and let go between two frames
    }
    _keysDown[k] = down;
  }
  const Vec2 move = input.Action(_action).ReadVector2();
  if (move != _stick) {
    _stick = move;
    Write(Command::Stick, move);
  }
}

void InputRecorder::Write(InputScript::Command command, Vec2 value, Key key) {
  InputScript::Event event;
  event.command = command;
  event.value = value;
  event.key = key;
  // Milliseconds, rounded down so that the event plays on the frame it was seen in (frames are
  // more than a millisecond apart); values in the shortest text that reads back as the same number.
  _file << fmt::format("{:.3f} {}\n", std::floor(_now * 1000.0) / 1000.0, InputScript::Describe(event));
  _file.flush();
}

}  // namespace engine
