#pragma once
/// A font atlas baked ahead of time and kept in a file beside its font ("Comfortaa-Bold.atlas" for
/// "Comfortaa-Bold.ttf"), so that starting the game reads the distance fields instead of computing
/// them. The file records the size and a hash of the font it was made from: a font edited or
/// replaced since is baked afresh.
///
/// The file, little-endian: "TFATLAS1", the font's byte count (u64) and FNV-1a hash (u64), ascent,
/// descent and line height (f32), width and height (u32), the glyphs (u32 count, then codepoint u32
/// and advance, bearing, size, uv as f32), the kerning pairs (u32 count, then left u32, right u32,
/// extra advance f32) and the width × height texels, row 0 at the bottom.
///
///   auto font = FontAtlasFile::LoadOrBake(FontAtlas::FindDefaultFontFile(root).Value(), &jobs);

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>

#include "engine/assets/LoadError.h"
#include "engine/ui/FontAtlas.h"

namespace engine {

class JobSystem;

class FontAtlasFile {
 public:
  /// Where the prebuilt atlas of a font file lives: the same name with ".atlas".
  static std::filesystem::path For(const std::filesystem::path& fontFile);
  /// The hash the file records of its font's bytes.
  static uint64_t HashOf(std::span<const uint8_t> fontBytes);

  /// Bakes `fontFile` and writes its atlas to `atlasFile`; the error names what failed.
  static std::string Make(const std::filesystem::path& fontFile, const std::filesystem::path& atlasFile);
  /// Writes an atlas baked from a font whose bytes hash to `fontHash` (`fontBytes` of them).
  static std::string Save(const FontAtlas& atlas, uint64_t fontBytes, uint64_t fontHash,
                          const std::filesystem::path& atlasFile);
  /// Reads an atlas file made from `fontFile`. The error names the file and what is wrong
  /// (missing, cut off, another format, made from another font).
  static Result<FontAtlas> Load(const std::filesystem::path& atlasFile, const std::filesystem::path& fontFile);
  /// The prebuilt atlas when it is there and fits the font, else the font baked (a warning says
  /// why a prebuilt file was passed over).
  static Result<FontAtlas> LoadOrBake(const std::filesystem::path& fontFile, JobSystem* jobs = nullptr);
};

}  // namespace engine
