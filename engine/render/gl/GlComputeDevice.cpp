/*
 * Runs compute kernels through OpenGL and moves texels and buffers between CPU and GPU memory.
 * Dispatch builds or finds the kernel's program, sets its integers, binds its buffers and images,
 * runs it, and then issues a barrier so that later reads see the writes. Programs are cached per
 * shader and kernel until the device is destroyed. ARGB32 texels change byte order whenever they
 * cross between the two sides. The calls act on the current GL context, so one must be current,
 * also for the destructor.
 */
#include "engine/render/gl/GlComputeDevice.h"

#include "engine/core/Log.h"
#include "engine/render/ComputeBuffer.h"
#include "engine/render/ComputeShader.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/TexelCodec.h"

namespace engine::gl {

namespace {

// What GL needs to store a texture (internal) and to describe the CPU bytes sent to it or read
// from it (format, type).
struct GlFormat {
  GLenum internal, format, type;
};

GlFormat FormatOf(RenderTextureFormat f) {
  switch (f) {
    case RenderTextureFormat::ARGB32: return {GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE};
    case RenderTextureFormat::ARGBHalf: return {GL_RGBA16F, GL_RGBA, GL_HALF_FLOAT};
    case RenderTextureFormat::ARGBFloat: return {GL_RGBA32F, GL_RGBA, GL_FLOAT};
    // Integer texels need the _INTEGER transfer format; GL rejects plain GL_RGBA for an integer
    // texture.
    case RenderTextureFormat::ARGBInt: return {GL_RGBA32I, GL_RGBA_INTEGER, GL_INT};
    case RenderTextureFormat::RFloat: return {GL_R32F, GL_RED, GL_FLOAT};
    case RenderTextureFormat::RGHalf: return {GL_RG16F, GL_RG, GL_HALF_FLOAT};
  }
  return {GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE};
}

// ARGB32 keeps its bytes A, R, G, B on the CPU side; GL's RGBA8 keeps R, G, B, A.
void RgbaToArgb(std::vector<uint8_t>& bytes) {
  // Alpha is saved first because the shift overwrites its slot: 10, 20, 30, 40 becomes 40, 10, 20,
  // 30.
  for (size_t i = 0; i + 3 < bytes.size(); i += 4) {
    const uint8_t a = bytes[i + 3];
    bytes[i + 3] = bytes[i + 2];
    bytes[i + 2] = bytes[i + 1];
    bytes[i + 1] = bytes[i];
    bytes[i] = a;
  }
}

// The format a texture is bound with as an image: its own, or — when the kernel declares an
// unsigned image for a float texture, to write the bits itself — the unsigned format of its size.
GLenum ImageFormatFor(GLuint program, const std::string& name, RenderTextureFormat format) {
  // Asks the linked program how the kernel declared the image. If the name is not an active
  // uniform, type stays 0 and the texture's own format is used.
  const GLuint index = glGetProgramResourceIndex(program, GL_UNIFORM, name.c_str());
  GLint type = 0;
  if (index != GL_INVALID_INDEX) {
    const GLenum property = GL_TYPE;
    glGetProgramResourceiv(program, GL_UNIFORM, index, 1, &property, 1, nullptr, &type);
  }
  if (type == GL_UNSIGNED_INT_IMAGE_2D) {
    switch (format) {
      // Each unsigned format has the same texel size as the one it stands for, which is what lets
      // GL reinterpret the bits: four 16-bit floats are seen as four 16-bit integers.
      case RenderTextureFormat::ARGB32: return GL_RGBA8UI;
      case RenderTextureFormat::ARGBHalf: return GL_RGBA16UI;
      case RenderTextureFormat::ARGBFloat:
      case RenderTextureFormat::ARGBInt: return GL_RGBA32UI;
      case RenderTextureFormat::RFloat: return GL_R32UI;
      case RenderTextureFormat::RGHalf: return GL_RG16UI;
    }
  }
  return FormatOf(format).internal;
}

}  // namespace

GlComputeDevice::~GlComputeDevice() {
  // Failed builds are stored as 0, which glDeleteProgram ignores.
  for (auto& [key, program] : _programs) glDeleteProgram(program);
}

bool GlComputeDevice::Supported() {
  return epoxy_gl_version() >= 43 || epoxy_has_gl_extension("GL_ARB_compute_shader");
}

bool GlComputeDevice::CreateTexture(RenderTexture& texture) {
  GLuint id = 0;
  glGenTextures(1, &id);
  glBindTexture(GL_TEXTURE_2D, id);
  const GlFormat f = FormatOf(texture.Format());
  // The storage is immutable with a single level, so size and format stay fixed for the life of
  // this GL texture.
  glTexStorage2D(GL_TEXTURE_2D, 1, f.internal, texture.Width(), texture.Height());
  // Nearest filtering is required for ARGBInt: an integer texture with linear filtering is
  // incomplete and cannot be sampled properly.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  // The handle must be set before clearing, since ClearTexture binds the texture through it.
  texture.SetNativeHandle(id);
  ClearTexture(texture, Vec4(0.0f));
  if (GLenum e = DrainErrors(); e != GL_NO_ERROR) {
    Log::Error("GL error " + std::to_string(e) + " creating render texture '" + texture.name + "'");
    // Create records no device after a failure, so Release would not free this texture; it is
    // deleted here and the handle reset.
    glDeleteTextures(1, &id);
    texture.SetNativeHandle(0);
    return false;
  }
  return true;
}

void GlComputeDevice::ReleaseTexture(RenderTexture& texture) {
  GLuint id = texture.NativeHandle();
  // The handle is left as it is; RenderTexture::Release zeroes it after this call.
  if (id) glDeleteTextures(1, &id);
}

void GlComputeDevice::ClearTexture(RenderTexture& texture, const Vec4& color) {
  // One texel encoded as the CPU keeps it, repeated, and uploaded: works on every GL version.
  const size_t size = BytesPerTexel(texture.Format());
  std::vector<uint8_t> texels(static_cast<size_t>(texture.Width()) * static_cast<size_t>(texture.Height()) * size);
  std::vector<uint8_t> one(size);
  EncodeTexel(one.data(), texture.Format(), color);
  for (size_t at = 0; at < texels.size(); at += size) std::copy(one.begin(), one.end(), texels.begin() + at);
  if (texture.Format() == RenderTextureFormat::ARGB32) {
    // Back to R, G, B, A for GL.
    for (size_t i = 0; i + 3 < texels.size(); i += 4) {
      // The reverse of RgbaToArgb, saving the first byte instead of the last: 40, 10, 20, 30
      // becomes 10, 20, 30, 40.
      const uint8_t a = texels[i];
      texels[i] = texels[i + 1];
      texels[i + 1] = texels[i + 2];
      texels[i + 2] = texels[i + 3];
      texels[i + 3] = a;
    }
  }
  const GlFormat f = FormatOf(texture.Format());
  glBindTexture(GL_TEXTURE_2D, texture.NativeHandle());
  // The rows are packed without padding, which alignment 1 tells GL; afterwards its default of 4
  // is restored for other uploads.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, texture.Width(), texture.Height(), f.format, f.type, texels.data());
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
}

void GlComputeDevice::ReadTexture(RenderTexture& texture, std::vector<uint8_t>& out) {
  // Sized before the read because glGetTexImage writes the full image without being told the
  // buffer's length.
  out.resize(static_cast<size_t>(texture.Width()) * static_cast<size_t>(texture.Height()) *
             BytesPerTexel(texture.Format()));
  const GlFormat f = FormatOf(texture.Format());
  glBindTexture(GL_TEXTURE_2D, texture.NativeHandle());
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glGetTexImage(GL_TEXTURE_2D, 0, f.format, f.type, out.data());
  glPixelStorei(GL_PACK_ALIGNMENT, 4);
  if (texture.Format() == RenderTextureFormat::ARGB32) RgbaToArgb(out);
}

void GlComputeDevice::UploadBuffer(ComputeBuffer& buffer) {
  GLuint id = buffer.NativeHandle();
  // The GL buffer is created on the first upload and reused afterwards; glBufferData replaces its
  // whole storage, so the size may differ between uploads.
  if (!id) {
    glGenBuffers(1, &id);
    buffer.SetNativeHandle(id, this);
  }
  glBindBuffer(GL_SHADER_STORAGE_BUFFER, id);
  glBufferData(GL_SHADER_STORAGE_BUFFER, static_cast<GLsizeiptr>(buffer.Bytes().size()), buffer.Bytes().data(),
               GL_STATIC_DRAW);
  glBindBuffer(GL_SHADER_STORAGE_BUFFER, 0);
}

void GlComputeDevice::ReleaseBuffer(ComputeBuffer& buffer) {
  GLuint id = buffer.NativeHandle();
  if (id) glDeleteBuffers(1, &id);
}

GLuint GlComputeDevice::ProgramFor(ComputeShader& shader, int kernel) {
  auto key = std::make_pair(static_cast<const ComputeShader*>(&shader), kernel);
  // A kernel that failed to build is found here too, as 0, so it is neither compiled nor logged
  // again.
  if (auto it = _programs.find(key); it != _programs.end()) return it->second;
  const KernelSource& k = shader.Kernel(kernel);
  // The version and group size are written in front of the kernel, so its own text must hold
  // neither. Group sizes 8, 8, 1 give local_size_x = 8, local_size_y = 8, local_size_z = 1.
  const std::string source = "#version 430 core\nlayout(local_size_x = " + std::to_string(k.groupX) +
                             ", local_size_y = " + std::to_string(k.groupY) +
                             ", local_size_z = " + std::to_string(k.groupZ) + ") in;\n" + k.glsl;
  const char* text = source.c_str();
  GLuint stage = glCreateShader(GL_COMPUTE_SHADER);
  glShaderSource(stage, 1, &text, nullptr);
  glCompileShader(stage);
  GLint ok = 0;
  glGetShaderiv(stage, GL_COMPILE_STATUS, &ok);
  GLuint program = 0;
  char log[2048] = {};
  if (!ok) {
    glGetShaderInfoLog(stage, sizeof log, nullptr, log);
    _lastError = "compute kernel '" + shader.Name() + "." + k.name + "' does not compile: " + log;
  } else {
    program = glCreateProgram();
    glAttachShader(program, stage);
    glLinkProgram(program);
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
      glGetProgramInfoLog(program, sizeof log, nullptr, log);
      _lastError = "compute kernel '" + shader.Name() + "." + k.name + "' does not link: " + log;
      glDeleteProgram(program);
      program = 0;
    }
  }
  // A linked program keeps its attached stage alive, so this only marks the stage for deletion
  // along with the program.
  glDeleteShader(stage);
  if (!program) Log::Error(_lastError);
  _programs[key] = program;
  return program;
}

