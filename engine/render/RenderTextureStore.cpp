/*
 * Holds shares of textures in a vector guarded by one mutex, and finds them by comparing names in
 * order. Find hands out a further share, while Take gives up the store's own.
 */
#include "engine/render/RenderTextureStore.h"

namespace engine {

void RenderTextureStore::Add(std::shared_ptr<RenderTexture> texture) {
  std::lock_guard lock(_mutex);
  for (auto& t : _textures) {
    if (t->name == texture->name) {
      // Replacing in place keeps the name's position in Names() and avoids a second entry for it.
      t = std::move(texture);
      return;
    }
  }
  _textures.push_back(std::move(texture));
}

std::shared_ptr<RenderTexture> RenderTextureStore::Find(std::string_view name) const {
  std::lock_guard lock(_mutex);
  for (auto& t : _textures) {
    if (t->name == name) return t;
  }
  return nullptr;
}

std::shared_ptr<RenderTexture> RenderTextureStore::Take(std::string_view name) {
  std::lock_guard lock(_mutex);
  for (auto it = _textures.begin(); it != _textures.end(); ++it) {
    if ((*it)->name == name) {
      // Moved out before the erase, which destroys the element and invalidates the iterator.
      auto t = std::move(*it);
      _textures.erase(it);
      return t;
    }
  }
  return nullptr;
}

std::vector<std::string> RenderTextureStore::Names() const {
  std::lock_guard lock(_mutex);
  std::vector<std::string> names;
  for (auto& t : _textures) names.push_back(t->name);
  return names;
}

void RenderTextureStore::Clear() {
  // Released outside the lock: a texture's release may call into its device.
  std::vector<std::shared_ptr<RenderTexture>> released;
  {
    std::lock_guard lock(_mutex);
    // The swap empties the store in one step, and the textures are dropped only once the inner
    // block has unlocked.
    released.swap(_textures);
  }
}

}  // namespace engine
