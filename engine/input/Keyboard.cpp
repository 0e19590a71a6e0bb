/*
 * Translates keys to names and back by scanning one table in both directions, so a name from
 * KeyName reads back through KeyFromName as the same key.
 */
#include "engine/input/Keyboard.h"

#include <array>
#include <utility>

namespace engine {

namespace {

// clang-format off
constexpr std::array<std::pair<Key, std::string_view>, static_cast<size_t>(Key::Count)> kKeyNames{{
    {Key::W, "W"}, {Key::A, "A"}, {Key::S, "S"}, {Key::D, "D"},
    {Key::Up, "Up"}, {Key::Down, "Down"}, {Key::Left, "Left"}, {Key::Right, "Right"},
    {Key::Space, "Space"}, {Key::Escape, "Escape"}, {Key::Enter, "Enter"}}};
// clang-format on

}  // namespace

std::string_view KeyName(Key key) {
  for (const auto& [k, name] : kKeyNames) {
    if (k == key) return name;
  }
  // Reached for Key::Count, which has no row; KeyFromName finds no key for "?".
  return "?";
}

std::optional<Key> KeyFromName(std::string_view name) {
  for (const auto& [k, n] : kKeyNames) {
    if (n == name) return k;
  }
  return std::nullopt;
}

}  // namespace engine
