/*
 * Keeps one program-wide list of shared textures behind a mutex that every method holds for its
 * whole body. Add replaces an entry whose name matches, which is why Find and Take can stop at the
 * first hit. Find shares ownership with the list, while Take hands the list's own reference to the
 * caller.
 */
#include "engine/render/RenderTextureStore.h"

#include <mutex>

namespace engine {

namespace {
struct Store {
  std::mutex mutex;
  std::vector<std::shared_ptr<RenderTexture>> textures;
};
Store& TheStore() {
  static Store store;
  return store;
}
}  // namespace

void RenderTextureStore::Add(std::shared_ptr<RenderTexture> texture) {
  Store& s = TheStore();
  std::lock_guard lock(s.mutex);
  for (auto& t : s.textures) {
    if (t->name == texture->name) {
      // The new texture takes the old one's position. If the list held the last reference, the old
      // texture is destroyed here with the mutex still locked.
      t = std::move(texture);
      return;
    }
  }
  s.textures.push_back(std::move(texture));
}

std::shared_ptr<RenderTexture> RenderTextureStore::Find(std::string_view name) {
  Store& s = TheStore();
  std::lock_guard lock(s.mutex);
  for (auto& t : s.textures) {
    if (t->name == name) return t;
  }
  return nullptr;
}

std::shared_ptr<RenderTexture> RenderTextureStore::Take(std::string_view name) {
  Store& s = TheStore();
  std::lock_guard lock(s.mutex);
  for (auto it = s.textures.begin(); it != s.textures.end(); ++it) {
    if ((*it)->name == name) {
      // Moved out first, because erase destroys the element.
      auto t = std::move(*it);
      s.textures.erase(it);
      return t;
    }
  }
  return nullptr;
}

std::vector<std::string> RenderTextureStore::Names() {
  Store& s = TheStore();
  std::lock_guard lock(s.mutex);
  std::vector<std::string> names;
  for (auto& t : s.textures) names.push_back(t->name);
  return names;
}

void RenderTextureStore::Clear() {
  Store& s = TheStore();
  std::lock_guard lock(s.mutex);
  s.textures.clear();
}

}  // namespace engine
