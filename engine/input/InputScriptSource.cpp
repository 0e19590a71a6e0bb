/*
 * Feeds a parsed script into the input system as frames go by. BeforePointers plays the events
 * that have come due, pushing touches and key changes in time for the same frame to read them and
 * keeping the stick's value, which Update then offers to the action. Once the last event has been
 * played, whatever is still held is let go.
 */
#include "engine/input/InputScriptSource.h"

#include "engine/input/InputSystem.h"

namespace engine {

void InputScriptSource::BeforePointers(InputSystem& input, double realTime) {
  if (Finished()) return;
  if (_startedAt < 0.0) _startedAt = realTime;
  // Frame times are sums of float steps: an event at 0.5 s is due on the frame whose clock reads
  // 0.4999999.
  constexpr double kTolerance = 1e-6;
  // The frame count is read before it goes up, so an event at 0f is due on the first call.
  const double now = _script.InFrames() ? static_cast<double>(_framesPlayed) : realTime - _startedAt + kTolerance;
  ++_framesPlayed;
  while (!Finished() && _script.Events()[_next].time <= now) Play(input, _script.Events()[_next++]);
  // Runs in the same frame as the last event and before Update, so a stick value on the script's
  // last line is never offered; a later line, such as 'end', is what makes it last.
  if (Finished()) LetGo(input);
}

// Offered again each frame, because the action goes back to zero at the start of every frame.
void InputScriptSource::Update(InputSystem& input, double) { input.Action(_action).Offer(_stick); }

void InputScriptSource::Play(InputSystem& input, const InputScript::Event& event) {
  using Command = InputScript::Command;
  PointerQueue& pointers = input.Pointers();
  auto touch = [&](PointerPhase phase, const Vec2& at) {
    pointers.Push(PointerEvent{phase, kScriptFinger, at, false});
  };
  switch (event.command) {
    case Command::Stick: _stick = event.value; break;
    case Command::Tap:
      touch(PointerPhase::Down, event.value);
      touch(PointerPhase::Up, event.value);
      break;
    case Command::FingerDown:
      touch(PointerPhase::Down, event.value);
      _fingerDown = true;
      // Kept so that LetGo can lift the finger where it last was.
      _finger = event.value;
      break;
    case Command::FingerMove:
      touch(PointerPhase::Move, event.value);
      _finger = event.value;
      break;
    case Command::FingerUp:
    case Command::FingerCancel:
      touch(event.command == Command::FingerUp ? PointerPhase::Up : PointerPhase::Cancel, event.value);
      _fingerDown = false;
      break;
    case Command::KeyPress:
      // Down and up at once: the frame sees the press (Keyboard::WasPressed), never a held key.
      input.GetKeyboard().SetDown(event.key, true);
      input.GetKeyboard().SetDown(event.key, false);
      break;
    case Command::KeyDown:
      input.GetKeyboard().SetDown(event.key, true);
      _keysHeld.insert(event.key);
      break;
    case Command::KeyUp:
      input.GetKeyboard().SetDown(event.key, false);
      _keysHeld.erase(event.key);
      break;
    case Command::Unfocus: input.NoteFocusLost(); break;
    case Command::End: break;
  }
}

void InputScriptSource::LetGo(InputSystem& input) {
  _stick = Vec2(0.0f);
  if (_fingerDown) input.Pointers().Push(PointerEvent{PointerPhase::Up, kScriptFinger, _finger, false});
  _fingerDown = false;
  for (Key key : _keysHeld) input.GetKeyboard().SetDown(key, false);
  _keysHeld.clear();
}

}  // namespace engine
