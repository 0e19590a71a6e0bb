/*
 * Each frame's UI goes into one shared vertex buffer and one shared index buffer, and the
 * joystick's circles are appended behind the batcher's quads. Initialise must succeed before Draw,
 * which needs the font, textures and buffers it creates. Draw then collects the geometry, uploads
 * it, and calls DrawBatches twice, first for world canvases and then for screen canvases, before
 * it draws the joystick from the tail of the index buffer. The engine borrows the font owned here,
 * so it has to outlive this object.
 */
#include "engine/render/gl/GlUiRenderer.h"

#include <glm/gtc/matrix_transform.hpp>

#include <cstddef>

#include "engine/core/Log.h"
#include "engine/input/FloatingJoystick.h"
#include "engine/loop/Engine.h"
#include "engine/ui/FontAtlas.h"
#include "engine/ui/FontAtlasFile.h"
#include "engine/ui/UiShaderSource.h"

namespace engine::gl {

GlUiRenderer::GlUiRenderer(Engine& engine) : _engine(engine) {}

GlUiRenderer::~GlUiRenderer() {
  // The engine holds a plain pointer to our font, so it is cleared before the font is freed. The
  // comparison leaves a font that someone else has set since in place.
  if (_font && _engine.UiFont() == _font.get()) _engine.SetUiFont(nullptr);
  // Handles still at zero were never created, as after an Initialise that returned early, and are
  // skipped.
  if (_fontTexture) glDeleteTextures(1, &_fontTexture);
  if (_whiteTexture) glDeleteTextures(1, &_whiteTexture);
  if (_ibo) glDeleteBuffers(1, &_ibo);
  if (_vbo) glDeleteBuffers(1, &_vbo);
  if (_vao) glDeleteVertexArrays(1, &_vao);
}

// The steps that can fail come first, so an error return leaves the textures and buffers
// uncreated.
std::string GlUiRenderer::Initialise() {
  if (std::string e = _shader.Build("UI", kUiVertexShader, kUiFragmentShader); !e.empty()) return e;
  auto file = FontAtlas::FindDefaultFontFile(_engine.Assets().Root());
  if (!file.Ok()) return "UI font: " + file.Error().ToString();
  auto font = FontAtlasFile::LoadOrBake(file.Value(), &_engine.Jobs());
  if (!font.Ok()) return "UI font: " + font.Error().ToString();
  _font = std::make_unique<FontAtlas>(std::move(font.Value()));
  _engine.SetUiFont(_font.get());

  glGenTextures(1, &_fontTexture);
  glBindTexture(GL_TEXTURE_2D, _fontTexture);
  // Atlas rows are packed one byte per pixel. Under the default alignment of 4, a row of 510
  // pixels would be read as 512 bytes and the glyphs would come out skewed. The default is put
  // back after the upload.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, _font->Width(), _font->Height(), 0, GL_RED, GL_UNSIGNED_BYTE,
               _font->Pixels().data());
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  // Only level 0 is uploaded, and GL's default minifying filter expects mipmaps, which would leave
  // the texture incomplete.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glGenTextures(1, &_whiteTexture);
  glBindTexture(GL_TEXTURE_2D, _whiteTexture);
  const uint8_t white[4] = {255, 255, 255, 255};
  // A 1 × 1 image is already its whole mip chain, so this texture works with the default filters.
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);

  glGenVertexArrays(1, &_vao);
  glGenBuffers(1, &_vbo);
  glGenBuffers(1, &_ibo);
  glBindVertexArray(_vao);
  glBindBuffer(GL_ARRAY_BUFFER, _vbo);
  // The element buffer binding is stored in the vertex array, so Draw gets it back by binding _vao
  // alone.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _ibo);
  const GLsizei stride = sizeof(UiVertex);
  // Each pointer call records the buffer bound to GL_ARRAY_BUFFER at that moment, so _vbo has to
  // be bound first. Normalised byte colours reach the shader as 0 to 1, with 255 becoming 1.0.
  auto attribute = [&](GLuint location, GLint size, GLenum type, GLboolean normalised, size_t offset) {
    glEnableVertexAttribArray(location);
    glVertexAttribPointer(location, size, type, normalised, stride, reinterpret_cast<void*>(offset));
  };
  attribute(0, 3, GL_FLOAT, GL_FALSE, offsetof(UiVertex, position));
  attribute(1, 2, GL_FLOAT, GL_FALSE, offsetof(UiVertex, uv));
  attribute(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, offsetof(UiVertex, color));
  attribute(3, 4, GL_UNSIGNED_BYTE, GL_TRUE, offsetof(UiVertex, outlineColor));
  attribute(4, 1, GL_FLOAT, GL_FALSE, offsetof(UiVertex, mode));
  attribute(5, 4, GL_FLOAT, GL_FALSE, offsetof(UiVertex, params));
  glBindVertexArray(0);
  return {};
}

