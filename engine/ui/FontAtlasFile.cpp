/*
 * Turns a baked FontAtlas into one run of bytes and back, and chooses between reading such a file
 * and baking the font anew. Make reads the font's bytes once and uses them for both the bake and
 * the recorded size and hash, then hands the result to Save. Load walks the fields in the order
 * Save puts them, so the two must change together. It also reads the font itself, to compare it
 * with what the file recorded. Make and Save report failure as a non-empty string, Load and
 * LoadOrBake through Result.
 */
#include "engine/ui/FontAtlasFile.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <system_error>
#include <vector>

#include "engine/core/Log.h"

namespace engine {

namespace {

namespace fs = std::filesystem;

constexpr char kMagic[8] = {'T', 'F', 'A', 'T', 'L', 'A', 'S', '1'};
// A codepoint and nine floats, 40 bytes. Load divides by this to check the glyph count, so it must
// match what Save puts for each glyph.
constexpr size_t kGlyphBytes = 4 + 9 * 4;
constexpr size_t kPairBytes = 12;

LoadError Error(const fs::path& file, std::string message) { return LoadError{file.string(), "$", std::move(message)}; }

// Appends values in the file's byte order (little-endian, as on every target the game runs on).
class Writer {
 public:
  // Copies the value's bytes as they lie in memory, so the type of the argument decides the width
  // in the file. That is why Save casts its counts to uint32_t first.
  template <class T>
  void Put(T value) {
    const auto* p = reinterpret_cast<const uint8_t*>(&value);
    bytes.insert(bytes.end(), p, p + sizeof value);
  }
  std::vector<uint8_t> bytes;
};

// Walks a span it does not own; the bytes must outlive it. _at never passes the end, so the
// subtractions cannot wrap below zero.
class Reader {
 public:
  explicit Reader(std::span<const uint8_t> bytes) : _bytes(bytes) {}
  template <class T>
  bool Get(T& value) {
    // A read that does not fit changes neither the value nor the position.
    if (_bytes.size() - _at < sizeof value) return false;
    std::memcpy(&value, _bytes.data() + _at, sizeof value);
    _at += sizeof value;
    return true;
  }
  size_t Left() const { return _bytes.size() - _at; }
  const uint8_t* Here() const { return _bytes.data() + _at; }

