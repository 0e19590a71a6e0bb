#pragma once
/// Names of an enumeration's values, so that templates can write enums by name and the game can
/// print them. Declare once, next to the enum:
///
///   enum class ESeason : int32_t { NONE = 0, SPRING = 1 };
///   ENGINE_ENUM_NAMES(ESeason, {"NONE", 0}, {"SPRING", 1})   // at global namespace scope

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace engine {

struct EnumEntry {
  const char* name;
  int32_t value;
};

template <class E>
struct EnumTraits;  // specialised by ENGINE_ENUM_NAMES: static std::span<const EnumEntry> Entries();

template <class E>
concept NamedEnum = requires {
  EnumTraits<E>::Entries();
};

/// The value's name, or its number as text when it has none.
template <NamedEnum E>
std::string EnumName(E value) {
  for (const EnumEntry& e : EnumTraits<E>::Entries()) {
    if (e.value == static_cast<int32_t>(value)) return e.name;
  }
  return std::to_string(static_cast<int32_t>(value));
}

template <NamedEnum E>
bool EnumFromName(std::string_view name, E& out) {
  for (const EnumEntry& e : EnumTraits<E>::Entries()) {
    if (name == e.name) {
      out = static_cast<E>(e.value);
      return true;
    }
  }
  return false;
}

}  // namespace engine

#define ENGINE_ENUM_NAMES(Enum, ...)                                   \
  template <>                                                          \
  struct engine::EnumTraits<Enum> {                                    \
    static std::span<const ::engine::EnumEntry> Entries() {            \
      static constexpr ::engine::EnumEntry kEntries[] = {__VA_ARGS__}; \
      return kEntries;                                                 \
    }                                                                  \
  };
