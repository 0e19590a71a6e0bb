/*
 * Implements the CPU device: textures are plain byte arrays inside the render texture, and a
 * dispatch is a triple loop calling the kernel's C++ function. Each dispatch builds one context
 * that resolves binding names against the shader, and passes it to every thread of that dispatch.
 * Everything runs on the calling thread, so results are complete when Dispatch returns.
 */
#include "engine/render/GraphicsDevice.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Log.h"
#include "engine/render/ComputeBuffer.h"
#include "engine/render/ComputeShader.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/TexelCodec.h"

namespace engine {

namespace {

class CpuKernelContext final : public KernelContext {
 public:
  CpuKernelContext(const ComputeShader& shader, int kernel) : _shader(shader), _kernel(kernel) {}
  int GetInt(std::string_view name) const override {
    return Remembered<int>(_ints, name, [&] {
      auto it = _shader.Ints().find(std::string(name));
      // An integer that was never set reads as 0, while missing buffers and textures read as null.
      return it == _shader.Ints().end() ? 0 : it->second;
    });
  }
  const ComputeBuffer* Buffer(std::string_view name) const override {
    return Remembered<const ComputeBuffer*>(_buffers, name, [&]() -> const ComputeBuffer* {
      const auto& buffers = _shader.Buffers(_kernel);
      auto it = buffers.find(std::string(name));
      return it == buffers.end() ? nullptr : it->second;
    });
  }
  RenderTexture* Texture(std::string_view name) const override {
    return Remembered<RenderTexture*>(_textures, name, [&]() -> RenderTexture* {
      const auto& textures = _shader.Textures(_kernel);
      auto it = textures.find(std::string(name));
      return it == textures.end() ? nullptr : it->second;
    });
  }

 private:
  // A kernel runs once a thread and asks for the same few names each time, while the bindings stay
  // as they are for the whole dispatch: each answer is kept beside its name, so that a thread
  // compares a few short names instead of building a string and searching a map for each.
  template <class T>
  struct Answer {
    std::string name;
    T value;
  };
  template <class T, class Find>
  static T Remembered(std::vector<Answer<T>>& answers, std::string_view name, Find find) {
    for (const Answer<T>& a : answers) {
      if (a.name == name) return a.value;
    }
    T value = find();
    // Past 16 names of one kind the answers are still right, but are looked up again on each
    // request.
    if (answers.size() < kMostAnswers) answers.push_back({std::string(name), value});
    return value;
  }
  static constexpr size_t kMostAnswers = 16;

  const ComputeShader& _shader;
  int _kernel;
  // Filled from const methods without a lock, so one context must not be shared between threads.
  mutable std::vector<Answer<int>> _ints;
  mutable std::vector<Answer<const ComputeBuffer*>> _buffers;
  mutable std::vector<Answer<RenderTexture*>> _textures;
};

}  // namespace

bool CpuGraphicsDevice::CreateTexture(RenderTexture& texture) {
  // Sizes the array to width × height × bytes per texel and zeroes it, dropping whatever texels
  // were there before.
  texture.CpuTexels().assign(
      static_cast<size_t>(texture.Width()) * static_cast<size_t>(texture.Height()) * BytesPerTexel(texture.Format()),
      0);
  return true;
}

void CpuGraphicsDevice::ReleaseTexture(RenderTexture& texture) {
  texture.CpuTexels().clear();
  // clear() alone would keep the memory allocated.
  texture.CpuTexels().shrink_to_fit();
}

void CpuGraphicsDevice::ClearTexture(RenderTexture& texture, const Vec4& color) {
  const size_t size = BytesPerTexel(texture.Format());
  std::vector<uint8_t>& texels = texture.CpuTexels();
  std::vector<uint8_t> one(size);
  // The colour is encoded once and its bytes are then copied to each texel, sparing a conversion
  // per texel.
  EncodeTexel(one.data(), texture.Format(), color);
  for (size_t at = 0; at + size <= texels.size(); at += size) std::copy(one.begin(), one.end(), texels.begin() + at);
}

void CpuGraphicsDevice::ReadTexture(RenderTexture& texture, std::vector<uint8_t>& out) {
  // A caller may pass the texture's own array, which already holds the answer.
  if (&out != &texture.CpuTexels()) out = texture.CpuTexels();
}

void CpuGraphicsDevice::Dispatch(ComputeShader& shader, int kernel, int x, int y, int z) {
  const KernelSource& k = shader.Kernel(kernel);
  if (!k.cpu) {
    Log::Error("Compute shader '" + shader.Name() + "': kernel '" + k.name + "' has no CPU version");
    return;
  }
  const CpuKernelContext context(shader, kernel);
  // Negative counts become 0 and run nothing; converted to unsigned as they are, they would turn
  // into huge loops.
  const glm::uvec3 groups(std::max(x, 0), std::max(y, 0), std::max(z, 0));
  const glm::uvec3 size(k.groupX, k.groupY, k.groupZ);
  // Thread ids are global across groups. 100 items in groups of 8, dispatched as 100 / 8 + 1 = 13
  // groups, run ids 0 to 103, so a kernel must cope with ids past its data.
  const glm::uvec3 threads = groups * size;
  for (uint32_t tz = 0; tz < threads.z; ++tz) {
    for (uint32_t ty = 0; ty < threads.y; ++ty) {
      for (uint32_t tx = 0; tx < threads.x; ++tx) k.cpu(context, glm::uvec3(tx, ty, tz));
    }
  }
}

}  // namespace engine
