#pragma once
/// Named layers (0..31) that objects carry. Trigger volumes compare the other collider's layer
/// name. The table starts with the engine's built-in names; a game defines its own at start-up.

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
  /// Defines a layer name at the first free index (or returns its index if defined). -1 if full.
  static int Define(std::string_view name);
};

}  // namespace engine
