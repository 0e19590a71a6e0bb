/*
 * Empties the GL error flags, of which glGetError returns one per call.
 */
#include "engine/render/gl/Gl.h"

namespace engine::gl {

GLenum DrainErrors() {
  GLenum first = GL_NO_ERROR;
  for (GLenum e = glGetError(); e != GL_NO_ERROR; e = glGetError()) {
    if (first == GL_NO_ERROR) first = e;
  }
  return first;
}

}  // namespace engine::gl
