#pragma once
/// Shader property ids: each property name maps to one id for the whole program, so per-frame
/// code sets properties by integer instead of by string.

#include <string>
#include <string_view>

namespace engine {

class ShaderProperty {
 public:
  /// The id of `name`; the same name always gives the same id. Thread-safe.
  static int PropertyToID(std::string_view name);
  /// The name behind an id, or "" for an unknown id.
  static std::string NameOf(int id);
};

}  // namespace engine