// Appends a square of side 2r around the centre. Its uv is the offset from the centre rather than
// a texture coordinate, and the radius travels in params.
void GlUiRenderer::AddCircle(const Vec2& c, float r, Color32 color, uint32_t firstVertex) {
  // Indices count from the start of the shared vertex buffer. With 400 batcher vertices and one
  // circle already added, base is 404 and the triangles are 404, 405, 406 and 406, 407, 404.
  const uint32_t base = firstVertex + static_cast<uint32_t>(_overlayVertices.size());
  const Vec2 corners[4] = {{-r, -r}, {r, -r}, {r, r}, {-r, r}};
  for (const Vec2& k : corners) {
    UiVertex v;
    v.position = Vec3(c + k, 0.0f);
    v.uv = k;
    v.color = color;
    v.mode = static_cast<float>(UiDrawMode::Shape);
    v.params = Vec4(r, r, r, 0.0f);
    _overlayVertices.push_back(v);
  }
  for (uint32_t i : {0u, 1u, 2u, 2u, 3u, 0u}) _overlayIndices.push_back(base + i);
}

void GlUiRenderer::BuildJoystick(uint32_t firstVertex) {
  // Cleared before the early returns, so a hidden joystick leaves no circles from the last frame.
  _overlayVertices.clear();
  _overlayIndices.clear();
  const FloatingJoystick* joystick = _engine.Input().Joystick();
  if (!joystick) return;
  const JoystickVisual v = joystick->Visual();
  if (!v.active || v.radius <= 0.0f) return;
  // A soft base with a lighter rim, and a knob with a drop shadow.
  AddCircle(v.center, v.radius * 1.06f, Color32{255, 255, 255, 70}, firstVertex);
  // Later circles cover earlier ones. For a radius of 100, the white disc reaches 106 and this
  // dark one 96, which leaves a light rim 10 wide.
  AddCircle(v.center, v.radius * 0.96f, Color32{40, 50, 60, 60}, firstVertex);
  // The y axis points up, so the negative offset puts the shadow below the knob.
  AddCircle(v.knob + Vec2(0.0f, -v.radius * 0.06f), v.radius * 0.44f, Color32{0, 0, 0, 60}, firstVertex);
  AddCircle(v.knob, v.radius * 0.42f, Color32{255, 255, 255, 235}, firstVertex);
}

// Draws the batches of one kind, world or screen, in list order and returns the number of draw
// calls. The caller sets the blend and depth state and binds the shader and vertex array.
int GlUiRenderer::DrawBatches(bool worldSpace, const Mat4& screenProjection, const Mat4* viewProjection) {
  int calls = 0;
  for (const UiBatch& b : _list.Batches()) {
    const bool world = b.renderMode == CanvasRenderMode::WorldSpace;
    if (world != worldSpace || b.quadCount == 0) continue;
    if (world && !viewProjection) continue;
    // World batches go from canvas to world to clip space; the right-hand matrix applies first.
    _shader.Set("uTransform", world ? *viewProjection * b.canvasToWorld : screenProjection);
    // White is the fallback, also for a sprite batch without a texture or without a lookup.
    GLuint texture = _whiteTexture;
    if (b.texture == UiTextureKind::FontAtlas) texture = _fontTexture;
    if (b.texture == UiTextureKind::Sprite && b.spriteTexture && _textureFor) texture = _textureFor(*b.spriteTexture);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture);
    // A quad takes six 4-byte indices, so a batch starting at quad 10 begins at byte 240.
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(6 * b.quadCount), GL_UNSIGNED_INT,
                   reinterpret_cast<void*>(static_cast<size_t>(b.firstQuad) * 6 * sizeof(uint32_t)));
    ++calls;
  }
  return calls;
}

