/*
 * Turns the held keys into a direction of length one and offers it to the named action on each
 * update, unless the settings have the keyboard switched off.
 */
#include "engine/input/KeyboardMoveSource.h"

#include "engine/input/InputSettings.h"
#include "engine/input/InputSystem.h"
#include "engine/input/Keyboard.h"

namespace engine {

void KeyboardMoveSource::Update(InputSystem& input, double) {
  if (!input.Settings().keyboardEnabled) return;
  Vec2 v(0.0f);
  if (_keyboard.IsDown(Key::D) || _keyboard.IsDown(Key::Right)) v.x += 1.0f;
  if (_keyboard.IsDown(Key::A) || _keyboard.IsDown(Key::Left)) v.x -= 1.0f;
  if (_keyboard.IsDown(Key::W) || _keyboard.IsDown(Key::Up)) v.y += 1.0f;
  if (_keyboard.IsDown(Key::S) || _keyboard.IsDown(Key::Down)) v.y -= 1.0f;
  float len = glm::length(v);
  // Opposite keys cancel out to length zero; dividing by that would give NaN, so nothing is
  // offered.
  if (len > 0.0f) input.Action(_action).Offer(v / len);
}

}  // namespace engine
