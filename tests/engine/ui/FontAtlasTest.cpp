/*
 * Checks the glyph atlas that text is drawn from: which characters it holds, where their texels
 * lie, what the distance field stores and how font files are found and rejected. The fixture
 * borrows one baked font and turns a glyph's uv rectangle back into whole texels, so the tests can
 * read the pixels under it. The later tests work without the fixture: they bake the font with and
 * without worker threads, feed Load broken files, and look up the default font in temporary asset
 * folders.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "UiTestFont.h"
#include "engine/jobs/JobSystem.h"
#include "engine/ui/FontAtlas.h"
#include "support/TempDir.h"

namespace {

using engine::FontAtlas;
using engine::FontGlyph;

class FontAtlasTest : public ::testing::Test {
 protected:
  struct Texels {
    int x0, y0, x1, y1;  // [x0, x1) × [y0, y1), row 0 at the bottom
  };

  void SetUp() override {
    font = test::UiFont();
    ASSERT_NE(font, nullptr) << test::UiFontError();
  }
  // A missing glyph records a failure and the fallback stands in, so the caller still gets a
  // reference; ASSERT cannot be used in a function that returns a value. Fallback() must not be
  // null here.
  const FontGlyph& Glyph(uint32_t codepoint) const {
    const FontGlyph* g = font->Find(codepoint);
    EXPECT_NE(g, nullptr) << "no glyph for U+" << std::hex << codepoint;
    return g ? *g : *font->Fallback();
  }
  // The uv rectangle holds left, bottom, right and top as fractions of the atlas. Rounding instead
  // of truncating keeps a product such as 36.9999 from landing on texel 36.
  Texels TexelsOf(const FontGlyph& g) const {
    return Texels{
        static_cast<int>(std::lround(g.uv.x * font->Width())), static_cast<int>(std::lround(g.uv.y * font->Height())),
        static_cast<int>(std::lround(g.uv.z * font->Width())), static_cast<int>(std::lround(g.uv.w * font->Height()))};
  }
  // Pixels are stored row by row, so texel (3, 2) is at 2 × width + 3. The index is not
  // range-checked, and the result is an int so that values can be subtracted.
  int At(int x, int y) const { return font->Pixels()[static_cast<size_t>(y) * font->Width() + x]; }

  const FontAtlas* font = nullptr;
};

// A power of two shares no bit with its predecessor: 512 & 511 is 0, while 768 & 767 is 512. The
// first test keeps out 0, which would pass the second.
bool PowerOfTwo(int v) { return v > 0 && (v & (v - 1)) == 0; }

TEST_F(FontAtlasTest, TheShippedFontBakesEveryAsciiGlyphIntoOnePowerOfTwoAtlas) {
  EXPECT_EQ(font->Name(), FontAtlas::DefaultFontFileName());
  EXPECT_TRUE(PowerOfTwo(font->Width()) && PowerOfTwo(font->Height())) << font->Width() << "x" << font->Height();
  EXPECT_LE(std::max(font->Width(), font->Height()), FontAtlas::kMaxAtlasSize);
  EXPECT_EQ(font->Pixels().size(), static_cast<size_t>(font->Width()) * font->Height());
  for (uint32_t c = 32; c <= 126; ++c) {
    const FontGlyph* g = font->Find(c);
    ASSERT_NE(g, nullptr) << "'" << static_cast<char>(c) << "'";
    EXPECT_EQ(g->codepoint, c);
    EXPECT_GT(g->advance, 0.0f) << "'" << static_cast<char>(c) << "'";
    EXPECT_EQ(g->size.x > 0.0f, c != ' ') << "only the space has no outline: '" << static_cast<char>(c) << "'";
  }
  EXPECT_NE(font->Find(0xE9), nullptr) << "Latin-1 letters";
  EXPECT_NE(font->Find(0xD7), nullptr) << "the multiplication sign";
  // Find reports a missing character as null and does not put in the fallback; that is left to the
  // caller.
  EXPECT_EQ(font->Find(0x4E2D), nullptr) << "characters outside the wanted set are not baked";
  ASSERT_NE(font->Fallback(), nullptr);
  EXPECT_EQ(font->Fallback()->codepoint, static_cast<uint32_t>('?'));
  EXPECT_GT(font->Ascent(), 0.0f);
  EXPECT_LT(font->Descent(), 0.0f);
  EXPECT_GE(font->LineHeight(), font->Ascent() - font->Descent() - 1e-3f);
  EXPECT_LT(font->Kerning('A', 'V'), 0.0f) << "the font kerns this pair";
  EXPECT_EQ(font->Kerning('A', 'A'), 0.0f);
}

TEST_F(FontAtlasTest, GlyphsHaveTheirOwnTexelsInsideTheAtlas) {
  std::vector<Texels> boxes;
  for (const FontGlyph& g : font->Glyphs()) {
    if (g.size.x <= 0.0f) continue;
    Texels t = TexelsOf(g);
    EXPECT_TRUE(t.x0 >= 0 && t.y0 >= 0 && t.x1 <= font->Width() && t.y1 <= font->Height())
        << "U+" << std::hex << g.codepoint;
    EXPECT_EQ(t.x1 - t.x0, static_cast<int>(g.size.x)) << "the quad is the texel box: U+" << std::hex << g.codepoint;
    EXPECT_EQ(t.y1 - t.y0, static_cast<int>(g.size.y)) << "the quad is the texel box: U+" << std::hex << g.codepoint;
    boxes.push_back(t);
  }
  for (size_t i = 0; i < boxes.size(); ++i) {
    for (size_t j = i + 1; j < boxes.size(); ++j) {
      const Texels& a = boxes[i];
      const Texels& b = boxes[j];
      // The boxes are half-open, so neighbours that only touch do not count: [0, 10) and [10, 20)
      // fail b.x0 < a.x1.
      const bool overlap = a.x0 < b.x1 && b.x0 < a.x1 && a.y0 < b.y1 && b.y0 < a.y1;
      ASSERT_FALSE(overlap) << "glyph boxes " << i << " and " << j << " overlap";
    }
  }
}

TEST_F(FontAtlasTest, TheDistanceFieldIsAboveTheEdgeInsideGlyphsAndBelowItAround) {
  for (uint32_t c = 33; c <= 126; ++c) {
    const Texels t = TexelsOf(Glyph(c));
    int highest = 0, border = 0;
    for (int y = t.y0; y < t.y1; ++y) {
      for (int x = t.x0; x < t.x1; ++x) {
        highest = std::max(highest, At(x, y));
        // The highest border value is kept, so one texel at or above the edge value on the
        // outermost ring is enough to fail.
        if (x == t.x0 || x == t.x1 - 1 || y == t.y0 || y == t.y1 - 1) border = std::max(border, At(x, y));
      }
    }
    EXPECT_GT(highest, FontAtlas::kOnEdgeValue) << "'" << static_cast<char>(c) << "' has an inside";
    EXPECT_LT(border, FontAtlas::kOnEdgeValue) << "'" << static_cast<char>(c) << "' stays inside its padding";
  }
  // Strokes through the middle of the glyph's box.
  for (char c : {'I', '.', '-', '|'}) {
    const Texels t = TexelsOf(Glyph(c));
    EXPECT_GT(At((t.x0 + t.x1) / 2, (t.y0 + t.y1) / 2), FontAtlas::kOnEdgeValue) << "centre of '" << c << "'";
  }
}

TEST_F(FontAtlasTest, AtlasRowsRunFromTheBottomUp) {
  struct Case {
    char glyph;
    bool topHeavier;  // more inside texels in the upper half of the box
  };
  for (Case c : {Case{'T', true}, Case{'L', false}, Case{'P', true}, Case{'b', false}}) {
    const Texels t = TexelsOf(Glyph(c.glyph));
    // With an odd height the middle row counts as upper. T and P carry more ink at the top, L and
    // b at the bottom, so an atlas stored upside down would fail the four cases.
    const int middle = (t.y0 + t.y1) / 2;
    int lower = 0, upper = 0;
    for (int y = t.y0; y < t.y1; ++y) {
      for (int x = t.x0; x < t.x1; ++x) {
        if (At(x, y) > FontAtlas::kOnEdgeValue) (y >= middle ? upper : lower) += 1;
      }
    }
    EXPECT_EQ(upper > lower, c.topHeavier) << "'" << c.glyph << "': upper " << upper << ", lower " << lower;
  }
}

TEST_F(FontAtlasTest, StoredValuesFallBySdfScaleOfDistancePerTexel) {
  // Above the flat top of '-', three texels further out lower the value by 3 / SdfScale().
  const Texels t = TexelsOf(Glyph('-'));
  const int x = (t.x0 + t.x1) / 2;
  const int nearer = At(x, t.y1 - 5), farther = At(x, t.y1 - 2);
  // A value cut off at 0 would make the slope look too flat. SdfScale() is distance per stored
  // level, so a scale of 0.05, for instance, would mean a drop of 60 levels over three texels.
  EXPECT_GT(farther, 0) << "still inside the padding's range";
  EXPECT_NEAR(nearer - farther, 3.0f / font->SdfScale(), 4.0f);
}

TEST(FontAtlasBakeTest, BakingOnWorkerThreadsGivesTheSameAtlasAsOnOneThread) {
  auto file = FontAtlas::FindDefaultFontFile(TRADESFOLK_ASSETS);
  ASSERT_TRUE(file) << file.Error().ToString();
  auto workers = engine::CreateJobSystem(engine::JobBackend::Threads, 4);
  ASSERT_EQ(workers->ThreadCount(), 4);
  auto parallel = FontAtlas::Load(file.Value(), workers.get());
  auto single = FontAtlas::Load(file.Value());
  ASSERT_TRUE(parallel) << parallel.Error().ToString();
  ASSERT_TRUE(single) << single.Error().ToString();
  const FontAtlas& a = parallel.Value();
  const FontAtlas& b = single.Value();
  EXPECT_EQ(a.Width(), b.Width());
  EXPECT_EQ(a.Height(), b.Height());
  EXPECT_TRUE(a.Pixels() == b.Pixels());
  ASSERT_EQ(a.Glyphs().size(), b.Glyphs().size());
  for (size_t i = 0; i < a.Glyphs().size(); ++i) {
    EXPECT_EQ(a.Glyphs()[i].uv, b.Glyphs()[i].uv);
    EXPECT_EQ(a.Glyphs()[i].bearing, b.Glyphs()[i].bearing);
    EXPECT_EQ(a.Glyphs()[i].advance, b.Glyphs()[i].advance);
  }
}

TEST(FontAtlasErrorTest, BadFontFilesGiveAnErrorNamingTheFile) {
  test::TempDir dir;
  std::string realFont;
  {
    auto shipped = FontAtlas::FindDefaultFontFile(TRADESFOLK_ASSETS);
    ASSERT_TRUE(shipped) << shipped.Error().ToString();
    std::ifstream in(shipped.Value(), std::ios::binary);
    realFont.assign(std::istreambuf_iterator<char>(in), {});
    // The size check makes sure that the 4096-byte cut below really shortens the font.
    ASSERT_GT(realFont.size(), 8192u);
  }
  struct Case {
    const char* file;
    std::function<void(const std::filesystem::path&)> make;  // null: the file does not exist
    const char* expected;
  };
  auto write = [](std::string bytes) {
    // The returned maker holds its own copy of the bytes, and the temporary stream closes at the
    // end of the statement, so the file is complete before Load opens it.
    return [bytes](const std::filesystem::path& p) { std::ofstream(p, std::ios::binary) << bytes; };
  };
  // The image bytes are given a length because their zero bytes would otherwise end the string.
  // Twenty bytes of a font cover the 12-byte header and half of the first 16-byte table record,
  // hence the message about the directory.
  const Case cases[] = {
      {"missing.ttf", nullptr, "font file not found"},
      {"folder.ttf", [](const std::filesystem::path& p) { std::filesystem::create_directory(p); }, "is a folder"},
      {"empty.ttf", write(""), "not a TrueType or OpenType font"},
      {"words.ttf", write("this is a text file that someone named like a font"), "not a TrueType or OpenType font"},
      {"image.ttf", write(std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\0\x10\0\0\0\x10\x08\x06", 24)),
       "not a TrueType or OpenType font"},
      {"truncated.ttf", write(realFont.substr(0, 4096)), "damaged font"},
      {"header-only.ttf", write(realFont.substr(0, 20)), "damaged font: the table directory is cut off"},
  };
  for (const Case& c : cases) {
    const std::filesystem::path path = dir / c.file;
    if (c.make) c.make(path);
    auto result = FontAtlas::Load(path);
    ASSERT_FALSE(result) << c.file;
    EXPECT_EQ(result.Error().file, path.string()) << c.file;
    EXPECT_NE(result.Error().message.find(c.expected), std::string::npos)
        << c.file << ": " << result.Error().ToString();
  }
}

TEST(FontAtlasFindTest, AnAuthorsFontWinsOverTheBuildsCopy) {
  struct Case {
    const char* name;
    std::vector<std::string> files;  // under the assets folder
    std::string expected;            // relative to the assets folder; empty: the build's copy
  };
  const std::string shipped = FontAtlas::DefaultFontFileName();
  // The second case lists Zeta first and gives Alpha an upper-case extension: the choice follows
  // the name order, not the order of creation, and ignores the extension's case.
  const Case cases[] = {
      {"the shipped name in assets/fonts", {"fonts/Another.ttf", "fonts/" + shipped}, "fonts/" + shipped},
      {"the first font file in assets/fonts",
       {"fonts/Zeta.otf", "fonts/Alpha.TTF", "fonts/notes.txt"},
       "fonts/Alpha.TTF"},
      {"no font files in assets/fonts", {"fonts/notes.txt"}, ""},
      {"no fonts folder", {}, ""},
  };
  for (const Case& c : cases) {
    test::TempDir assets;
    for (const std::string& f : c.files) {
      std::filesystem::create_directories((assets / f).parent_path());
      // The search goes by file name: these bytes are no font, and the lookup still succeeds.
      std::ofstream(assets / f) << "font bytes";
    }
    auto found = FontAtlas::FindDefaultFontFile(assets.Path());
    ASSERT_TRUE(found) << c.name << ": " << found.Error().ToString();
    const std::filesystem::path expected =
        c.expected.empty() ? FontAtlas::BuildFontFolder() / shipped : assets.Path() / c.expected;
    EXPECT_EQ(found.Value(), expected) << c.name;
  }
}

}  // namespace
