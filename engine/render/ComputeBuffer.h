#pragma once
/// A structured buffer for kernels: `count` elements of `stride` bytes. The data is kept on the CPU
/// as well, where the CPU device's kernels read it; the GL device mirrors it in a storage buffer.

#include <cstdint>
#include <cstring>
#include <span>
#include <vector>

namespace engine {

class GraphicsDevice;

class ComputeBuffer {
 public:
  ComputeBuffer(size_t count, size_t stride);
  ~ComputeBuffer();
  ComputeBuffer(const ComputeBuffer&) = delete;
  ComputeBuffer& operator=(const ComputeBuffer&) = delete;

  size_t Count() const { return _count; }
  size_t Stride() const { return _stride; }

  /// Copies `data` in from the first element and uploads it to `device`; the element type must be
  /// `stride` bytes.
  template <class T>
  void SetData(GraphicsDevice& device, std::span<const T> data) {
    SetBytes(device, reinterpret_cast<const uint8_t*>(data.data()), data.size() * sizeof(T));
  }
  template <class T>
  void SetData(GraphicsDevice& device, const std::vector<T>& data) {
    SetData(device, std::span<const T>(data));
  }
  void SetBytes(GraphicsDevice& device, const uint8_t* bytes, size_t size);
  const std::vector<uint8_t>& Bytes() const { return _bytes; }
  /// Element `index` read as T (the CPU kernels' view).
  template <class T>
  T Element(size_t index) const {
    T t;
    std::memcpy(&t, _bytes.data() + index * _stride, sizeof(T));
    return t;
  }

  /// Frees the device's copy; the buffer cannot be bound afterwards.
  void Release();
  bool IsValid() const { return !_released; }
  uint32_t NativeHandle() const { return _handle; }
  void SetNativeHandle(uint32_t handle, GraphicsDevice* device) {
    _handle = handle;
    _device = device;
  }

 private:
  size_t _count, _stride;
  std::vector<uint8_t> _bytes;
  uint32_t _handle = 0;
  GraphicsDevice* _device = nullptr;
  bool _released = false;
};

}  // namespace engine
