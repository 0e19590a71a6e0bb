/*
 * Lays out short texts with a real baked font and checks the resulting quads, lines, bounds and
 * chosen size. Expected values come from the font's own metrics, scaled by size /
 * FontAtlas::kBaseSize, or from measuring text on one unwrapped line, so few pixel positions are
 * written down. The y axis points up: the top of a rectangle is y + height, and later lines have
 * smaller y. One TextLayout is laid out again for case after case, so each Layout call must fully
 * replace the previous result, and values needed later are copied out first.
 */
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "UiTestFont.h"
#include "engine/ui/FontAtlas.h"
#include "engine/ui/TextLayout.h"

namespace {

using engine::FontAtlas;
using engine::ScreenRect;
using engine::TextAlignment;
using engine::TextLayout;
using engine::TextStyle;

// Tolerance in pixels for positions that pass through several float operations.
constexpr float kEps = 1e-3f;

class TextLayoutTest : public ::testing::Test {
 protected:
  void SetUp() override {
    font = test::UiFont();
    ASSERT_NE(font, nullptr) << test::UiFontError();
  }
  static TextStyle Style(float size, TextAlignment alignment = TextAlignment::TopLeft, bool wrap = true) {
    TextStyle s;
    s.fontSize = size;
    s.alignment = alignment;
    s.wordWrap = wrap;
    return s;
  }
  /// Width of `text` on one line.
  float Measure(std::string_view text, float size) {
    // A separate layout, so measuring in the middle of a check leaves the fixture's `layout`
    // untouched. The huge rectangle and disabled wrapping give the text its natural width.
    TextLayout probe;
    probe.Layout(*font, text, ScreenRect{0, 0, 1e6f, 1e6f}, Style(size, TextAlignment::TopLeft, false));
    return probe.Size().x;
  }
  /// The characters drawn on each line (spaces draw nothing, so they are not there).
  static std::vector<std::string> Lines(const TextLayout& l) {
    // Sized from LineCount, not from the quads, so a line that draws nothing still shows up as an
    // empty string. The cast to char below limits this helper to ASCII text.
    std::vector<std::string> lines(static_cast<size_t>(l.LineCount()));
    for (const engine::GlyphQuad& q : l.Quads()) lines[static_cast<size_t>(q.line)] += static_cast<char>(q.codepoint);
    return lines;
  }
  // Brings expected text into the form Lines returns, as spaces have no quads.
  static std::string WithoutSpaces(std::string s) {
    std::erase(s, ' ');
    return s;
  }
  /// A glyph quad less its distance-field padding: the glyph's ink box.
  static ScreenRect Ink(const engine::GlyphQuad& q, float size) {
    // Padding is given at the atlas's base size and scales with the text: at half of kBaseSize it
    // is half of kPadding. It is taken off both sides, hence twice from width and height.
    const float pad = FontAtlas::kPadding * size / FontAtlas::kBaseSize;
    return ScreenRect{q.rect.x + pad, q.rect.y + pad, q.rect.width - 2 * pad, q.rect.height - 2 * pad};
  }

