#pragma once
/// An off-screen render target: a colour texture (RGBA8) with a depth buffer, or a depth texture
/// alone for the shadow map.

#include <cstdint>
#include <vector>

#include "engine/render/gl/Gl.h"

namespace engine::gl {

class GlFramebuffer {
 public:
  enum class Kind { ColorDepth, ShadowDepth };
  GlFramebuffer(Kind kind, int width, int height);
  ~GlFramebuffer();
  GlFramebuffer(const GlFramebuffer&) = delete;
  GlFramebuffer& operator=(const GlFramebuffer&) = delete;

  bool Complete() const { return _complete; }
  void Bind() const;
  int Width() const { return _width; }
  int Height() const { return _height; }
  GLuint ColorTexture() const { return _color; }
  GLuint DepthTexture() const { return _depth; }

 private:
  Kind _kind;
  int _width, _height;
  GLuint _fbo = 0, _color = 0, _depth = 0, _depthRenderbuffer = 0;
  bool _complete = false;
};

/// Reads the bound framebuffer's pixels (RGBA8, rows top to bottom, as an image file stores them).
std::vector<uint8_t> ReadPixelsTopDown(int width, int height);

}  // namespace engine::gl
