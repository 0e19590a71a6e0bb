/*
 * Clears the active target and keeps a mutex-guarded list of compute shaders, one per name.
 */
#include "engine/render/GraphicsContext.h"

#include "engine/render/ComputeShader.h"
#include "engine/render/RenderTexture.h"

namespace engine {

void GraphicsContext::ClearActive(const Vec4& color) {
  // Uses the texture's own device, which may differ from the one now installed.
  if (_active && _active->Device()) _active->Device()->ClearTexture(*_active, color);
}

std::shared_ptr<ComputeShader> GraphicsContext::FindComputeShader(std::string_view name) const {
  std::lock_guard lock(_shadersMutex);
  for (const auto& s : _computeShaders) {
    if (s->Name() == name) return s;
  }
  return nullptr;
}

void GraphicsContext::RegisterComputeShader(std::shared_ptr<ComputeShader> shader) {
  std::lock_guard lock(_shadersMutex);
  for (auto& s : _computeShaders) {
    if (s->Name() == shader->Name()) {
      // Replacing in place keeps names unique; earlier holders still own the old shader.
      s = std::move(shader);
      return;
    }
  }
  _computeShaders.push_back(std::move(shader));
}

}  // namespace engine
