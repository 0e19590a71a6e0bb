#pragma once
/// What one engine's graphics keep between calls: the device its render textures, buffers and
/// kernels run on, the active render target, the render textures kept by name, the compute shaders
/// by name and the crowd's baked animations. The Engine owns one; two engines share none of it.
///
///   GraphicsContext& graphics = engine.Graphics();
///   rt.Create(graphics.Device());
///   graphics.SetActiveTarget(&rt);
///   graphics.ClearActive(Vec4(0.0f));
///   graphics.SetActiveTarget(nullptr);

#include <memory>
#include <mutex>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/BakedAnimation.h"
#include "engine/render/GraphicsDevice.h"
#include "engine/render/RenderTextureStore.h"

namespace engine {

class ComputeShader;
class RenderTexture;

class GraphicsContext {
 public:
  GraphicsContext() = default;
  GraphicsContext(const GraphicsContext&) = delete;
  GraphicsContext& operator=(const GraphicsContext&) = delete;

  /// The device in use: the one installed, else this context's CPU device.
  GraphicsDevice& Device() { return _installed ? *_installed : _cpu; }
  /// Installs a device (null: back to the CPU device). The caller keeps it alive while installed.
  void SetDevice(GraphicsDevice* device) { _installed = device; }
  /// The CPU device, always available.
  GraphicsDevice& Cpu() { return _cpu; }

  /// The render target that reads and clears go to (null: none). Whoever sets it resets it before
  /// the texture goes.
  RenderTexture* ActiveTarget() const { return _active; }
  void SetActiveTarget(RenderTexture* target) { _active = target; }
  /// Clears the active render target, if any, on the device that holds it.
  void ClearActive(const Vec4& color);

  /// The compute shader registered under this name, or null.
  std::shared_ptr<ComputeShader> FindComputeShader(std::string_view name) const;
  /// Registers a shader under its name, replacing one of the same name.
  void RegisterComputeShader(std::shared_ptr<ComputeShader> shader);

  RenderTextureStore& RenderTextures() { return _renderTextures; }
  BakedAnimationLibrary& BakedAnimations() { return _bakedAnimations; }
  const BakedAnimationLibrary& BakedAnimations() const { return _bakedAnimations; }

 private:
  CpuGraphicsDevice _cpu;
  GraphicsDevice* _installed = nullptr;
  RenderTexture* _active = nullptr;
  mutable std::mutex _shadersMutex;
  std::vector<std::shared_ptr<ComputeShader>> _computeShaders;
  BakedAnimationLibrary _bakedAnimations;
  // Last: its textures go first, while the CPU device they may live on still exists.
  RenderTextureStore _renderTextures;
};

}  // namespace engine