  const FontAtlas* font = nullptr;
  TextLayout layout;
};

TEST_F(TextLayoutTest, AlignmentPutsTheTextAgainstTheNamedEdges) {
  const ScreenRect rect{100, 200, 600, 300};
  const float size = 40.0f;
  // Relies on the enum's order, row by row from TopLeft: a % 3 is the column (left, centre, right)
  // and a / 3 the row (top, middle, bottom). Value 5 gives column 2 and row 1, so right edge and
  // vertical middle.
  for (int a = 0; a < 9; ++a) {
    const auto alignment = static_cast<TextAlignment>(a);
    SCOPED_TRACE(engine::EnumName(alignment));
    layout.Layout(*font, "Hello", rect, Style(size, alignment));
    ASSERT_EQ(layout.Quads().size(), 5u);
    const ScreenRect b = layout.Bounds();
    // The height of a line comes from the font's ascent and descent, not from the ink, so it is
    // the same for any one-line text.
    EXPECT_NEAR(b.height, (font->Ascent() - font->Descent()) * size / FontAtlas::kBaseSize, kEps);
    switch (a % 3) {
      case 0: EXPECT_NEAR(b.x, rect.x, kEps); break;
      case 1: EXPECT_NEAR(b.x + b.width * 0.5f, rect.x + rect.width * 0.5f, kEps); break;
      case 2: EXPECT_NEAR(b.x + b.width, rect.x + rect.width, kEps); break;
    }
    // With y up, a top-aligned text ends at 200 + 300 = 500 and a bottom-aligned one starts at
    // 200.
    switch (a / 3) {
      case 0: EXPECT_NEAR(b.y + b.height, rect.y + rect.height, kEps); break;
      case 1: EXPECT_NEAR(b.y + b.height * 0.5f, rect.y + rect.height * 0.5f, kEps); break;
      case 2: EXPECT_NEAR(b.y, rect.y, kEps); break;
    }
    for (const engine::GlyphQuad& q : layout.Quads()) {
      const ScreenRect ink = Ink(q, size);
      // A pixel of slack, since a glyph's ink may reach slightly past the box built from advances
      // and font metrics.
      EXPECT_GE(ink.x, b.x - 1.0f);
      EXPECT_LE(ink.x + ink.width, b.x + b.width + 1.0f);
      EXPECT_GE(ink.y, b.y - 1.0f);
      EXPECT_LE(ink.y + ink.height, b.y + b.height + 1.0f);
    }
  }
}

TEST_F(TextLayoutTest, WordWrapBreaksAtSpaces) {
  const float size = 32.0f;
  struct Case {
    const char* text;
    float width;
    bool wrap;
    std::vector<std::string> lines;
  };
  // One pixel more than "one two" keeps both words together; one less moves "two" down. A run of
  // five spaces at a break is dropped whole and makes no line of its own. A newline breaks in
  // addition to the wrapping, and without wrapping the text may run past the rectangle.
  const Case cases[] = {
      {"one two three", Measure("one two", size) + 1, true, {"one two", "three"}},
      {"one two three", Measure("one two", size) - 1, true, {"one", "two", "three"}},
      {"one     two", Measure("one", size) + 1, true, {"one", "two"}},
      {"one two\nthree four", Measure("three", size) + 1, true, {"one", "two", "three", "four"}},
      {"one two three", Measure("one", size), false, {"one two three"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const ScreenRect rect{50, 0, c.width, 1000};
    layout.Layout(*font, c.text, rect, Style(size, TextAlignment::TopLeft, c.wrap));
    std::vector<std::string> expected;
    for (const std::string& line : c.lines) expected.push_back(WithoutSpaces(line));
    EXPECT_EQ(Lines(layout), expected);
    // A wrapped line starts at the left edge: the spaces where it broke are gone.
    int line = 0;
    for (const engine::GlyphQuad& q : layout.Quads()) {
      // Only the first quad of each later line is looked at; the first line is passed over because
      // `line` starts at 0.
      if (q.line == line) continue;
      line = q.line;
      // The quad starts at the pen plus the glyph's scaled bearing, so this puts the pen exactly
      // at the left edge. A space kept from the break would push it right.
      EXPECT_NEAR(q.rect.x, rect.x + font->Find(q.codepoint)->bearing.x * size / FontAtlas::kBaseSize, kEps)
          << "line " << q.line;
    }
  }
}

TEST_F(TextLayoutTest, WrappedLinesStayInsideTheWidthAndBreakNoEarlierThanNeeded) {
  const float size = 30.0f;
  const std::vector<std::string> words = {"Cross", "the",  "bridge", "to",   "meet", "every", "sailor", "in",
                                          "port,", "then", "sail",   "away", "in",   "the",   "silver", "boat!"};
  std::string text;
  float longest = 0.0f;
  for (const std::string& w : words) {
    text += (text.empty() ? "" : " ") + w;
    longest = std::max(longest, Measure(w, size));
  }
  // Starts at the widest word, because a narrower line would split that word between letters and
  // Fits would be false.
  for (float width = longest; width < 900.0f; width += 23.0f) {
    SCOPED_TRACE("width " + std::to_string(width));
    const ScreenRect rect{10, 10, width, 2000};
    layout.Layout(*font, text, rect, Style(size));
    EXPECT_TRUE(layout.Fits());
    EXPECT_LE(layout.Bounds().width, width + kEps);
    EXPECT_GE(layout.Bounds().x, rect.x - kEps);
    // Every line holds whole words, in order, and the next line's first word would not have fitted.
    const std::vector<std::string> lines = Lines(layout);
    size_t next = 0;
    for (size_t l = 0; l < lines.size(); ++l) {
      std::string joined, spaced;
      // Takes words until they have as many letters as the line. A line cut inside a word, such as
      // "Crossthebr", makes `joined` overshoot to "Crossthebridge", and the comparison below
      // fails.
      while (next < words.size() && joined.size() < lines[l].size()) {
        joined += words[next];
        spaced += (spaced.empty() ? "" : " ") + words[next];
        ++next;
      }
      ASSERT_EQ(joined, lines[l]) << "line " << l << " is not made of whole words";
      if (next < words.size()) {
        // `spaced` keeps the spaces that Lines drops, so the measured width is the real one. Being
        // wider than the limit proves that the break was necessary.
        EXPECT_GT(Measure(spaced + " " + words[next], size), width) << "line " << l;
      }
    }
    EXPECT_EQ(next, words.size());
  }
}

TEST_F(TextLayoutTest, AWordWiderThanTheLineBreaksBetweenLetters) {
  const float size = 32.0f;
  const std::string word = "Congratulations";
  // Room for six letters and a pixel, so the word cannot stay whole.
  const float width = Measure("Congra", size) + 1;
  layout.Layout(*font, word, ScreenRect{0, 0, width, 1000}, Style(size));
  EXPECT_GT(layout.LineCount(), 1);
  EXPECT_LE(layout.Bounds().width, width + kEps);
  EXPECT_FALSE(layout.Fits()) << "a word broken between letters does not count as fitting";
  std::string all;
  for (const std::string& line : Lines(layout)) {
    EXPECT_FALSE(line.empty());
    all += line;
  }
  // Joining the pieces gives the word back: no letter is lost, repeated or replaced by a hyphen.
  EXPECT_EQ(all, word);
}

TEST_F(TextLayoutTest, KernedPairsSitCloserThanTheirLettersApart) {
  // The advance, bearing and kerning below are used without the size / kBaseSize factor applied
  // elsewhere, so testing at another size means scaling them.
  const float size = 48.0f;
  // A precondition: if the font did not kern this pair, the checks below would prove nothing about
  // kerning.
  ASSERT_LT(font->Kerning('A', 'V'), 0.0f);
  EXPECT_NEAR(Measure("AV", size), Measure("A", size) + Measure("V", size) + font->Kerning('A', 'V'), kEps);
  layout.Layout(*font, "AV", ScreenRect{0, 0, 500, 100}, Style(size));
  ASSERT_EQ(layout.Quads().size(), 2u);
  const engine::FontGlyph& a = *font->Find('A');
  const engine::FontGlyph& v = *font->Find('V');
  // Taking the bearing off a quad's left edge gives the pen position, which leaves the shapes of
  // the letters out of the comparison.
  const float penA = layout.Quads()[0].rect.x - a.bearing.x, penV = layout.Quads()[1].rect.x - v.bearing.x;
  EXPECT_NEAR(penV - penA, a.advance + font->Kerning('A', 'V'), kEps);
}

TEST_F(TextLayoutTest, LineBreaksStartNewLinesOneLineHeightApart) {
  const float size = 24.0f;
  const float lineHeight = font->LineHeight() * size / FontAtlas::kBaseSize;
  struct Case {
    const char* text;
    int lines;
    float secondXBelowFirst;  // in line heights, from the first 'x' quad to the second (0: one 'x' only)
  };
  // "\r\n" is a single break. A break at the end opens an empty last line, so "x\n" has two lines
  // and a lone "\n" has two without any quad, while empty text has none.
  const Case cases[] = {
      {"x\nx", 2, 1}, {"x\n\nx", 3, 2}, {"x\r\nx", 2, 1}, {"x\n", 2, 0}, {"\n", 2, 0}, {"", 0, 0}, {"x x", 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::string(c.text)));
    layout.Layout(*font, c.text, ScreenRect{0, 0, 500, 500}, Style(size));
    EXPECT_EQ(layout.LineCount(), c.lines);
    if (c.lines > 0) {
      // The first line adds ascent minus descent and each further one a line height, so "x\n\nx"
      // is one glyph height plus two line heights. Empty text is left out because the formula
      // would subtract a line.
      EXPECT_NEAR(layout.Size().y,
                  (font->Ascent() - font->Descent()) * size / FontAtlas::kBaseSize + (c.lines - 1) * lineHeight, kEps);
    }
    if (c.secondXBelowFirst > 0) {
      ASSERT_EQ(layout.Quads().size(), 2u);
      // Both quads show the same glyph, so their distance is exactly that of the baselines.
      EXPECT_NEAR(layout.Quads()[0].rect.y - layout.Quads()[1].rect.y, c.secondXBelowFirst * lineHeight, kEps);
    }
  }
}

TEST_F(TextLayoutTest, BestFitShrinksToTheLargestSizeThatFits) {
  struct Case {
    const char* name;
    const char* text;
    ScreenRect rect;
    bool wrap;
    float fontSize, minFontSize;
    bool shrinks;
    bool fits;
  };
  const char* sentence = "Upgrade the workshop to hire more painters";
  // Where `shrinks` is false the requested size must come back unchanged, and where `fits` is
  // false the search must end exactly at the minimum. "Congratulations" shrinks because a word
  // broken between letters does not count as fitting.
  const Case cases[] = {
      {"wrapped sentence", sentence, {0, 0, 300, 120}, true, 60, 10, true, true},
      {"wrapped sentence, narrow", sentence, {0, 0, 170, 160}, true, 60, 10, true, true},
      {"wrapped sentence, wide", sentence, {0, 0, 460, 90}, true, 60, 10, true, true},
      {"wrapped sentence, tall", sentence, {0, 0, 230, 400}, true, 90, 10, true, true},
      {"one long line", sentence, {0, 0, 300, 200}, false, 60, 10, true, true},
      {"a long word shrinks before it breaks", "Congratulations", {0, 0, 200, 300}, true, 60, 8, true, true},
      {"already fits", "OK", {0, 0, 300, 120}, true, 60, 10, false, true},
      {"stops at the minimum", sentence, {0, 0, 60, 20}, true, 60, 30, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TextStyle style = Style(c.fontSize, TextAlignment::MiddleCenter, c.wrap);
    style.bestFit = true;
    style.minFontSize = c.minFontSize;
    layout.Layout(*font, c.text, c.rect, style);
    EXPECT_EQ(layout.Fits(), c.fits);
    if (!c.shrinks) {
      EXPECT_EQ(layout.FontSize(), c.fontSize);
      continue;
    }
    // Copied because the second Layout below overwrites the result.
    const float chosen = layout.FontSize();
    EXPECT_LT(chosen, c.fontSize);
    EXPECT_GE(chosen, c.minFontSize);
    if (!c.fits) {
      EXPECT_EQ(chosen, c.minFontSize);
      continue;
    }
    const ScreenRect b = layout.Bounds();
    EXPECT_GE(b.x, c.rect.x - kEps);
    EXPECT_LE(b.x + b.width, c.rect.x + c.rect.width + kEps);
    EXPECT_GE(b.y, c.rect.y - kEps);
    EXPECT_LE(b.y + b.height, c.rect.y + c.rect.height + kEps);
    // One pixel larger would not fit.
    layout.Layout(*font, c.text, c.rect, Style(chosen + 1, TextAlignment::MiddleCenter, c.wrap));
    EXPECT_FALSE(layout.Fits()) << "size " << chosen + 1;
  }
}

TEST_F(TextLayoutTest, Utf8DecodingReplacesEachBrokenSequenceOnce) {
  constexpr uint32_t R = TextLayout::kReplacementCharacter;
  struct Case {
    std::string bytes;
    std::vector<uint32_t> expected;
  };
  // A valid start cut short gives one replacement for all its bytes: E2 82 before 'z' becomes one.
  // If the second byte is not allowed after the first, the lead byte is replaced alone and
  // decoding resumes at the next byte, so E0 80 AF gives three. The last case needs an explicit
  // length, since a zero byte would end a plain literal.
  const Case cases[] = {
      {"Az", {'A', 'z'}},
      {"\xc3\xa9", {0xE9}},                // é
      {"\xe2\x82\xac", {0x20AC}},          // €
      {"\xf0\x9f\x98\x80", {0x1F600}},     // an emoji, four bytes
      {"\xc3", {R}},                       // cut off at the end
      {"\xc3(", {R, '('}},                 // a continuation byte missing
      {"a\xe2\x82z", {'a', R, 'z'}},       // three-byte sequence cut short
      {"\x80\xbf", {R, R}},                // lone continuation bytes
      {"\xc0\xaf", {R, R}},                // overlong '/'
      {"\xe0\x80\xaf", {R, R, R}},         // overlong, three bytes
      {"\xed\xa0\x80", {R, R, R}},         // a UTF-16 surrogate
      {"\xf4\x90\x80\x80", {R, R, R, R}},  // above U+10FFFF
      {"\xff\xfe", {R, R}},                // bytes UTF-8 never uses
      {std::string("a\0b", 3), {'a', 0, 'b'}},
  };
  // Reused for all cases, so DecodeUtf8 has to replace the contents and not append to them.
  std::vector<uint32_t> decoded;
  for (const Case& c : cases) {
    TextLayout::DecodeUtf8(c.bytes, decoded);
    EXPECT_EQ(decoded, c.expected) << testing::PrintToString(c.bytes);
  }
}

TEST_F(TextLayoutTest, UnknownCharactersDrawTheFallbackAndControlCharactersNothing) {
  // The glyph this font draws for broken bytes and for characters it lacks. The quad carries this
  // codepoint, not the one in the text.
  const uint32_t q = '?';
  struct Case {
    std::string bytes;
    std::vector<uint32_t> drawn;
  };
  // The first text is joined from two literals because "\xffb" would be read as one longer hex
  // escape. Control characters, including tab and 0x7F, leave no quad, not even the fallback.
  const Case cases[] = {
      {std::string("a\xff") + "b", {'a', q, 'b'}},
      {"\xe4\xb8\xad", {q}},  // a character the font lacks
      {"\xf0\x9f\x98\x80!", {q, '!'}},
      {"x\x01y\x7fz", {'x', 'y', 'z'}},
      {"\xc3\xa9t\xc3\xa9", {0xE9, 't', 0xE9}},
      {"tab\there", {'t', 'a', 'b', 'h', 'e', 'r', 'e'}},
      {"\xe2\x82", {q}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.bytes));
    layout.Layout(*font, c.bytes, ScreenRect{0, 0, 400, 100}, Style(30));
    std::vector<uint32_t> drawn;
    for (const engine::GlyphQuad& g : layout.Quads()) {
      drawn.push_back(g.codepoint);
      // Checks that the texels belong to the glyph the quad claims to show.
      EXPECT_EQ(g.uv, font->Find(g.codepoint)->uv);
    }
    EXPECT_EQ(drawn, c.drawn);
  }
}

TEST_F(TextLayoutTest, DegenerateRectanglesAndSizesLayOutSafely) {
  struct Case {
    ScreenRect rect;
    float size;
  };
  // An empty or negative rectangle may still produce quads, but none without width. A font size of
  // zero or below must produce none.
  for (Case c :
       {Case{{0, 0, 0, 0}, 30}, Case{{0, 0, -50, 10}, 30}, Case{{0, 0, 100, 100}, 0}, Case{{0, 0, 100, 100}, -4}}) {
    // Best fit takes part too, since its search also has to end when no size can fit.
    for (bool bestFit : {false, true}) {
      TextStyle style = Style(c.size);
      style.bestFit = bestFit;
      layout.Layout(*font, "many words on many lines", c.rect, style);
      for (const engine::GlyphQuad& g : layout.Quads()) EXPECT_GT(g.rect.width, 0.0f);
      if (c.size <= 0) {
        EXPECT_TRUE(layout.Quads().empty());
      }
    }
  }
}

}  // namespace
