/*
 * Keeps a buffer's bytes on the CPU, passes them to a device on each write, and releases through
 * whichever device was recorded with the handle.
 */
#include "engine/render/ComputeBuffer.h"

#include <algorithm>

#include "engine/core/Assert.h"
#include "engine/render/GraphicsDevice.h"

namespace engine {

ComputeBuffer::ComputeBuffer(size_t count, size_t stride) : _count(count), _stride(stride), _bytes(count * stride) {}

ComputeBuffer::~ComputeBuffer() { Release(); }

void ComputeBuffer::SetBytes(GraphicsDevice& device, const uint8_t* bytes, size_t size) {
  ENGINE_ASSERT(size <= _bytes.size(), "ComputeBuffer::SetData: more data than the buffer holds");
  std::copy_n(bytes, std::min(size, _bytes.size()), _bytes.begin());
  device.UploadBuffer(*this);
}

void ComputeBuffer::Release() {
  // Lets the destructor run harmlessly after an explicit Release.
  if (_released) return;
  if (_device) _device->ReleaseBuffer(*this);
  _device = nullptr;
  _handle = 0;
  _released = true;
}

}  // namespace engine
