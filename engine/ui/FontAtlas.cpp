// Bakes the UI font with stb_truetype: each wanted glyph becomes a distance field with kPadding
// pixels of margin (stbtt_GetGlyphSDF), the fields are packed on shelves, tallest first, into the
// smallest power-of-two atlas that holds them, and kerning is read once for every pair of baked
// glyphs so that layout needs no font data afterwards.
//
// stb_truetype trusts the font it reads. Before handing it the bytes we check the file's table
// directory (every table inside the file), which turns truncated and non-font files into errors;
// a font damaged inside its tables is beyond what this check can catch.

#include "engine/ui/FontAtlas.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <system_error>

// Private to this file: Dear ImGui (the desktop inspector) links the system's stb build, and exported
// copies of these functions would replace the ones it was built against.
#define STBTT_STATIC
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb/stb_truetype.h>

#include "engine/jobs/JobSystem.h"

namespace engine {

namespace {

namespace fs = std::filesystem;

constexpr uint32_t kSymbols[] = {
    0x2022,                          // • bullet
    0x2713,                          // ✓ check mark
    0x2026,                          // … ellipsis
    0x2018, 0x2019, 0x201C, 0x201D,  // ‘ ’ “ ”
    0x2013, 0x2014,                  // – —
    0x20AC,                          // €
    0x2605,                          // ★
    0x2665,                          // ♥
};

std::vector<uint32_t> MakeWantedCodepoints() {
  std::vector<uint32_t> out;
  for (uint32_t c = 32; c <= 126; ++c) out.push_back(c);
  for (uint32_t c = 160; c <= 255; ++c) out.push_back(c);
  out.insert(out.end(), std::begin(kSymbols), std::end(kSymbols));
  std::sort(out.begin(), out.end());
  return out;
}

uint32_t ReadU32(std::span<const uint8_t> b, size_t at) {
  return (uint32_t{b[at]} << 24) | (uint32_t{b[at + 1]} << 16) | (uint32_t{b[at + 2]} << 8) | b[at + 3];
}
uint16_t ReadU16(std::span<const uint8_t> b, size_t at) { return static_cast<uint16_t>((b[at] << 8) | b[at + 1]); }

LoadError Error(const std::string& name, std::string message) { return LoadError{name, "$", std::move(message)}; }

// Checks that the bytes start like a font and that its table directory stays inside them; returns
// the offset of the font inside the file (non-zero only in collections).
Result<int> CheckFontStructure(std::span<const uint8_t> bytes, const std::string& name) {
  constexpr const char* kNotAFont = "not a TrueType or OpenType font";
  if (bytes.size() < 16) {
    return Error(name, std::string(kNotAFont) + " (only " + std::to_string(bytes.size()) + " bytes)");
  }
  const int offset = stbtt_GetFontOffsetForIndex(bytes.data(), 0);
  if (offset < 0) return Error(name, kNotAFont);
  const size_t base = static_cast<size_t>(offset);
  if (base + 12 > bytes.size()) return Error(name, "damaged font: its header lies past the end of the file");
  const size_t tables = ReadU16(bytes, base + 4);
  if (tables == 0) return Error(name, "damaged font: no tables");
  if (base + 12 + tables * 16 > bytes.size()) return Error(name, "damaged font: the table directory is cut off");
  for (size_t i = 0; i < tables; ++i) {
    const size_t entry = base + 12 + i * 16;
    const uint64_t end = uint64_t{ReadU32(bytes, entry + 8)} + ReadU32(bytes, entry + 12);
    if (end > bytes.size()) {
      const std::string tag(reinterpret_cast<const char*>(bytes.data() + entry), 4);
      return Error(name, "damaged font: table '" + tag + "' ends past the end of the file (truncated?)");
    }
  }
  return offset;
}

struct BakedGlyph {
  FontGlyph glyph;
  int glyphIndex = 0;
  std::vector<uint8_t> field;  // w × h, top row first, as stb_truetype makes it
  int w = 0, h = 0;
  int x = 0, y = 0;  // place in the atlas
};

// Shelf packing, tallest first; false when the glyphs do not fit in width × height.
bool Pack(std::vector<BakedGlyph*>& byHeight, int width, int height) {
  constexpr int kGap = 1;  // keeps bilinear filtering from reading a neighbour's texels
  int x = kGap, y = kGap, shelf = 0;
  for (BakedGlyph* g : byHeight) {
    if (g->w == 0) continue;
    if (x + g->w + kGap > width) {
      x = kGap;
      y += shelf + kGap;
      shelf = 0;
    }
    if (g->w + 2 * kGap > width || y + g->h + kGap > height) return false;
    g->x = x;
    g->y = y;
    x += g->w + kGap;
    shelf = std::max(shelf, g->h);
  }
  return true;
}

}  // namespace

std::span<const uint32_t> FontAtlas::WantedCodepoints() {
  static const std::vector<uint32_t> kWanted = MakeWantedCodepoints();
  return kWanted;
}

std::string FontAtlas::DefaultFontFileName() { return TRADESFOLK_FONT_NAME; }

fs::path FontAtlas::BuildFontFolder() { return fs::path(TRADESFOLK_FONT_DIR); }

Result<fs::path> FontAtlas::FindDefaultFontFile(const fs::path& assetsRoot) {
  std::error_code ec;
  const fs::path authored = assetsRoot / "fonts";
  if (fs::is_regular_file(authored / DefaultFontFileName(), ec)) return authored / DefaultFontFileName();
  if (fs::is_directory(authored, ec)) {
    std::vector<fs::path> fonts;
    for (const auto& entry : fs::directory_iterator(authored, ec)) {
      std::string ext = entry.path().extension().string();
      std::transform(ext.begin(), ext.end(), ext.begin(),
                     [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
      if ((ext == ".ttf" || ext == ".otf") && entry.is_regular_file(ec)) fonts.push_back(entry.path());
    }
    if (!fonts.empty()) return *std::min_element(fonts.begin(), fonts.end());
  }
  const fs::path built = BuildFontFolder() / DefaultFontFileName();
  if (fs::is_regular_file(built, ec)) return built;
  return Error(DefaultFontFileName(), "no UI font found: looked for a .ttf or .otf file in " + authored.string() +
                                          " and for " + built.string() + " (configure the build to copy it there)");
}

Result<std::vector<uint8_t>> FontAtlas::ReadFontFile(const fs::path& file) {
  const std::string name = file.string();
  std::error_code ec;
  const fs::file_status status = fs::status(file, ec);
  if (!fs::exists(status)) return Error(name, "font file not found");
  if (fs::is_directory(status)) return Error(name, "is a folder, not a font file");
  const uintmax_t size = fs::file_size(file, ec);
  if (ec) return Error(name, "cannot read font file: " + ec.message());
  if (size > kMaxFileBytes) {
    return Error(name, "font file is " + std::to_string(size) + " bytes, more than the limit of " +
                           std::to_string(kMaxFileBytes));
  }
  std::vector<uint8_t> bytes(static_cast<size_t>(size));
  std::ifstream in(file, std::ios::binary);
  if (!in || !in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()))) {
    return Error(name, "cannot read font file");
  }
  return bytes;
}

Result<FontAtlas> FontAtlas::Load(const fs::path& file, JobSystem* jobs) {
  auto bytes = ReadFontFile(file);
  if (!bytes) return bytes.Error();
  return FromMemory(bytes.Value(), file.string(), jobs);
}

Result<FontAtlas> FontAtlas::FromMemory(std::span<const uint8_t> bytes, const std::string& name, JobSystem* jobs) {
  Result<int> offset = CheckFontStructure(bytes, name);
  if (!offset) return offset.Error();
  stbtt_fontinfo info;
  if (!stbtt_InitFont(&info, bytes.data(), offset.Value())) {
    return Error(name, "not a usable font: it lacks a table every font needs (cmap, head, hhea or hmtx)");
  }

  FontAtlas atlas;
  atlas._name = fs::path(name).filename().string();
  const float scale = stbtt_ScaleForMappingEmToPixels(&info, kBaseSize);
  int ascent = 0, descent = 0, lineGap = 0;
  stbtt_GetFontVMetrics(&info, &ascent, &descent, &lineGap);
  atlas._ascent = ascent * scale;
  atlas._descent = descent * scale;
  atlas._lineHeight = (ascent - descent + lineGap) * scale;

  // The game's own text is ASCII: a font missing any of it would draw '?' where words belong.
  for (uint32_t c = 32; c <= 126; ++c) {
    if (stbtt_FindGlyphIndex(&info, static_cast<int>(c)) == 0) {
      return Error(name, std::string("the font has no glyph for '") + static_cast<char>(c) +
                             "' (the UI needs every ASCII character from 32 to 126)");
    }
  }

  std::vector<BakedGlyph> baked;
  for (uint32_t cp : WantedCodepoints()) {
    const int index = stbtt_FindGlyphIndex(&info, static_cast<int>(cp));
    if (index == 0) continue;  // the font lacks it: text shows the fallback instead
    BakedGlyph& b = baked.emplace_back();
    b.glyphIndex = index;
    b.glyph.codepoint = cp;
    int advance = 0, leftBearing = 0;
    stbtt_GetGlyphHMetrics(&info, index, &advance, &leftBearing);
    b.glyph.advance = advance * scale;
  }
  // Each glyph writes only its own record; stb_truetype only reads the font here.
  auto bakeField = [&](int i) {
    BakedGlyph& b = baked[static_cast<size_t>(i)];
    int xoff = 0, yoff = 0;
    const float pixelDistScale = static_cast<float>(kOnEdgeValue) / kPadding;
    if (uint8_t* field = stbtt_GetGlyphSDF(&info, scale, b.glyphIndex, kPadding, kOnEdgeValue, pixelDistScale, &b.w,
                                           &b.h, &xoff, &yoff)) {
      b.field.assign(field, field + static_cast<size_t>(b.w) * b.h);
      stbtt_FreeSDF(field, nullptr);
      // stb gives the top-left corner, y down; we keep the bottom-left corner, y up.
      b.glyph.bearing = Vec2(static_cast<float>(xoff), static_cast<float>(-(yoff + b.h)));
      b.glyph.size = Vec2(static_cast<float>(b.w), static_cast<float>(b.h));
    } else {
      b.w = b.h = 0;  // nothing to draw (a space)
    }
  };
  const int count = static_cast<int>(baked.size());
  if (jobs) {
    jobs->ParallelFor(count, 4, [&](int i, int /*worker*/) { bakeField(i); });
  } else {
    for (int i = 0; i < count; ++i) bakeField(i);
  }

  std::vector<BakedGlyph*> byHeight;
  for (BakedGlyph& b : baked) byHeight.push_back(&b);
  std::sort(byHeight.begin(), byHeight.end(), [](const BakedGlyph* a, const BakedGlyph* b) {
    return a->h != b->h ? a->h > b->h : a->glyph.codepoint < b->glyph.codepoint;
  });
  int width = 128, height = 128;
  while (!Pack(byHeight, width, height)) {
    if (width == kMaxAtlasSize && height == kMaxAtlasSize) {
      return Error(name, "the glyphs do not fit in one " + std::to_string(kMaxAtlasSize) + "x" +
                             std::to_string(kMaxAtlasSize) + " atlas");
    }
    if (width == height) {
      width *= 2;
    } else {
      height *= 2;
    }
  }

  atlas._width = width;
  atlas._height = height;
  atlas._pixels.assign(static_cast<size_t>(width) * height, 0);
  for (BakedGlyph& b : baked) {
    for (int row = 0; row < b.h; ++row) {
      // Top row of the field goes to the highest atlas row: the atlas runs bottom to top.
      const uint8_t* src = b.field.data() + static_cast<size_t>(row) * b.w;
      std::copy(src, src + b.w, atlas._pixels.begin() + static_cast<ptrdiff_t>((b.y + b.h - 1 - row)) * width + b.x);
    }
    if (b.w > 0) {
      b.glyph.uv = Vec4(float(b.x) / width, float(b.y) / height, float(b.x + b.w) / width, float(b.y + b.h) / height);
    }
    atlas._glyphs.push_back(b.glyph);
  }
  atlas.IndexLatinGlyphs();
  for (const BakedGlyph& left : baked) {
    for (const BakedGlyph& right : baked) {
      const int kern = stbtt_GetGlyphKernAdvance(&info, left.glyphIndex, right.glyphIndex);
      if (kern != 0) atlas._kerning.emplace(PairKey(left.glyph.codepoint, right.glyph.codepoint), kern * scale);
    }
  }
  return atlas;
}

void FontAtlas::IndexLatinGlyphs() {
  _latinIndex.fill(0);
  for (size_t i = 0; i < _glyphs.size(); ++i) {
    if (_glyphs[i].codepoint < _latinIndex.size()) _latinIndex[_glyphs[i].codepoint] = static_cast<int16_t>(i + 1);
  }
}

const FontGlyph* FontAtlas::Find(uint32_t codepoint) const {
  if (codepoint < _latinIndex.size()) {
    const int slot = _latinIndex[codepoint];
    return slot ? &_glyphs[slot - 1] : nullptr;
  }
  auto it = std::lower_bound(_glyphs.begin(), _glyphs.end(), codepoint,
                             [](const FontGlyph& g, uint32_t cp) { return g.codepoint < cp; });
  return it != _glyphs.end() && it->codepoint == codepoint ? &*it : nullptr;
}

float FontAtlas::Kerning(uint32_t left, uint32_t right) const {
  auto it = _kerning.find(PairKey(left, right));
  return it == _kerning.end() ? 0.0f : it->second;
}

}  // namespace engine
