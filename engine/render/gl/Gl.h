#pragma once
/// The one place that includes OpenGL and chooses the shading language version. Desktop builds
/// load GL 3.3 core through libepoxy; the web build uses WebGL2 (GLES 3.0) headers. The backend
/// uses only what both share, so every shader is written once, without its `#version` line.

#if defined(__EMSCRIPTEN__)
#include <GLES3/gl3.h>
#else
#include <epoxy/gl.h>
#endif

namespace engine::gl {

/// The first lines of every shader: the version, and a default precision where GLES needs one.
inline const char* ShaderPrelude() {
#if defined(__EMSCRIPTEN__)
  return "#version 300 es\nprecision highp float;\nprecision highp int;\nprecision highp sampler2DShadow;\n";
#else
  return "#version 330 core\n";
#endif
}

/// glBufferSubData that uploads nothing for zero bytes. WebGL2's bufferSubData reads a length of 0
/// as "the rest of the source", which is the whole wasm heap, and fails the call.
inline void BufferSubData(GLenum target, GLintptr offset, GLsizeiptr bytes, const void* data) {
  if (bytes > 0) glBufferSubData(target, offset, bytes, data);
}

/// Drains glGetError; returns the first error seen (GL_NO_ERROR when none).
GLenum DrainErrors();

}  // namespace engine::gl
