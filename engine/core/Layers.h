#pragma once
/// Named layers (0..31) that objects carry. Trigger volumes compare the other collider's layer
/// name. The table holds the engine's built-in names, the same for every engine; a template names
/// its objects' layers from it.

#include <string>
#include <string_view>

namespace engine {

class Layers {
 public:
  static constexpr int kMaxLayers = 32;
  /// Index of the named layer, or -1 when no such layer is defined.
  static int NameToLayer(std::string_view name);
  /// Name of the layer, or "" when undefined.
  static std::string LayerToName(int layer);
};

}  // namespace engine
