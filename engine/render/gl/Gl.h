#pragma once
/// The one place that includes OpenGL and chooses the shading language version. Desktop builds
/// load GL 3.3 core through libepoxy; the web build uses WebGL2 (GLES 3.0) headers. The backend
/// uses only what both share, so every shader is written once, without its `#version` line. The
/// compute device (GlComputeDevice, GL 4.3) is desktop-only: the web build does not compile it.

#if defined(__EMSCRIPTEN__)
#include <GLES3/gl3.h>
#else
#include <epoxy/gl.h>
#endif

#include <string>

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

#if !defined(__EMSCRIPTEN__)
template <class Reporter>
void GLAPIENTRY ReportDebugMessage(GLenum, GLenum type, GLuint, GLenum severity, GLsizei, const GLchar* message,
                                   const void* user) {
  if (type == GL_DEBUG_TYPE_ERROR || severity == GL_DEBUG_SEVERITY_HIGH) {
    static_cast<Reporter*>(const_cast<void*>(user))->ReportError(std::string("GL: ") + message);
  }
}
#endif

/// Hands the driver's errors (and its high-severity messages) to `reporter.ReportError` as they
/// happen, where the context has debug output (GL 4.3 or KHR_debug). WebGL2 has none: there only
/// glGetError finds them.
template <class Reporter>
void InstallDebugOutput(Reporter& reporter) {
#if !defined(__EMSCRIPTEN__)
  if (epoxy_gl_version() >= 43 || epoxy_has_gl_extension("GL_KHR_debug")) {
    glEnable(GL_DEBUG_OUTPUT);
    glEnable(GL_DEBUG_OUTPUT_SYNCHRONOUS);
    glDebugMessageCallback(ReportDebugMessage<Reporter>, &reporter);
  }
#else
  (void)reporter;
#endif
}

/// Drains glGetError; returns the first error seen (GL_NO_ERROR when none).
GLenum DrainErrors();

}  // namespace engine::gl