 private:
  std::span<const uint8_t> _bytes;
  size_t _at = 0;
};

}  // namespace

fs::path FontAtlasFile::For(const fs::path& fontFile) {
  fs::path atlas = fontFile;
  return atlas.replace_extension(".atlas");
}

uint64_t FontAtlasFile::HashOf(std::span<const uint8_t> fontBytes) {
  // FNV-1a's 64-bit offset basis, which is also the hash of an empty span. The multiplication
  // below is meant to wrap modulo 2^64.
  uint64_t h = 14695981039346656037ull;
  for (uint8_t b : fontBytes) {
    h ^= b;
    h *= 1099511628211ull;
  }
  return h;
}

std::string FontAtlasFile::Make(const fs::path& fontFile, const fs::path& atlasFile) {
  auto bytes = FontAtlas::ReadFontFile(fontFile);
  if (!bytes) return bytes.Error().ToString();
  auto atlas = FontAtlas::FromMemory(bytes.Value(), fontFile.string());
  if (!atlas) return atlas.Error().ToString();
  return Save(atlas.Value(), bytes.Value().size(), HashOf(bytes.Value()), atlasFile);
}

std::string FontAtlasFile::Save(const FontAtlas& atlas, uint64_t fontBytes, uint64_t fontHash,
                                const fs::path& atlasFile) {
  Writer w;
  w.bytes.assign(std::begin(kMagic), std::end(kMagic));
  w.Put(fontBytes);
  w.Put(fontHash);
  w.Put(atlas._ascent);
  w.Put(atlas._descent);
  w.Put(atlas._lineHeight);
  w.Put(static_cast<uint32_t>(atlas._width));
  w.Put(static_cast<uint32_t>(atlas._height));
  w.Put(static_cast<uint32_t>(atlas._glyphs.size()));
  for (const FontGlyph& g : atlas._glyphs) {
    w.Put(g.codepoint);
    for (float f : {g.advance, g.bearing.x, g.bearing.y, g.size.x, g.size.y, g.uv.x, g.uv.y, g.uv.z, g.uv.w}) w.Put(f);
  }
  // Pairs in a fixed order, so that the same font always makes the same file.
  std::vector<std::pair<uint64_t, float>> pairs(atlas._kerning.begin(), atlas._kerning.end());
  // Keys are unsigned, so this orders by the high half first, then by the low half.
  std::sort(pairs.begin(), pairs.end());
  w.Put(static_cast<uint32_t>(pairs.size()));
  for (const auto& [key, extra] : pairs) {
    // The high half goes first: key 0x0000004100000056 is written as 0x41, then 0x56. Load reads
    // them back as left and right and packs them with PairKey.
    w.Put(static_cast<uint32_t>(key >> 32));
    w.Put(static_cast<uint32_t>(key));
    w.Put(extra);
  }
  // The texels, one byte each, come last and without a count: Load works it out from width and
  // height.
  w.bytes.insert(w.bytes.end(), atlas._pixels.begin(), atlas._pixels.end());

  std::ofstream out(atlasFile, std::ios::binary | std::ios::trunc);
  if (!out || !out.write(reinterpret_cast<const char*>(w.bytes.data()), static_cast<std::streamsize>(w.bytes.size()))) {
    return atlasFile.string() + ": cannot write the font atlas";
  }
  return {};
}

Result<FontAtlas> FontAtlasFile::Load(const fs::path& atlasFile, const fs::path& fontFile) {
  std::ifstream in(atlasFile, std::ios::binary);
  if (!in) return Error(atlasFile, "no font atlas file");
  // The extra parentheses around the first argument keep this from being parsed as a function
  // declaration.
  const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  auto font = FontAtlas::ReadFontFile(fontFile);
  if (!font) return font.Error();

  Reader r(bytes);
  char magic[8] = {};
  // T is deduced as char[8], so one Get takes the whole array. A file shorter than that fails here
  // too.
  if (!r.Get(magic) || std::memcmp(magic, kMagic, sizeof magic) != 0) {
    return Error(atlasFile, "not a font atlas of this version (it does not start with \"TFATLAS1\")");
  }
  uint64_t fontBytes = 0, fontHash = 0;
  FontAtlas atlas;
  uint32_t width = 0, height = 0, glyphs = 0;
  if (!r.Get(fontBytes) || !r.Get(fontHash) || !r.Get(atlas._ascent) || !r.Get(atlas._descent) ||
      !r.Get(atlas._lineHeight) || !r.Get(width) || !r.Get(height) || !r.Get(glyphs)) {
    return Error(atlasFile, "the font atlas is cut off in its header");
  }
  // The size is compared first, so a font of another length is turned down without being hashed.
  if (fontBytes != font.Value().size() || fontHash != HashOf(font.Value())) {
    return Error(atlasFile, "made from another font than " + fontFile.string() + " (the font changed since)");
  }
  if (width == 0 || height == 0 || width > FontAtlas::kMaxAtlasSize || height > FontAtlas::kMaxAtlasSize) {
    return Error(atlasFile, "the atlas is " + std::to_string(width) + "x" + std::to_string(height) +
                                ", outside 1.." + std::to_string(FontAtlas::kMaxAtlasSize));
  }
  // Checked before resize, so a damaged count cannot ask for a huge allocation. With 100 bytes
  // left, 100 / 40 gives 2 and a count of 3 is refused. Once this passes, the reads in the loop
  // have enough bytes, which is why their results are dropped.
  if (r.Left() / kGlyphBytes < glyphs) return Error(atlasFile, "the font atlas is cut off in its glyphs");
  atlas._glyphs.resize(glyphs);
  for (FontGlyph& g : atlas._glyphs) {
    (void)(r.Get(g.codepoint) && r.Get(g.advance) && r.Get(g.bearing.x) && r.Get(g.bearing.y) && r.Get(g.size.x) &&
           r.Get(g.size.y) && r.Get(g.uv.x) && r.Get(g.uv.y) && r.Get(g.uv.z) && r.Get(g.uv.w));
  }
  uint32_t pairs = 0;
  // The same check as for the glyphs, with 12 bytes a pair.
  if (!r.Get(pairs) || r.Left() / kPairBytes < pairs) return Error(atlasFile, "the font atlas is cut off in its kerning");
  for (uint32_t i = 0; i < pairs; ++i) {
    uint32_t left = 0, right = 0;
    float extra = 0.0f;
    (void)(r.Get(left) && r.Get(right) && r.Get(extra));
    atlas._kerning.emplace(FontAtlas::PairKey(left, right), extra);
  }
  // Widened before multiplying, so the product is not computed in 32 bits. The match must be
  // exact: bytes left over at the end are refused just like missing ones.
  const size_t texels = size_t{width} * height;
  if (r.Left() != texels) {
    return Error(atlasFile, "the atlas holds " + std::to_string(r.Left()) + " bytes of texels where " +
                                std::to_string(width) + "x" + std::to_string(height) + " need " +
                                std::to_string(texels));
  }
  atlas._pixels.assign(r.Here(), r.Here() + texels);
  atlas._width = static_cast<int>(width);
  atlas._height = static_cast<int>(height);
  atlas._name = fontFile.filename().string();
  // The file stores no such index, so this runs after the glyphs are in place.
  atlas.IndexLatinGlyphs();
  return atlas;
}

Result<FontAtlas> FontAtlasFile::LoadOrBake(const fs::path& fontFile, JobSystem* jobs) {
  const fs::path atlasFile = For(fontFile);
  std::error_code ec;
  // With an error code, exists returns false instead of throwing, so a path that cannot be
  // examined leads to baking. A missing atlas does so without a warning.
  if (fs::exists(atlasFile, ec)) {
    auto prebuilt = Load(atlasFile, fontFile);
    if (prebuilt) return prebuilt;
    Log::Warning("Baking the UI font instead of reading its atlas: " + prebuilt.Error().ToString());
  }
  return FontAtlas::Load(fontFile, jobs);
}

}  // namespace engine
