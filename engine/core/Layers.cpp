/*
 * Maps layer names to indices and back through one mutex-guarded table, in which an empty string
 * marks a free slot. Lookups scan the table or read a range-checked index, and names leave it as
 * copies.
 */
#include "engine/core/Layers.h"

#include <array>
#include <mutex>

namespace engine {

namespace {
struct LayerTable {
  std::mutex mutex;
  std::array<std::string, Layers::kMaxLayers> names{"Default", "TransparentFX", "Ignore Raycast", "", "Water",
                                                    "UI",      "Player"};
};
LayerTable& Table() {
  static LayerTable table;
  return table;
}
}  // namespace

int Layers::NameToLayer(std::string_view name) {
  if (name.empty()) return -1;
  LayerTable& t = Table();
  std::lock_guard lock(t.mutex);
  for (int i = 0; i < kMaxLayers; ++i) {
    if (t.names[i] == name) return i;
  }
  return -1;
}

std::string Layers::LayerToName(int layer) {
  if (layer < 0 || layer >= kMaxLayers) return {};
  LayerTable& t = Table();
  std::lock_guard lock(t.mutex);
  return t.names[layer];
}

int Layers::Define(std::string_view name) {
  if (int existing = NameToLayer(name); existing >= 0) return existing;
  LayerTable& t = Table();
  std::lock_guard lock(t.mutex);
  // Indices below 8 are never handed out, even the empty slot 3, so the first new name gets 8.
  for (int i = 8; i < kMaxLayers; ++i) {
    if (t.names[i].empty()) {
      t.names[i] = std::string(name);
      return i;
    }
  }
  return -1;
}

}  // namespace engine
