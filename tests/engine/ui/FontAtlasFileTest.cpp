/*
 * Checks that an atlas written to disk by FontAtlasFile gives the same layout data as baking the
 * font directly, and that unusable atlases are reported and replaced by a bake. Each test works on
 * a copy of the font in its own temporary folder, where it makes, damages or leaves out the atlas.
 * Results are then compared with one in-memory atlas that stands for a correct bake.
 * FontAtlasFile::Load is used to see the exact error, and LoadOrBake to see the recovery and what
 * it logs.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include "UiTestFont.h"
#include "engine/ui/FontAtlas.h"
#include "engine/ui/FontAtlasFile.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using engine::FontAtlas;
using engine::FontAtlasFile;

std::string ReadAll(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Every field layout reads: the texels, each glyph's metrics and the kerning between them.
void ExpectSameAtlas(const FontAtlas& read, const FontAtlas& baked) {
  EXPECT_EQ(read.Name(), baked.Name());
  EXPECT_EQ(read.Width(), baked.Width());
  EXPECT_EQ(read.Height(), baked.Height());
  EXPECT_TRUE(read.Pixels() == baked.Pixels());
  EXPECT_EQ(read.Ascent(), baked.Ascent());
  EXPECT_EQ(read.Descent(), baked.Descent());
  EXPECT_EQ(read.LineHeight(), baked.LineHeight());
  ASSERT_EQ(read.Glyphs().size(), baked.Glyphs().size());
  for (const engine::FontGlyph& b : baked.Glyphs()) {
    // Glyphs are matched by codepoint, so their order in the two atlases does not matter. The size
    // check above catches surplus glyphs that this walk over the baked ones would pass by.
    const engine::FontGlyph* r = read.Find(b.codepoint);
    ASSERT_NE(r, nullptr) << "U+" << std::hex << b.codepoint;
    EXPECT_EQ(r->advance, b.advance);
    EXPECT_EQ(r->bearing, b.bearing);
    EXPECT_EQ(r->size, b.size);
    EXPECT_EQ(r->uv, b.uv);
    for (const engine::FontGlyph& right : baked.Glyphs()) {
      // Tries every ordered pair, so a mismatch stops the helper at once instead of flooding the
      // output. ASSERT only returns from this function; the calling test goes on.
      ASSERT_EQ(read.Kerning(b.codepoint, right.codepoint), baked.Kerning(b.codepoint, right.codepoint));
    }
  }
}

// Gives each test a private copy of the default font, so that a test can append to it or write
// atlases without changing the shared assets.
class FontAtlasFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    baked = test::UiFont();
    // A fatal failure in SetUp keeps the test body from running, so tests can dereference `baked`
    // unchecked.
    ASSERT_NE(baked, nullptr) << test::UiFontError();
    auto found = FontAtlas::FindDefaultFontFile(TRADESFOLK_ASSETS);
    ASSERT_TRUE(found) << found.Error().ToString();
    font = dir / found.Value().filename();
    fs::copy_file(found.Value(), font);
  }
  fs::path Atlas() const { return FontAtlasFile::For(font); }

  test::TempDir dir;
  fs::path font;
  const FontAtlas* baked = nullptr;
};

TEST_F(FontAtlasFileTest, AnAtlasMadeAheadReadsBackAsTheFontBakedAtStart) {
  EXPECT_EQ(Atlas().filename(), font.stem().string() + ".atlas");
  ASSERT_EQ(FontAtlasFile::Make(font, Atlas()), "");
  auto read = FontAtlasFile::Load(Atlas(), font);
  ASSERT_TRUE(read) << read.Error().ToString();
  ExpectSameAtlas(read.Value(), *baked);
  EXPECT_GT(baked->Kerning('A', 'V'), -100.0f);  // the comparison above covers the pairs the font kerns
}

TEST_F(FontAtlasFileTest, TheBuildsAtlasFitsTheBuildsFont) {
  // Uses the build's own font and atlas, not the temporary copy, so this fails when the atlas in
  // the build folder is stale.
  const fs::path built = FontAtlas::BuildFontFolder() / FontAtlas::DefaultFontFileName();
  auto read = FontAtlasFile::Load(FontAtlasFile::For(built), built);
  ASSERT_TRUE(read) << read.Error().ToString();
  ExpectSameAtlas(read.Value(), *baked);
}

TEST_F(FontAtlasFileTest, ABadAtlasNamesItsFileAndTheFontIsBakedInstead) {
  ASSERT_EQ(FontAtlasFile::Make(font, Atlas()), "");
  const std::string good = ReadAll(Atlas());
  struct Case {
    const char* name;
    std::function<void()> spoil;
    const char* expected;
  };
  // Returns an action and writes nothing yet. The bytes are captured by value because the action
  // runs later, in the loop.
  auto writeAtlas = [this](std::string bytes) {
    return [this, bytes] { std::ofstream(Atlas(), std::ios::binary | std::ios::trunc) << bytes; };
  };
  // The damage moves forward through the file: 20 bytes still hold the eight-character signature
  // but not the whole header, and 60 bytes get past the header. One byte too few and one too many
  // give the same message, so the texel length has to match exactly.
  const Case cases[] = {
      {"another format", writeAtlas("PNG and not an atlas at all"), "does not start with \"TFATLAS1\""},
      {"cut in its header", writeAtlas(good.substr(0, 20)), "cut off in its header"},
      {"cut in its glyphs", writeAtlas(good.substr(0, 60)), "cut off in its glyphs"},
      {"cut in its texels", writeAtlas(good.substr(0, good.size() - 1)), "bytes of texels where"},
      {"a longer file", writeAtlas(good + "x"), "bytes of texels where"},
      {"the font edited since",
       [this] { std::ofstream(font, std::ios::binary | std::ios::app) << '\0'; },
       "made from another font"},
  };
  for (const Case& c : cases) {
    fs::copy_file(FontAtlas::BuildFontFolder() / FontAtlas::DefaultFontFileName(), font,
                  fs::copy_options::overwrite_existing);
    // Font and atlas are both put back before each case is spoiled, so a failure has one cause and
    // the cases can stand in any order.
    writeAtlas(good)();
    c.spoil();
    auto read = FontAtlasFile::Load(Atlas(), font);
    ASSERT_FALSE(read) << c.name;
    // The error names the atlas even when the font is what changed.
    EXPECT_EQ(read.Error().file, Atlas().string()) << c.name;
    EXPECT_NE(read.Error().message.find(c.expected), std::string::npos) << c.name << ": " << read.Error().ToString();

    // Starts after the direct Load above, so the warning looked for below is the one from
    // LoadOrBake.
    test::LogCapture log;
    auto loaded = FontAtlasFile::LoadOrBake(font);
    ASSERT_TRUE(loaded) << c.name << ": " << loaded.Error().ToString();
    EXPECT_TRUE(log.HasContaining(engine::LogLevel::Warning, read.Error().ToString())) << c.name;
    EXPECT_EQ(loaded.Value().Glyphs().size(), baked->Glyphs().size()) << c.name;
  }
}

TEST_F(FontAtlasFileTest, WithoutAnAtlasTheFontIsBakedWithoutWarning) {
  test::LogCapture log;
  auto loaded = FontAtlasFile::LoadOrBake(font);
  ASSERT_TRUE(loaded) << loaded.Error().ToString();
  ExpectSameAtlas(loaded.Value(), *baked);
  // No atlas is a normal state, so nothing may be logged at any level.
  EXPECT_TRUE(log.Lines().empty());
}

}  // namespace
