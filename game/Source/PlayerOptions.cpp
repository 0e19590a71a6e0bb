/*
 * Keeps a few numbered choices in memory and writes changes through to the preference store. One
 * table gives each option its key, default and number of values; an option's enum value is its
 * index both there and in the array of values, so the table's rows must stay in the enum's order.
 * Load checks what is stored and Set checks what is asked, so Get needs no range test of its own.
 */
#include "Source/PlayerOptions.h"

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/platform/PreferenceStore.h"

namespace Source {

namespace {
// clang-format off
constexpr PlayerOptions::Info kInfos[PlayerOptions::kOptionCount] = {
    {"JOYSTICK_SIDE", PlayerOptions::ANY_SIDE, 3},
    {"JOYSTICK_SIZE", PlayerOptions::MEDIUM, 3},
    {"SHADOWS_ON", 1, 2},
    {"QUALITY", PlayerOptions::HIGH, 2}};
// clang-format on
}  // namespace

const PlayerOptions::Info& PlayerOptions::InfoOf(Option option) { return kInfos[Index(option)]; }

PlayerOptions PlayerOptions::Load(engine::PreferenceStore& store) {
  PlayerOptions options(store);
  for (size_t i = 0; i < kOptionCount; ++i) {
    const Info& info = kInfos[i];
    int32_t value = info.defaultValue;
    if (store.HasKey(info.key)) {
      // A stored text is warned of by the store itself and reads as the default.
      value = store.GetInt(info.key, info.defaultValue);
      // The count itself is already out of range: an option with 3 values takes 0 to 2, so a
      // stored 3 becomes the default.
      if (value < 0 || value >= info.valueCount) {
        engine::Log::Warning(fmt::format("Settings: the stored {} is {}, not one of 0 to {}; using {}", info.key,
                                         value, info.valueCount - 1, info.defaultValue));
        // Replaced in memory only; the stored number stays until Set writes a new one.
        value = info.defaultValue;
      }
    }
    options._values[i] = value;
  }
  return options;
}

void PlayerOptions::Set(Option option, int32_t value) {
  const Info& info = InfoOf(option);
  if (value < 0 || value >= info.valueCount) {
    engine::Log::Error(
        fmt::format("Settings: {} cannot be {}: its values are 0 to {}", info.key, value, info.valueCount - 1));
    return;
  }
  _values[Index(option)] = value;
  _store->SetInt(info.key, value);
  _store->Flush();
}

}  // namespace Source
