#pragma once
/// The UI as vertex lists for the 2D batcher: every live canvas's images and texts, turned into quads
/// in draw order and grouped into batches that share a canvas and a texture. Nothing here touches
/// GL: the render backend uploads the font atlas once, then each frame the vertices, and draws every
/// batch with the shaders of engine/ui/UiShaderSource.h.
///
/// Draw order: canvases by sortingOrder, equal orders in creation order; inside a canvas, hierarchy
/// order (an object's graphics in component order, then its children in sibling order, depth first).
/// A child object with a Canvas of its own is drawn as that canvas, not with its parent's.
/// Inactive objects, disabled graphics and colours with zero alpha draw nothing.
///
/// Coordinates: screen-space canvases (overlay and camera) are in pixels from the bottom-left corner;
/// a world-space canvas's elements are in the canvas object's local units, and its batches carry the
/// canvas's world matrix. Element scale (a button's pulse) scales it about its pivot, and its rotation
/// about the z axis (relative to the canvas) turns it about the pivot; turns about other axes are not drawn.
///
/// Vertices come in quads of four: bottom-left, bottom-right, top-right, top-left; Indices() holds the
/// two triangles of each (0 1 2, 2 3 0, plus 4 per quad), as absolute vertex numbers, so batch b is
///   glDrawElements(GL_TRIANGLES, 6 * b.quadCount, GL_UNSIGNED_INT, (void*)(6 * b.firstQuad * 4));
/// Colours are straight (not premultiplied) alpha: blend with SRC_ALPHA, ONE_MINUS_SRC_ALPHA.
///
/// Build reuses the list's storage: once a frame with the most quads has been built, building again
/// allocates nothing.

#include <cstdint>
#include <utility>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Math.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/TextLayout.h"
#include "engine/ui/UiElementFrame.h"

namespace engine {

class Button;
class Engine;
class Scene;
class FontAtlas;
class Image;
class Text;
class Texture;
class Transform;

/// How the fragment shader fills a quad (UiVertex::mode).
enum class UiDrawMode : int32_t {
  /// A flat colour in a rectangle with rounded corners (radius 0: square), edges antialiased.
  Shape = 0,
  /// A sprite's texture times the colour.
  Sprite = 1,
  /// A glyph from the font atlas's distance field, with an optional outline.
  Text = 2,
};

struct UiVertex {
  /// Pixels (screen-space canvases) or canvas-local units (world-space), z 0 on screen.
  Vec3 position{0.0f};
  /// Shape: offset from the rectangle's centre in its own units; Sprite and Text: texture coordinates.
  Vec2 uv{0.0f};
  Color32 color;
  /// Text: the outline's colour; unused otherwise.
  Color32 outlineColor;
  /// A UiDrawMode as a float, the same on all four corners.
  float mode = 0.0f;
  /// Shape: half width, half height, corner radius, 0 (the shader's rounded-box distance).
  /// Text: edge value, outline edge value (the edge less the outline width; equal without one),
  /// distance-field change per atlas texel (all as 0..1 texture values), 0.
  /// Sprite: unused.
  Vec4 params{0.0f};
};
static_assert(sizeof(UiVertex) == 48, "the backend's vertex layout expects 48 tightly packed bytes");

/// Which texture a batch samples.
enum class UiTextureKind : uint8_t { None, FontAtlas, Sprite };

/// A run of quads drawn with one texture for one canvas.
struct UiBatch {
  const Canvas* canvas = nullptr;
  CanvasRenderMode renderMode = CanvasRenderMode::ScreenSpaceOverlay;
  /// World-space canvases: canvas-local units to world; identity for the others.
  Mat4 canvasToWorld{1.0f};
  UiTextureKind texture = UiTextureKind::None;
  /// The sprite texture when texture is Sprite.
  const Texture* spriteTexture = nullptr;
  uint32_t firstQuad = 0;
  uint32_t quadCount = 0;
};

/// What a frame left out because its data was incomplete: the backend may log these.
struct UiDrawStats {
  int textsWithoutFont = 0;       // texts skipped: no font atlas was passed
  int spritesWithoutTexture = 0;  // images skipped: their sprite has no texture
  int graphicsWithoutRect = 0;    // graphics skipped: their object has no RectTransform
};

class UiDrawList {
 public:
  /// Rebuilds `out` from the engine's live canvases. Texts need `font`; without one they are skipped
  /// and counted in the stats.
  static void Build(Scene& scene, const FontAtlas* font, UiDrawList& out);
  /// The same on the engine's scene (defined with the engine, in loop/).
  static void Build(Engine& engine, const FontAtlas* font, UiDrawList& out);

  const std::vector<UiVertex>& Vertices() const { return _vertices; }
  /// 6 per quad, see the top of this file.
  const std::vector<uint32_t>& Indices() const { return _indices; }
  const std::vector<UiBatch>& Batches() const { return _batches; }
  uint32_t QuadCount() const { return static_cast<uint32_t>(_vertices.size() / 4); }
  const UiDrawStats& Stats() const { return _stats; }

 private:
  void Clear();
  void DrawCanvas(const FontAtlas* font, Canvas& canvas);
  void DrawObject(const FontAtlas* font, const Canvas& canvas, Transform& object);
  void DrawImage(const Image& image, const UiElementFrame& frame);
  void DrawText(const FontAtlas& font, const Text& text, const UiElementFrame& frame);
  /// Opens a new batch unless the last one is for this canvas and can take this texture.
  void UseBatch(UiTextureKind texture, const Texture* sprite);
  /// Appends one quad with corners (x0, y0)-(x1, y1) and uv corners (u0, v0)-(u1, v1).
  void PushQuad(const UiElementFrame& frame, const Vec4& corners, const Vec4& uv, Color32 color, Color32 outline,
                UiDrawMode mode, const Vec4& params);
  Color TintOf(const Image& image) const;

  std::vector<UiVertex> _vertices;
  std::vector<uint32_t> _indices;
  std::vector<UiBatch> _batches;
  UiDrawStats _stats;
  // Scratch reused between frames.
  std::vector<Canvas*> _canvases;
  std::vector<Button*> _buttons;
  std::vector<std::pair<const Image*, Color>> _tints;
  TextLayout _layout;
  const Canvas* _currentCanvas = nullptr;
  CanvasRenderMode _currentMode = CanvasRenderMode::ScreenSpaceOverlay;
  Mat4 _currentMatrix{1.0f};
  /// The current canvas's group alpha (1 without a CanvasGroup).
  float _currentAlpha = 1.0f;
};

}  // namespace engine
