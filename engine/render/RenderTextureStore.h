#pragma once
/// Render textures kept in memory by name after whoever made them is done with them: the bakers
/// leave their textures here, as a GPU would keep them, and a tool takes them out to save them.
/// Safe from any thread; a second texture of a name replaces the first.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/RenderTexture.h"

namespace engine {

class RenderTextureStore {
 public:
  static void Add(std::shared_ptr<RenderTexture> texture);
  /// The texture of that name, or null.
  static std::shared_ptr<RenderTexture> Find(std::string_view name);
  /// Removes and returns the texture of that name (null when there is none).
  static std::shared_ptr<RenderTexture> Take(std::string_view name);
  static std::vector<std::string> Names();
  static void Clear();
};

}  // namespace engine