void GlComputeDevice::Dispatch(ComputeShader& shader, int kernel, int x, int y, int z) {
  const GLuint program = ProgramFor(shader, kernel);
  if (!program) return;
  glUseProgram(program);
  // glUniform1i acts on the program in use, hence after glUseProgram. Names the kernel does not
  // use have no location and are passed over.
  for (const auto& [name, value] : shader.Ints()) {
    const GLint location = glGetUniformLocation(program, name.c_str());
    if (location >= 0) glUniform1i(location, value);
  }
  // Binding points are handed out in sequence, and a buffer the kernel does not declare takes
  // none.
  GLuint binding = 0;
  for (const auto& [name, buffer] : shader.Buffers(kernel)) {
    const GLuint block = glGetProgramResourceIndex(program, GL_SHADER_STORAGE_BLOCK, name.c_str());
    if (block == GL_INVALID_INDEX) continue;
    // Only a buffer without a handle is uploaded here; later changes to its CPU bytes reach the
    // GPU through another UploadBuffer.
    if (!buffer->NativeHandle()) UploadBuffer(*buffer);
    glShaderStorageBlockBinding(program, block, binding);
    glBindBufferBase(GL_SHADER_STORAGE_BUFFER, binding, buffer->NativeHandle());
    ++binding;
  }
  GLint unit = 0;
  for (const auto& [name, texture] : shader.Textures(kernel)) {
    const GLint location = glGetUniformLocation(program, name.c_str());
    // Skips names the kernel does not use and textures without a GL handle, without spending an
    // image unit.
    if (location < 0 || !texture->NativeHandle()) continue;
    glUniform1i(location, unit);
    // Bound for writing only, at level 0, so a kernel cannot rely on loading earlier texels from
    // it.
    glBindImageTexture(static_cast<GLuint>(unit), texture->NativeHandle(), 0, GL_FALSE, 0, GL_WRITE_ONLY,
                       ImageFormatFor(program, name, texture->Format()));
    ++unit;
  }
  // The counts are work groups, not texels: with a group 8 wide, covering 1024 texels takes x =
  // 128.
  glDispatchCompute(static_cast<GLuint>(x), static_cast<GLuint>(y), static_cast<GLuint>(z));
  // Image writes are not ordered with later commands by themselves. The first bit makes them
  // visible to glGetTexImage in ReadTexture, the second to image access in a following kernel.
  glMemoryBarrier(GL_TEXTURE_UPDATE_BARRIER_BIT | GL_SHADER_IMAGE_ACCESS_BARRIER_BIT);
  glUseProgram(0);
  if (GLenum e = DrainErrors(); e != GL_NO_ERROR) {
    Log::Error("GL error " + std::to_string(e) + " running compute kernel '" + shader.Name() + "'");
  }
}

}  // namespace engine::gl
