#pragma once
/// A linked GLSL program with a uniform-location cache. Sources are given without their version
/// line (see Gl.h); a compile or link failure is reported with the shader's name and the driver's log.

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Math.h"
#include "engine/render/gl/Gl.h"

namespace engine::gl {

class GlShader {
 public:
  GlShader() = default;
  ~GlShader();
  GlShader(const GlShader&) = delete;
  GlShader& operator=(const GlShader&) = delete;

  /// Compiles and links; `defines` are inserted after the version line ("#define CROWD\n").
  [[nodiscard]] std::string Build(std::string_view name, std::string_view vertex, std::string_view fragment,
                                  std::string_view defines = {});
  bool Valid() const { return _program != 0; }
  void Use() const { glUseProgram(_program); }
  GLuint Program() const { return _program; }

  GLint Location(const char* name);
  void Set(const char* name, float v) { glUniform1f(Location(name), v); }
  void Set(const char* name, int v) { glUniform1i(Location(name), v); }
  void Set(const char* name, const Vec2& v) { glUniform2f(Location(name), v.x, v.y); }
  void Set(const char* name, const Vec3& v) { glUniform3f(Location(name), v.x, v.y, v.z); }
  void Set(const char* name, const Vec4& v) { glUniform4f(Location(name), v.x, v.y, v.z, v.w); }
  void Set(const char* name, const Color& c) { glUniform4f(Location(name), c.r, c.g, c.b, c.a); }
  void Set(const char* name, const Mat4& m);

 private:
  GLuint _program = 0;
  // Uniform names are string literals: looked up by pointer first, so a set allocates nothing.
  struct CachedLocation {
    const char* name;
    GLint location;
  };
  std::vector<CachedLocation> _locations;
};

}  // namespace engine::gl
