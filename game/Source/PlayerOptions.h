#pragma once
/// The player's choices that are not progress: the on-screen joystick's side and size, shadows and
/// quality. Each is a whole number in the preference store under its key, read once at start; a
/// stored value that is not one of the option's (or not a number) is warned of, naming the key, and
/// the default is used until the player picks one. Each change is stored and flushed at once, so a
/// game killed right after it keeps it.

#include <array>
#include <cstddef>
#include <cstdint>

namespace engine {
class PreferenceStore;
}

namespace Source {

class PlayerOptions {
 public:
  enum class Option { JOYSTICK_SIDE, JOYSTICK_SIZE, SHADOWS_ON, QUALITY };
  static constexpr int kOptionCount = 4;

  // The values of each option.
  enum JoystickSide : int32_t { ANY_SIDE = 0, LEFT_SIDE = 1, RIGHT_SIDE = 2 };
  enum JoystickSize : int32_t { SMALL = 0, MEDIUM = 1, LARGE = 2 };
  enum Quality : int32_t { LOW = 0, HIGH = 1 };

  struct Info {
    const char* key;
    int32_t defaultValue;
    int32_t valueCount;  // the values are 0 to valueCount - 1
  };
  static const Info& InfoOf(Option option);

  /// Reads every option's key (see the top of this file).
  static PlayerOptions Load(engine::PreferenceStore& store);

  int32_t Get(Option option) const { return _values[Index(option)]; }
  /// Stores and flushes the value; one outside the option's values is refused with an error naming
  /// the key, and nothing changes.
  void Set(Option option, int32_t value);

 private:
  explicit PlayerOptions(engine::PreferenceStore& store) : _store(&store) {}
  static size_t Index(Option option) { return static_cast<size_t>(option); }

  engine::PreferenceStore* _store;
  std::array<int32_t, kOptionCount> _values{};
};

}  // namespace Source