int GlUiRenderer::Draw(int width, int height, const Mat4* viewProjection) {
  UiDrawList::Build(_engine, _font.get(), _list);
  // Must follow the list's build, because the circles' indices are offset by the final number of
  // batcher vertices.
  BuildJoystick(static_cast<uint32_t>(_list.Vertices().size()));
  // Returns before any GL state is touched.
  if (_list.Batches().empty() && _overlayIndices.empty()) return 0;
  glBindVertexArray(_vao);
  glBindBuffer(GL_ARRAY_BUFFER, _vbo);
  const auto& vertices = _list.Vertices();
  const auto& indices = _list.Indices();
  const GLsizeiptr vertexBytes = static_cast<GLsizeiptr>(vertices.size() * sizeof(UiVertex));
  const GLsizeiptr indexBytes = static_cast<GLsizeiptr>(indices.size() * sizeof(uint32_t));
  const GLsizeiptr overlayVertexBytes = static_cast<GLsizeiptr>(_overlayVertices.size() * sizeof(UiVertex));
  const GLsizeiptr overlayIndexBytes = static_cast<GLsizeiptr>(_overlayIndices.size() * sizeof(uint32_t));
  // Capacity grows to twice the need and never shrinks: needing 1000 bytes with none reserved
  // gives 2000, which a later frame of 1800 still fits.
  if (vertexBytes + overlayVertexBytes > _vertexCapacity) _vertexCapacity = (vertexBytes + overlayVertexBytes) * 2;
  // Fresh storage each frame lets the driver avoid waiting for draws that still read the old
  // contents.
  glBufferData(GL_ARRAY_BUFFER, _vertexCapacity, nullptr, GL_STREAM_DRAW);
  BufferSubData(GL_ARRAY_BUFFER, 0, vertexBytes, vertices.data());
  BufferSubData(GL_ARRAY_BUFFER, vertexBytes, overlayVertexBytes, _overlayVertices.data());
  if (indexBytes + overlayIndexBytes > _indexCapacity) _indexCapacity = (indexBytes + overlayIndexBytes) * 2;
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, _indexCapacity, nullptr, GL_STREAM_DRAW);
  BufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, indexBytes, indices.data());
  BufferSubData(GL_ELEMENT_ARRAY_BUFFER, indexBytes, overlayIndexBytes, _overlayIndices.data());

  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glDisable(GL_CULL_FACE);
  // World canvases are tested against the scene's depth but leave none, so overlapping quads blend
  // in draw order.
  glDepthMask(GL_FALSE);
  _shader.Use();
  _shader.Set("uTexture", 0);
  const Mat4 screen = glm::ortho(0.0f, static_cast<float>(width), 0.0f, static_cast<float>(height), -1.0f, 1.0f);
  int calls = 0;
  glEnable(GL_DEPTH_TEST);
  calls += DrawBatches(true, screen, viewProjection);
  glDisable(GL_DEPTH_TEST);
  calls += DrawBatches(false, screen, viewProjection);
  if (!_overlayIndices.empty()) {
    _shader.Set("uTransform", screen);
    glBindTexture(GL_TEXTURE_2D, _whiteTexture);
    // The circles' indices start right after the batcher's, at byte indexBytes.
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(_overlayIndices.size()), GL_UNSIGNED_INT,
                   reinterpret_cast<void*>(static_cast<size_t>(indexBytes)));
    ++calls;
  }
  // Puts back depth writing, depth testing and culling and turns blending off for whatever draws
  // next.
  glDepthMask(GL_TRUE);
  glEnable(GL_DEPTH_TEST);
  glEnable(GL_CULL_FACE);
  glDisable(GL_BLEND);
  glBindVertexArray(0);
  return calls;
}

}  // namespace engine::gl
