// One pass per frame: the live buttons first (their state tints the images they target, which may
// sit anywhere in the hierarchy), then each canvas in order, walking its objects depth first.
// Quads that need no texture (shapes) join whatever batch is open on their canvas, so a panel with
// its labels is usually one draw call; a batch closes only when the canvas or the texture changes.

#include "engine/ui/UiDrawList.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/render/Texture.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/FontAtlas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace engine {

namespace {

Color Multiply(const Color& a, const Color& b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

bool IsScreenSpace(const Canvas& canvas) { return canvas.renderMode != CanvasRenderMode::WorldSpace; }

}  // namespace

void UiDrawList::Clear() {
  _vertices.clear();
  _batches.clear();
  _stats = UiDrawStats{};
  _tints.clear();
}

void UiDrawList::Build(Scene& scene, const FontAtlas* font, UiDrawList& out) {
  out.Clear();

  scene.FindAll(out._buttons);
  for (Button* button : out._buttons) {
    if (!button->IsActiveAndEnabled()) continue;
    if (const Image* target = button->TargetImage()) out._tints.emplace_back(target, button->StateColor());
  }

  // World-space canvases first (they are part of the scene, under whatever is drawn over the screen),
  // then by sorting order, then creation (FindAll's order): an insertion sort keeps equal orders
  // stable without the buffer std::stable_sort would allocate, and there are only a few canvases.
  scene.FindAll(out._canvases);
  auto& canvases = out._canvases;
  auto drawsAfter = [](const Canvas* a, const Canvas* b) {
    if (IsScreenSpace(*a) != IsScreenSpace(*b)) return IsScreenSpace(*a);
    return a->sortingOrder > b->sortingOrder;
  };
  for (size_t i = 1; i < canvases.size(); ++i) {
    Canvas* c = canvases[i];
    size_t j = i;
    for (; j > 0 && drawsAfter(canvases[j - 1], c); --j) canvases[j] = canvases[j - 1];
    canvases[j] = c;
  }
  for (Canvas* canvas : canvases) {
    if (canvas->IsActiveAndEnabled()) out.DrawCanvas(font, *canvas);
  }

  // The index pattern depends only on the quad's number: entries already there stay valid.
  const size_t quads = out.QuadCount();
  const size_t had = out._indices.size() / 6;
  out._indices.resize(quads * 6);
  for (size_t q = had; q < quads; ++q) {
    const auto v = static_cast<uint32_t>(q * 4);
    uint32_t* i = &out._indices[q * 6];
    i[0] = v;
    i[1] = v + 1;
    i[2] = v + 2;
    i[3] = v + 2;
    i[4] = v + 3;
    i[5] = v;
  }
}

void UiDrawList::DrawCanvas(const FontAtlas* font, Canvas& canvas) {
  _currentCanvas = &canvas;
  _currentMode = canvas.renderMode;
  _currentMatrix = IsScreenSpace(canvas) ? Mat4(1.0f) : canvas.GetTransform().LocalToWorld();
  const auto* group = canvas.GetGameObject().GetComponent<CanvasGroup>();
  _currentAlpha = group && group->Enabled() ? std::clamp(group->alpha, 0.0f, 1.0f) : 1.0f;
  DrawObject(font, canvas, canvas.GetTransform());
}

void UiDrawList::DrawObject(const FontAtlas* font, const Canvas& canvas, Transform& object) {
  GameObject& go = object.GetGameObject();
  if (!go.ActiveInHierarchy()) return;
  UiElementFrame frame;
  bool hasFrame = false, triedFrame = false;
  for (const auto& component : go.Components()) {
    auto* graphic = dynamic_cast<const Graphic*>(component.get());
    if (!graphic || !graphic->IsActiveAndEnabled()) continue;
    if (!triedFrame) {
      hasFrame = UiElementFrame::Of(canvas, object, frame);
      triedFrame = true;
    }
    if (!hasFrame) {
      ++_stats.graphicsWithoutRect;
      continue;
    }
    if (auto* image = dynamic_cast<const Image*>(graphic)) {
      DrawImage(*image, frame);
    } else if (auto* text = dynamic_cast<const Text*>(graphic)) {
      if (font) {
        DrawText(*font, *text, frame);
      } else if (!text->text.empty()) {
        ++_stats.textsWithoutFont;
      }
    }
  }
  for (Transform* child : object.Children()) {
    if (child->GetGameObject().GetComponent<Canvas>()) continue;  // drawn as a canvas of its own
    DrawObject(font, canvas, *child);
  }
}

Color UiDrawList::TintOf(const Image& image) const {
  for (const auto& [target, tint] : _tints) {
    if (target == &image) return tint;
  }
  return Color::White();
}

void UiDrawList::DrawImage(const Image& image, const UiElementFrame& frame) {
  const Color color = Multiply(image.color, TintOf(image));
  const float fill = std::clamp(image.fillAmount, 0.0f, 1.0f);
  const ScreenRect& r = frame.rect;
  const Color32 color32 = color.ToColor32();
  if (color32.a == 0 || fill <= 0.0f || r.width <= 0.0f || r.height <= 0.0f) return;
  const Vec4 corners(r.x, r.y, r.x + r.width * fill, r.y + r.height);

  if (const Sprite* sprite = image.sprite.Get()) {
    const Texture* texture = sprite->texture.Get();
    if (!texture) {
      ++_stats.spritesWithoutTexture;
      return;
    }
    const Vec4& s = sprite->rect;  // x, y, width, height
    UseBatch(UiTextureKind::Sprite, texture);
    PushQuad(frame, corners, Vec4(s.x, s.y, s.x + s.z * fill, s.y + s.w), color32, Color32{}, UiDrawMode::Sprite,
             Vec4(0.0f));
    return;
  }
  // The shader rounds the corners from the offset to the centre of the drawn (filled) area.
  const float halfWidth = (corners.z - corners.x) * 0.5f;
  const float halfHeight = r.height * 0.5f;
  const float radius = std::clamp(image.CornerRadiusPixels(), 0.0f, std::min(halfWidth, halfHeight));
  UseBatch(UiTextureKind::None, nullptr);
  PushQuad(frame, corners, Vec4(-halfWidth, -halfHeight, halfWidth, halfHeight), color32, Color32{}, UiDrawMode::Shape,
           Vec4(halfWidth, halfHeight, radius, 0.0f));
}

void UiDrawList::DrawText(const FontAtlas& font, const Text& text, const UiElementFrame& frame) {
  if (text.text.empty()) return;
  const Color32 color = text.color.ToColor32();
  if (color.a == 0) return;
  _layout.Layout(font, text.text, frame.rect, text.Style());
  if (_layout.Quads().empty()) return;

  // Distances in the atlas are stored as kOnEdgeValue ± distance / SdfScale() (0..255): one base-size
  // pixel changes the texture value by 1 / (SdfScale() × 255), and an atlas texel is one such pixel.
  const float perTexel = 1.0f / (font.SdfScale() * 255.0f);
  const float edge = FontAtlas::kOnEdgeValue / 255.0f;
  float outlineEdge = edge;
  // Without an outline its colour is the fill's, so the shader's blend of the two changes nothing.
  Color32 outline = color;
  if (const Color32 wanted = text.outlineColor.ToColor32(); text.OutlinePixels() > 0.0f && wanted.a > 0) {
    outline = wanted;
    // The outline's width at the atlas's base size, kept inside the glyphs' padding (less a texel for
    // the smooth edge).
    const float basePixels = std::min(text.OutlinePixels() * FontAtlas::kBaseSize / _layout.FontSize(),
                                      static_cast<float>(FontAtlas::kPadding - 1));
    outlineEdge = edge - basePixels * perTexel;
  }
  const Vec4 params(edge, outlineEdge, perTexel, 0.0f);
  UseBatch(UiTextureKind::FontAtlas, nullptr);
  for (const GlyphQuad& q : _layout.Quads()) {
    PushQuad(frame, Vec4(q.rect.x, q.rect.y, q.rect.x + q.rect.width, q.rect.y + q.rect.height), q.uv, color, outline,
             UiDrawMode::Text, params);
  }
}

void UiDrawList::UseBatch(UiTextureKind texture, const Texture* sprite) {
  if (!_batches.empty()) {
    UiBatch& last = _batches.back();
    if (last.canvas == _currentCanvas) {
      if (texture == UiTextureKind::None) return;
      if (last.texture == UiTextureKind::None) {
        last.texture = texture;
        last.spriteTexture = sprite;
        return;
      }
      if (last.texture == texture && last.spriteTexture == sprite) return;
    }
  }
  UiBatch& batch = _batches.emplace_back();
  batch.canvas = _currentCanvas;
  batch.renderMode = _currentMode;
  batch.canvasToWorld = _currentMatrix;
  batch.texture = texture;
  batch.spriteTexture = sprite;
  batch.firstQuad = QuadCount();
}

void UiDrawList::PushQuad(const UiElementFrame& frame, const Vec4& c, const Vec4& uv, Color32 color, Color32 outline,
                          UiDrawMode mode, const Vec4& params) {
  auto place = [&](float x, float y) { return Vec3(frame.Place(Vec2(x, y)), frame.z); };
  if (_currentAlpha < 1.0f) {
    color.a = static_cast<uint8_t>(std::lround(color.a * _currentAlpha));
    outline.a = static_cast<uint8_t>(std::lround(outline.a * _currentAlpha));
  }
  const float m = static_cast<float>(mode);
  _vertices.push_back(UiVertex{place(c.x, c.y), Vec2(uv.x, uv.y), color, outline, m, params});
  _vertices.push_back(UiVertex{place(c.z, c.y), Vec2(uv.z, uv.y), color, outline, m, params});
  _vertices.push_back(UiVertex{place(c.z, c.w), Vec2(uv.z, uv.w), color, outline, m, params});
  _vertices.push_back(UiVertex{place(c.x, c.w), Vec2(uv.x, uv.w), color, outline, m, params});
  ++_batches.back().quadCount;
}

}  // namespace engine
