// Layout in three passes over reused buffers:
//   1. decode UTF-8 and resolve each character to a glyph (or the fallback), a space or a break;
//   2. break lines greedily at base size: each glyph gets its pen position in its line; when a glyph
//      would cross the maximum width, the line ends at the last space after a glyph (the word moves
//      to the next line, the spaces vanish), or, in a word wider than the line, before that glyph;
//   3. place the lines by the alignment and emit one quad per visible glyph at the real size.
// Line breaking runs at base size against width / scale, so every font size gets the same code and
// best fit can try sizes cheaply.

#include "engine/ui/TextLayout.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/FontAtlas.h"

namespace engine {

namespace {
// Slack for floating-point sums of advances when comparing against the rectangle.
constexpr float kWidthSlack = 1e-3f;
}  // namespace

void TextLayout::DecodeUtf8(std::string_view text, std::vector<uint32_t>& out) {
  out.clear();
  const size_t n = text.size();
  size_t i = 0;
  while (i < n) {
    const auto lead = static_cast<uint8_t>(text[i]);
    if (lead < 0x80) {
      out.push_back(lead);
      ++i;
      continue;
    }
    // Allowed range of the second byte narrows for the leads that could start overlong forms,
    // surrogates or values above U+10FFFF; later bytes are always 80..BF.
    size_t length = 0;
    uint32_t cp = 0;
    uint8_t low = 0x80, high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
      length = 2;
      cp = lead & 0x1Fu;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      length = 3;
      cp = lead & 0x0Fu;
      if (lead == 0xE0) low = 0xA0;
      if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      length = 4;
      cp = lead & 0x07u;
      if (lead == 0xF0) low = 0x90;
      if (lead == 0xF4) high = 0x8F;
    } else {
      out.push_back(kReplacementCharacter);
      ++i;
      continue;
    }
    size_t taken = 1;
    for (; taken < length && i + taken < n; ++taken) {
      const auto c = static_cast<uint8_t>(text[i + taken]);
      if (c < low || c > high) break;
      cp = (cp << 6) | (c & 0x3Fu);
      low = 0x80;
      high = 0xBF;
    }
    // A broken sequence is replaced once and decoding resumes at the byte that broke it.
    out.push_back(taken == length ? cp : kReplacementCharacter);
    i += taken;
  }
}

void TextLayout::ResolveItems(const FontAtlas& font) {
  _items.clear();
  const FontGlyph* space = font.Find(' ');
  const FontGlyph* fallback = font.Fallback();
  for (uint32_t cp : _codepoints) {
    Item item;
    if (cp == '\n') {
      item.kind = ItemKind::LineBreak;
    } else if (cp == ' ' || cp == '\t') {
      if (!space) continue;
      item.kind = ItemKind::Space;
      item.glyph = space;
      item.codepoint = ' ';
    } else if (cp < 32 || (cp >= 0x7F && cp < 0xA0)) {
      continue;  // control characters ('\r' among them) draw nothing
    } else if (const FontGlyph* glyph = font.Find(cp)) {
      item.glyph = glyph;
      item.codepoint = cp;
    } else if (fallback) {
      item.glyph = fallback;
      item.codepoint = fallback->codepoint;
    } else {
      continue;
    }
    _items.push_back(item);
  }
}

bool TextLayout::BreakLines(const FontAtlas& font, float maxWidth, bool wrap) {
  constexpr size_t kNone = static_cast<size_t>(-1);
  _lines.clear();
  bool wordsWhole = true;
  size_t lineStart = 0;
  float pen = 0.0f;
  float lineWidth = 0.0f;  // right edge of the last glyph placed on the line
  bool lineHasGlyph = false;
  bool inSpaces = false;
  uint32_t previous = 0;
  // The last break opportunity: the spaces after a glyph. The line would end where they start
  // (breakEnd, breakWidth) and the next one begin after the last of them (lastSpace + 1).
  size_t lastSpace = kNone, breakEnd = 0;
  float breakWidth = 0.0f;

  auto startLine = [&](size_t first) {
    lineStart = first;
    pen = lineWidth = 0.0f;
    lineHasGlyph = inSpaces = false;
    previous = 0;
    lastSpace = kNone;
  };
  size_t i = 0;
  while (i < _items.size()) {
    Item& item = _items[i];
    if (item.kind == ItemKind::LineBreak) {
      _lines.push_back(Line{lineStart, i, lineWidth});
      startLine(++i);
      continue;
    }
    const float x = pen + (previous ? font.Kerning(previous, item.codepoint) : 0.0f);
    if (item.kind == ItemKind::Space) {
      if (lineHasGlyph) {
        if (!inSpaces) {
          breakEnd = i;
          breakWidth = lineWidth;
        }
        lastSpace = i;
      }
      inSpaces = true;
      item.x = x;
      pen = x + item.glyph->advance;
      previous = item.codepoint;
      ++i;
      continue;
    }
    const float right = x + item.glyph->advance;
    if (wrap && lineHasGlyph && right > maxWidth + kWidthSlack) {
      if (lastSpace != kNone) {
        // Break at the spaces: the line ends before them, the word starts the next line.
        _lines.push_back(Line{lineStart, breakEnd, breakWidth});
        startLine(lastSpace + 1);
        i = lineStart;
      } else {
        // A word wider than the line: break it before this glyph.
        wordsWhole = false;
        _lines.push_back(Line{lineStart, i, lineWidth});
        startLine(i);
      }
      continue;
    }
    item.x = x;
    pen = lineWidth = right;
    lineHasGlyph = true;
    inSpaces = false;
    previous = item.codepoint;
    ++i;
  }
  if (!_items.empty()) _lines.push_back(Line{lineStart, _items.size(), lineWidth});
  return wordsWhole;
}

