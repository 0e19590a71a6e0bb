#pragma once
/// Compute kernels by name, with their bindings: integers, structured buffers and writable
/// textures. A kernel is written twice, as GLSL compute source (run by the GL device on GL 4.3
/// contexts) and as a C++ function of the thread id (run by the CPU device everywhere else, the web
/// build and headless runs included); the two must write the same texels.
///
///   ComputeShader& shader = *graphics.FindComputeShader("AnimationInfoTexGen");
///   int kernel = shader.FindKernel("CSMain");
///   uint32_t gx, gy, gz;
///   shader.GetKernelThreadGroupSizes(kernel, gx, gy, gz);
///   shader.SetInt("VertCount", vertexCount);
///   shader.SetBuffer(kernel, "Info", buffer);
///   shader.SetTexture(kernel, "OutPosition", positions);
///   shader.Dispatch(graphics.Device(), kernel, vertexCount / gx + 1, frames / gy + 1, 1);

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

class ComputeBuffer;
class GraphicsDevice;
class RenderTexture;

/// What a CPU kernel invocation sees: the bindings by name and its thread id.
class KernelContext {
 public:
  virtual ~KernelContext() = default;
  virtual int GetInt(std::string_view name) const = 0;
  virtual const ComputeBuffer* Buffer(std::string_view name) const = 0;
  virtual RenderTexture* Texture(std::string_view name) const = 0;
};

struct KernelSource {
  std::string name;
  uint32_t groupX = 1, groupY = 1, groupZ = 1;
  /// The body of a GLSL 4.30 compute shader after the version line and the local size.
  std::string glsl;
  /// The same kernel for one thread on the CPU.
  std::function<void(const KernelContext&, glm::uvec3 threadId)> cpu;
};

class ComputeShader {
 public:
  explicit ComputeShader(std::string name) : _name(std::move(name)) {}

  const std::string& Name() const { return _name; }
  void AddKernel(KernelSource kernel) { _kernels.push_back(std::move(kernel)); }

  /// The kernel's index, or -1 (logged) when the shader has none of that name.
  int FindKernel(std::string_view name) const;
  bool HasKernel(std::string_view name) const;
  void GetKernelThreadGroupSizes(int kernel, uint32_t& x, uint32_t& y, uint32_t& z) const;
  const KernelSource& Kernel(int kernel) const { return _kernels.at(static_cast<size_t>(kernel)); }

  void SetInt(const std::string& name, int value) { _ints[name] = value; }
  void SetBuffer(int kernel, const std::string& name, ComputeBuffer& buffer);
  void SetTexture(int kernel, const std::string& name, RenderTexture& texture);
  /// Forgets the kernel's buffer and texture bindings (before they are released).
  void ClearBindings(int kernel) { _bindings.erase(kernel); }
  /// Runs `x × y × z` thread groups of the kernel on `device`.
  void Dispatch(GraphicsDevice& device, int kernel, int x, int y, int z);

  const std::map<std::string, int>& Ints() const { return _ints; }
  const std::map<std::string, ComputeBuffer*>& Buffers(int kernel) const;
  const std::map<std::string, RenderTexture*>& Textures(int kernel) const;

 private:
  struct Bindings {
    std::map<std::string, ComputeBuffer*> buffers;
    std::map<std::string, RenderTexture*> textures;
  };
  std::string _name;
  std::vector<KernelSource> _kernels;
  std::map<std::string, int> _ints;
  std::map<int, Bindings> _bindings;
};

}  // namespace engine
