#pragma once
/// The UI font, baked once into a single-channel signed distance field atlas: one texture for all
/// text at every size, with outlines and smooth edges done by the fragment shader.
///
/// Every metric is in pixels at the base size (an em of kBaseSize pixels); text of size s scales
/// them by s / kBaseSize. Coordinates are y up: a glyph's quad starts at the pen position on the
/// baseline plus its bearing. The atlas rows run bottom to top (row 0 is the bottom row, uploaded
/// first, at v = 0), so a quad's bottom-left corner takes uv (u0, v0) and its top-right (u1, v1).
///
///   auto font = FontAtlas::Load(FontAtlas::FindDefaultFontFile(assetsRoot).Value());
///   if (!font) Log(font.Error().ToString());

#include <array>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/assets/LoadError.h"
#include "engine/core/Math.h"

namespace engine {

class JobSystem;

/// One baked glyph.
struct FontGlyph {
  uint32_t codepoint = 0;
  /// Pen advance to the next glyph.
  float advance = 0.0f;
  /// From the pen on the baseline to the bottom-left corner of the quad (y up).
  Vec2 bearing{0.0f};
  /// The quad, distance-field padding included; zero for glyphs with no outline (spaces).
  Vec2 size{0.0f};
  /// u0, v0 (bottom-left), u1, v1 (top-right) inside the atlas.
  Vec4 uv{0.0f};
};

class FontAtlas {
 public:
  /// The em size the atlas is baked at, pixels.
  static constexpr float kBaseSize = 48.0f;
  /// Distance-field margin around each glyph, pixels at the base size: outlines up to about this
  /// wide (less a pixel for smoothing) fit inside a glyph's quad.
  static constexpr int kPadding = 8;
  /// The stored value on a glyph's outline; inside is above, outside below.
  static constexpr uint8_t kOnEdgeValue = 128;
  static constexpr int kMaxAtlasSize = 1024;
  /// Font files larger than this are refused.
  static constexpr uintmax_t kMaxFileBytes = 32u << 20;

  /// Reads and bakes a TrueType / OpenType font file. The error names the file and what is wrong
  /// (missing, unreadable, not a font, damaged, no usable glyphs, too many for one atlas).
  /// Baking the distance fields takes most of the time (a few tenths of a second); with `jobs` the glyphs
  /// are baked in parallel, to the same atlas.
  static Result<FontAtlas> Load(const std::filesystem::path& file, JobSystem* jobs = nullptr);
  /// Bakes a font already in memory; `name` stands for the file in errors.
  static Result<FontAtlas> FromMemory(std::span<const uint8_t> bytes, const std::string& name,
                                      JobSystem* jobs = nullptr);
  /// A font file's bytes, refused when missing, a folder, unreadable or over kMaxFileBytes.
  static Result<std::vector<uint8_t>> ReadFontFile(const std::filesystem::path& file);

  /// The UI font's file: `<assetsRoot>/fonts/<default name>`, else the first .ttf / .otf file in
  /// `<assetsRoot>/fonts/` (an author's font wins), else the copy the build keeps in its fonts
  /// folder. The error lists the places looked at.
  static Result<std::filesystem::path> FindDefaultFontFile(const std::filesystem::path& assetsRoot);
  /// The file name of the font the build ships ("Comfortaa-Bold.ttf").
  static std::string DefaultFontFileName();
  /// The build's fonts folder, where configuring copied the shipped font.
  static std::filesystem::path BuildFontFolder();

  /// Codepoints the atlas holds when the font has them: ASCII 32..126, Latin-1 160..255 and a few
  /// symbols (bullet, check mark, ellipsis, typographic quotes and dashes, euro, star, heart).
  static std::span<const uint32_t> WantedCodepoints();

  /// The file name the font came from.
  const std::string& Name() const { return _name; }

  /// Distance-field texels, Width() × Height(), row 0 at the bottom.
  const std::vector<uint8_t>& Pixels() const { return _pixels; }
  int Width() const { return _width; }
  int Height() const { return _height; }
  /// Pixels of distance at the base size per unit of the stored value (0..255): distance =
  /// (value - kOnEdgeValue) × SdfScale(), positive inside.
  float SdfScale() const { return static_cast<float>(kPadding) / kOnEdgeValue; }

  /// The glyph of a codepoint, or null when the atlas has none.
  const FontGlyph* Find(uint32_t codepoint) const;
  /// What unknown characters are drawn with: '?' (null only for a font without one).
  const FontGlyph* Fallback() const { return Find('?'); }
  /// Extra advance between two glyphs (usually negative), zero for most pairs.
  float Kerning(uint32_t left, uint32_t right) const;
  const std::vector<FontGlyph>& Glyphs() const { return _glyphs; }

  /// Height above the baseline of the tallest glyphs.
  float Ascent() const { return _ascent; }
  /// Depth below the baseline, negative.
  float Descent() const { return _descent; }
  /// Baseline to baseline.
  float LineHeight() const { return _lineHeight; }

 private:
  friend class FontAtlasFile;  // reads and writes the baked fields and metrics
  FontAtlas() = default;
  void IndexLatinGlyphs();
  static uint64_t PairKey(uint32_t left, uint32_t right) { return (uint64_t{left} << 32) | right; }

  std::string _name;
  std::vector<uint8_t> _pixels;
  int _width = 0;
  int _height = 0;
  std::vector<FontGlyph> _glyphs;          // sorted by codepoint
  std::array<int16_t, 256> _latinIndex{};  // codepoint -> index into _glyphs + 1 (0: none)
  std::unordered_map<uint64_t, float> _kerning;
  float _ascent = 0.0f;
  float _descent = 0.0f;
  float _lineHeight = 0.0f;
};

}  // namespace engine
