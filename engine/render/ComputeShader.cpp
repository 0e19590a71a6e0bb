/*
 * Looks up kernels by name, records what each is bound to, and passes valid dispatches to the
 * device. A kernel's index in registration order is the key for everything else, and the device
 * reads the bindings back through Buffers and Textures while it runs.
 */
#include "engine/render/ComputeShader.h"

#include "engine/core/Log.h"
#include "engine/render/GraphicsDevice.h"

namespace engine {

namespace {

// Returned by reference for kernels with no bindings, so they must outlive the call.
const std::map<std::string, ComputeBuffer*> kNoBuffers;
const std::map<std::string, RenderTexture*> kNoTextures;

}  // namespace

int ComputeShader::FindKernel(std::string_view name) const {
  for (size_t i = 0; i < _kernels.size(); ++i) {
    if (_kernels[i].name == name) return static_cast<int>(i);
  }
  Log::Error("Compute shader '" + _name + "' has no kernel named '" + std::string(name) + "'");
  return -1;
}

bool ComputeShader::HasKernel(std::string_view name) const {
  for (const KernelSource& k : _kernels) {
    if (k.name == name) return true;
  }
  return false;
}

void ComputeShader::GetKernelThreadGroupSizes(int kernel, uint32_t& x, uint32_t& y, uint32_t& z) const {
  // Kernel() uses at(), so the -1 of a failed FindKernel throws here.
  const KernelSource& k = Kernel(kernel);
  x = k.groupX;
  y = k.groupY;
  z = k.groupZ;
}

void ComputeShader::SetBuffer(int kernel, const std::string& name, ComputeBuffer& buffer) {
  // Only the address is kept: the buffer must outlive the binding or be unbound with ClearBindings
  // first.
  _bindings[kernel].buffers[name] = &buffer;
}

void ComputeShader::SetTexture(int kernel, const std::string& name, RenderTexture& texture) {
  _bindings[kernel].textures[name] = &texture;
}

void ComputeShader::Dispatch(GraphicsDevice& device, int kernel, int x, int y, int z) {
  // Catches the -1 of a failed FindKernel before the device indexes with it.
  if (kernel < 0 || static_cast<size_t>(kernel) >= _kernels.size()) {
    Log::Error("Compute shader '" + _name + "': dispatch of kernel " + std::to_string(kernel) + ", which it lacks");
    return;
  }
  device.Dispatch(*this, kernel, x, y, z);
}

const std::map<std::string, ComputeBuffer*>& ComputeShader::Buffers(int kernel) const {
  auto it = _bindings.find(kernel);
  return it == _bindings.end() ? kNoBuffers : it->second.buffers;
}

const std::map<std::string, RenderTexture*>& ComputeShader::Textures(int kernel) const {
  auto it = _bindings.find(kernel);
  return it == _bindings.end() ? kNoTextures : it->second.textures;
}

}  // namespace engine