bool TextLayout::FitsAt(const FontAtlas& font, float size, const ScreenRect& rect, bool wrap) {
  const float scale = size / FontAtlas::kBaseSize;
  const bool wordsWhole = BreakLines(font, rect.width / scale, wrap);
  float widest = 0.0f;
  for (const Line& line : _lines) widest = std::max(widest, line.width);
  const float height =
      _lines.empty() ? 0.0f : (font.Ascent() - font.Descent() + (_lines.size() - 1) * font.LineHeight()) * scale;
  return wordsWhole && widest * scale <= rect.width + kWidthSlack && height <= rect.height + kWidthSlack;
}

void TextLayout::Layout(const FontAtlas& font, std::string_view text, const ScreenRect& rect, const TextStyle& style) {
  DecodeUtf8(text, _codepoints);
  ResolveItems(font);
  _quads.clear();
  _fontSize = std::max(style.fontSize, 0.0f);
  if (_fontSize <= 0.0f) {
    _lines.clear();
    _bounds = ScreenRect{rect.x, rect.y, 0.0f, 0.0f};
    _fits = _items.empty();
    return;
  }
  _fits = FitsAt(font, _fontSize, rect, style.wordWrap);
  if (style.bestFit && !_fits) {
    // The largest whole size between the minimum and the wanted size that fits; the minimum when
    // none does. Fitting is monotonic in the size for all but pathological wraps.
    const float minimum = std::clamp(style.minFontSize, 1.0f, _fontSize);
    int low = static_cast<int>(std::ceil(minimum));
    int high = static_cast<int>(std::ceil(_fontSize)) - 1;
    float best = minimum;
    while (low <= high) {
      const int mid = low + (high - low) / 2;
      if (FitsAt(font, static_cast<float>(mid), rect, style.wordWrap)) {
        best = static_cast<float>(mid);
        low = mid + 1;
      } else {
        high = mid - 1;
      }
    }
    _fontSize = best;
    _fits = FitsAt(font, _fontSize, rect, style.wordWrap);
  }
  Emit(font, rect, style.alignment);
}

void TextLayout::Emit(const FontAtlas& font, const ScreenRect& rect, TextAlignment alignment) {
  const float scale = _fontSize / FontAtlas::kBaseSize;
  const int a = static_cast<int>(alignment);
  const int vertical = a / 3;    // 0 top, 1 middle, 2 bottom
  const int horizontal = a % 3;  // 0 left, 1 center, 2 right
  const float blockHeight =
      _lines.empty() ? 0.0f : (font.Ascent() - font.Descent() + (_lines.size() - 1) * font.LineHeight()) * scale;
  const float rectTop = rect.y + rect.height;
  const float blockTop = vertical == 0   ? rectTop
                         : vertical == 1 ? rect.y + (rect.height + blockHeight) * 0.5f
                                         : rect.y + blockHeight;
  float left = rect.x + rect.width, right = rect.x;
  for (size_t l = 0; l < _lines.size(); ++l) {
    const Line& line = _lines[l];
    const float width = line.width * scale;
    const float lineX = horizontal == 0   ? rect.x
                        : horizontal == 1 ? rect.x + (rect.width - width) * 0.5f
                                          : rect.x + rect.width - width;
    left = std::min(left, lineX);
    right = std::max(right, lineX + width);
    const float baseline = blockTop - (font.Ascent() + l * font.LineHeight()) * scale;
    for (size_t i = line.first; i < line.end; ++i) {
      const Item& item = _items[i];
      if (item.kind != ItemKind::Glyph || item.glyph->size.x <= 0.0f) continue;
      const FontGlyph& g = *item.glyph;
      _quads.push_back(GlyphQuad{ScreenRect{lineX + (item.x + g.bearing.x) * scale, baseline + g.bearing.y * scale,
                                            g.size.x * scale, g.size.y * scale},
                                 g.uv, item.codepoint, static_cast<int>(l)});
    }
  }
  if (_lines.empty()) left = right = rect.x;
  _bounds = ScreenRect{left, blockTop - blockHeight, std::max(right - left, 0.0f), blockHeight};
}

}  // namespace engine
