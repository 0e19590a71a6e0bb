#pragma once
/// Draws the UI from the 2D batcher's vertex lists (engine/ui/UiDrawList.h): world-space canvases
/// into the 3D scene (depth-tested, not depth-writing), then screen-space canvases and the on-screen
/// joystick over everything. One vertex and index buffer, reused every frame; the font atlas is
/// uploaded once as a single-channel texture.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/gl/Gl.h"
#include "engine/render/gl/GlShader.h"
#include "engine/ui/UiDrawList.h"

namespace engine {
class Engine;
class FontAtlas;
class Texture;
}  // namespace engine

namespace engine::gl {

class GlUiRenderer {
 public:
  explicit GlUiRenderer(Engine& engine);
  ~GlUiRenderer();
  GlUiRenderer(const GlUiRenderer&) = delete;
  GlUiRenderer& operator=(const GlUiRenderer&) = delete;

  /// Compiles the shaders and loads the UI font; returns an error text, empty on success.
  [[nodiscard]] std::string Initialise();
  /// Draws the UI into the bound target of this size; returns the draw calls made.
  /// `viewProjection` is the main camera's (null without a camera: world canvases are skipped).
  int Draw(int width, int height, const Mat4* viewProjection);
  /// Textures of sprites, uploaded on first use (shared with the scene renderer's cache).
  void SetTextureLookup(std::function<GLuint(const Texture&)> lookup) { _textureFor = std::move(lookup); }

 private:
  /// The joystick's base and knob as circles, drawn last, when it is shown.
  void BuildJoystick(uint32_t firstVertex);
  void AddCircle(const Vec2& center, float radius, Color32 color, uint32_t firstVertex);
  int DrawBatches(bool worldSpace, const Mat4& screenProjection, const Mat4* viewProjection);

  Engine& _engine;
  GlShader _shader;
  std::unique_ptr<FontAtlas> _font;
  UiDrawList _list;
  GLuint _vao = 0, _vbo = 0, _ibo = 0, _fontTexture = 0, _whiteTexture = 0;
  GLsizeiptr _vertexCapacity = 0, _indexCapacity = 0;
  std::function<GLuint(const Texture&)> _textureFor;
  std::vector<UiVertex> _overlayVertices;
  std::vector<uint32_t> _overlayIndices;
};

}  // namespace engine::gl
