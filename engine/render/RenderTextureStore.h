#pragma once
/// Render textures kept in memory by name after whoever made them is done with them: the bakers
/// leave their textures here, as a GPU would keep them, and a tool takes them out to save them.
/// One an engine (GraphicsContext). Safe from any thread; a second texture of a name replaces the
/// first.

#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/RenderTexture.h"

namespace engine {

class RenderTextureStore {
 public:
  void Add(std::shared_ptr<RenderTexture> texture);
  /// The texture of that name, or null.
  std::shared_ptr<RenderTexture> Find(std::string_view name) const;
  /// Removes and returns the texture of that name (null when there is none).
  std::shared_ptr<RenderTexture> Take(std::string_view name);
  std::vector<std::string> Names() const;
  void Clear();

 private:
  mutable std::mutex _mutex;
  std::vector<std::shared_ptr<RenderTexture>> _textures;
};

}  // namespace engine
