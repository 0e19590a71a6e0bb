#pragma once
/// Lays text out inside a rectangle: UTF-8 decoding, kerning, word wrap at spaces, explicit line
/// breaks, alignment and "best fit" (shrink until it fits). The result is one quad per visible glyph,
/// in the rectangle's coordinates (pixels on screen, y up), ready for the UI draw list.
///
/// A layout object keeps its buffers between calls, so laying out every frame allocates nothing once
/// the longest text has been seen.
///
///   TextLayout layout;
///   layout.Layout(font, "Level 3", rect, TextStyle{.fontSize = 40, .alignment = TextAlignment::TopLeft});
///   for (const GlyphQuad& q : layout.Quads()) ...

#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/assets/EnumInfo.h"
#include "engine/core/Math.h"
#include "engine/platform/Screen.h"

namespace engine {

class FontAtlas;
struct FontGlyph;

/// Where text sits in its rectangle: vertical (Top / Middle / Bottom) × horizontal (Left / Center /
/// Right). Each line is aligned on its own.
enum class TextAlignment : int32_t {
  TopLeft = 0,
  TopCenter = 1,
  TopRight = 2,
  MiddleLeft = 3,
  MiddleCenter = 4,
  MiddleRight = 5,
  BottomLeft = 6,
  BottomCenter = 7,
  BottomRight = 8,
};

struct TextStyle {
  /// Em size, pixels.
  float fontSize = 32.0f;
  TextAlignment alignment = TextAlignment::MiddleCenter;
  /// Break lines at spaces to stay inside the rectangle's width; a word wider than the whole line is
  /// broken between letters.
  bool wordWrap = true;
  /// Shrink the size, down to minFontSize, until the text fits the rectangle (no line wider, no
  /// word broken between letters, not taller). At the minimum it is laid out even if it overflows.
  bool bestFit = false;
  float minFontSize = 10.0f;
};

/// One glyph to draw.
struct GlyphQuad {
  /// The glyph's quad, distance-field padding included.
  ScreenRect rect;
  /// u0, v0 (bottom-left), u1, v1 (top-right) in the font atlas.
  Vec4 uv{0.0f};
  /// The character drawn (the fallback's for characters the font lacks).
  uint32_t codepoint = 0;
  /// Which line it is on, from 0 at the top.
  int line = 0;
};

class TextLayout {
 public:
  /// Replacement for bytes that are not valid UTF-8.
  static constexpr uint32_t kReplacementCharacter = 0xFFFD;

  /// Lays out `text`; the results below hold until the next call. Characters the font lacks are
  /// drawn as its fallback glyph ('?'), control characters other than '\n' and '\t' are dropped.
  void Layout(const FontAtlas& font, std::string_view text, const ScreenRect& rect, const TextStyle& style);

  const std::vector<GlyphQuad>& Quads() const { return _quads; }
  /// The text block: from the left of the leftmost line to the right of the widest, from the first
  /// line's ascent to the last line's descent (trailing spaces not counted).
  ScreenRect Bounds() const { return _bounds; }
  Vec2 Size() const { return Vec2(_bounds.width, _bounds.height); }
  /// The size used: the style's, or smaller after best fit.
  float FontSize() const { return _fontSize; }
  int LineCount() const { return static_cast<int>(_lines.size()); }
  /// Whether the text fits its rectangle at FontSize() (see TextStyle::bestFit).
  bool Fits() const { return _fits; }

  /// Decodes UTF-8 into `out` (cleared first). Malformed, overlong, surrogate and out-of-range
  /// sequences each become one kReplacementCharacter.
  static void DecodeUtf8(std::string_view text, std::vector<uint32_t>& out);

 private:
  enum class ItemKind : uint8_t { Glyph, Space, LineBreak };
  struct Item {
    const FontGlyph* glyph = nullptr;
    uint32_t codepoint = 0;  // what is drawn (the fallback's for unknown characters), for kerning
    ItemKind kind = ItemKind::Glyph;
    float x = 0.0f;  // pen position in its line, base-size pixels
  };
  struct Line {
    size_t first = 0, end = 0;  // items [first, end)
    float width = 0.0f;         // base-size pixels
  };

  void ResolveItems(const FontAtlas& font);
  /// Breaks lines for a maximum width in base-size pixels; returns false when a word had to be
  /// broken between letters.
  bool BreakLines(const FontAtlas& font, float maxWidth, bool wrap);
  bool FitsAt(const FontAtlas& font, float size, const ScreenRect& rect, bool wrap);
  void Emit(const FontAtlas& font, const ScreenRect& rect, TextAlignment alignment);

  std::vector<uint32_t> _codepoints;
  std::vector<Item> _items;
  std::vector<Line> _lines;
  std::vector<GlyphQuad> _quads;
  ScreenRect _bounds;
  float _fontSize = 0.0f;
  bool _fits = true;
};

}  // namespace engine

ENGINE_ENUM_NAMES(engine::TextAlignment, {"TopLeft", 0}, {"TopCenter", 1}, {"TopRight", 2}, {"MiddleLeft", 3},
                  {"MiddleCenter", 4}, {"MiddleRight", 5}, {"BottomLeft", 6}, {"BottomCenter", 7}, {"BottomRight", 8})
