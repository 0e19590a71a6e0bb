#include "engine/core/Layers.h"

#include <array>

namespace engine {

namespace {
// Fixed for the whole program: nothing here changes at run time, so engines share no state through it.
constexpr std::array<std::string_view, Layers::kMaxLayers> kNames{"Default", "TransparentFX", "Ignore Raycast", "",
                                                                  "Water",   "UI",            "Player"};
}  // namespace

int Layers::NameToLayer(std::string_view name) {
  if (name.empty()) return -1;
  for (int i = 0; i < kMaxLayers; ++i) {
    if (kNames[i] == name) return i;
  }
  return -1;
}

std::string Layers::LayerToName(int layer) {
  if (layer < 0 || layer >= kMaxLayers) return {};
  return std::string(kNames[layer]);
}

}  // namespace engine
