/*
 * Builds a GL program from a vertex and a fragment body and sets its uniforms by name. Build puts
 * the shared prelude and the defines in front of each body, compiles both stages, links them, and
 * swaps the program in only when the link succeeds. Set finds the uniform through Location's
 * cache, but GL writes to whichever program is bound, so Use must come first.
 */
#include "engine/render/gl/GlShader.h"

#include <cstring>
#include <glm/gtc/type_ptr.hpp>
#include <vector>

namespace engine::gl {

namespace {

std::string InfoLog(GLuint object, bool program) {
  GLint length = 0;
  program ? glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length) : glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
  std::vector<char> log(static_cast<size_t>(length > 1 ? length : 1), '\0');
  program ? glGetProgramInfoLog(object, length, nullptr, log.data())
          : glGetShaderInfoLog(object, length, nullptr, log.data());
  return std::string(log.data());
}

GLuint Compile(GLenum stage, std::string_view defines, std::string_view body, std::string& error) {
  // The #line directive makes the driver's log count lines from the body instead of the prelude.
  // The defines must end in a newline, or the directive would run into their last line.
  std::string source = std::string(ShaderPrelude()) + std::string(defines) + "#line 1\n" + std::string(body);
  GLuint shader = glCreateShader(stage);
  const char* text = source.c_str();
  glShaderSource(shader, 1, &text, nullptr);
  glCompileShader(shader);
  GLint ok = GL_FALSE;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    error = (stage == GL_VERTEX_SHADER ? "vertex shader: " : "fragment shader: ") + InfoLog(shader, false);
    glDeleteShader(shader);
    return 0;
  }
  return shader;
}

}  // namespace

GlShader::~GlShader() {
  if (_program) glDeleteProgram(_program);
}

std::string GlShader::Build(std::string_view name, std::string_view vertex, std::string_view fragment,
                            std::string_view defines) {
  std::string error;
  GLuint vs = Compile(GL_VERTEX_SHADER, defines, vertex, error);
  GLuint fs = vs ? Compile(GL_FRAGMENT_SHADER, defines, fragment, error) : 0;
  if (!vs || !fs) {
    if (vs) glDeleteShader(vs);
    return "shader '" + std::string(name) + "': " + error;
  }
  GLuint program = glCreateProgram();
  glAttachShader(program, vs);
  glAttachShader(program, fs);
  glLinkProgram(program);
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = GL_FALSE;
  glGetProgramiv(program, GL_LINK_STATUS, &ok);
  if (!ok) {
    std::string log = InfoLog(program, true);
    glDeleteProgram(program);
    return "shader '" + std::string(name) + "': link: " + log;
  }
  // A failed rebuild has returned by now and left the old program usable. Locations belong to one
  // link, so the cache is emptied with the program it came from.
  if (_program) glDeleteProgram(_program);
  _program = program;
  _locations.clear();
  return {};
}

GLint GlShader::Location(const char* name) {
  for (const CachedLocation& c : _locations) {
    if (c.name == name) return c.location;
  }
  for (const CachedLocation& c : _locations) {
    if (std::strcmp(c.name, name) == 0) return c.location;
  }
  GLint location = glGetUniformLocation(_program, name);
  // A name the program does not use gives -1, which is cached as well; GL ignores a set to it.
  _locations.push_back(CachedLocation{name, location});
  return location;
}

void GlShader::Set(const char* name, const Mat4& m) {
  glUniformMatrix4fv(Location(name), 1, GL_FALSE, glm::value_ptr(m));
}

}  // namespace engine::gl
