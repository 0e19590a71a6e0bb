// The crowd's baked animation files: start-up bakes the characters that have no file or whose file
// is older than their template, says so in one line, and otherwise only loads; a damaged file is
// baked again; a file that cannot be read is named with what is wrong with it.

#include <gtest/gtest.h>

#include <fstream>

#include "CharacterAnimationFiles.h"
#include "engine/render/GraphicsContext.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;

class CharacterAnimationFilesTest : public ::testing::Test {
 protected:
  CharacterAnimationFilesTest() {
    for (const auto& c : CharacterAnimationFiles::Shipped()) {
      // Templates may share a folder; creating one that already exists is not an error.
      fs::create_directories((assets / c.characterTemplate).parent_path());
      std::ofstream(assets / c.characterTemplate) << "{}";
    }
  }

  // Matches only at the start of the text, because rfind with position 0 cannot find the phrase
  // further in.
  std::vector<std::string> BakeLines() const {
    std::vector<std::string> lines;
    for (const auto& l : log.Lines()) {
      if (l.text.rfind("Baked the crowd's animations", 0) == 0) lines.push_back(l.text);
    }
    return lines;
  }
  fs::path File(const std::string& mesh) const { return CharacterAnimationFiles::BakedFile(assets.Path(), mesh); }

  test::TempDir assets;
  test::LogCapture log;
  engine::GraphicsContext graphics;  // where Prepare registers the animations
};

TEST_F(CharacterAnimationFilesTest, BakesWhatIsMissingAndRegistersEveryWorker) {
  const auto prepared = CharacterAnimationFiles::Prepare(graphics, assets.Path());
  EXPECT_TRUE(prepared.complete);
  EXPECT_EQ(prepared.baked, 8) << "four workers and their low-detail meshes";
  // Stops the test before BakeLines()[0] is read from an empty vector. All eight meshes have to be
  // named in this single line.
  ASSERT_EQ(BakeLines().size(), 1u);
  EXPECT_NE(BakeLines()[0].find("Worker_Cook (no baked file)"), std::string::npos) << BakeLines()[0];
  for (const auto& c : CharacterAnimationFiles::Shipped()) {
    EXPECT_TRUE(fs::exists(File(c.mesh))) << c.mesh;
    auto a = graphics.BakedAnimations().Find(c.mesh);
    ASSERT_NE(a, nullptr) << c.mesh;
    // A texel a vertex, rounded up to a power of two: about 600 vertices, or at most 150 far away.
    EXPECT_EQ(a->width, c.mesh.ends_with("_Low") ? 256 : 1024) << c.mesh;
    ASSERT_EQ(a->clips.size(), 3u);
    EXPECT_EQ(a->clips[0].name, "Idle");
    // Clips are stacked by rows: idle fills 0 to 63, walk 64 to 79 and cheer 80 to 111, which
    // gives the 112 rows checked below.
    EXPECT_EQ(a->clips[1].firstRow, 64);
    EXPECT_EQ(a->clips[2].frames, 32);
    EXPECT_EQ(a->rows, 64 + 16 + 32) << "idle 2 s, walk 0.7 s, cheer 1 s";
  }
}

TEST_F(CharacterAnimationFilesTest, FreshFilesAreOnlyLoadedAndStaleOnesBakedAgain) {
  (void)CharacterAnimationFiles::Prepare(graphics, assets.Path());
  // Taken before the store is emptied, to compare with what the second Prepare reads from disk.
  // Without the Clear, Find could return the first run's animation and the comparison would prove
  // nothing about loading.
  const auto saved = graphics.BakedAnimations().Find("Worker_Medic");
  graphics.BakedAnimations().Clear();
  auto again = CharacterAnimationFiles::Prepare(graphics, assets.Path());
  EXPECT_EQ(again.baked, 0);
  EXPECT_EQ(BakeLines().size(), 1u) << "no second line when nothing was baked";
  auto loaded = graphics.BakedAnimations().Find("Worker_Medic");
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(loaded->positions, saved->positions);
  EXPECT_EQ(loaded->normals, saved->normals);

  // The farmer's template changes after its file was written.
  fs::last_write_time(assets / "templates/characters/farmer.json",
                      fs::last_write_time(File("Worker_Farmer")) + std::chrono::seconds(5));
  // The template is now five seconds newer than the baked file. The time is set from the file's
  // own time rather than the clock, so the test needs no waiting. Both farmer meshes depend on
  // this one template, hence two bakes.
  again = CharacterAnimationFiles::Prepare(graphics, assets.Path());
  EXPECT_EQ(again.baked, 2) << "the farmer and its low-detail mesh";
  ASSERT_EQ(BakeLines().size(), 2u);
  EXPECT_NE(BakeLines()[1].find("Worker_Farmer (older than its character)"), std::string::npos) << BakeLines()[1];
  EXPECT_NE(BakeLines()[1].find("Worker_Farmer_Low (older than its character)"), std::string::npos) << BakeLines()[1];
}

TEST_F(CharacterAnimationFilesTest, AFileMadeFromOtherClipsIsBakedAgain) {
  (void)CharacterAnimationFiles::Prepare(graphics, assets.Path());
  std::string error;
  auto old = engine::BakedAnimation::Load(File("Worker_Cook"), error);
  ASSERT_NE(old, nullptr) << error;
  EXPECT_EQ(old->source, CharacterAnimationFiles::SourceOf("Worker_Cook"));
  EXPECT_NE(old->source, CharacterAnimationFiles::SourceOf("Worker_Medic")) << "another mesh, another source";
  // Only the source changes. The file is saved whole and after its template was written, so
  // neither damage nor age can explain the new bake.
  old->source = "0123456789abcdef";  // as an earlier build's clips would leave it
  ASSERT_TRUE(old->Save(File("Worker_Cook"), error)) << error;
  const auto again = CharacterAnimationFiles::Prepare(graphics, assets.Path());
  // The low-detail cook has its own file with its own source, so it is still accepted.
  EXPECT_EQ(again.baked, 1);
  ASSERT_EQ(BakeLines().size(), 2u);
  EXPECT_NE(BakeLines()[1].find("Worker_Cook (made from another mesh or other clips)"), std::string::npos);
}

TEST_F(CharacterAnimationFilesTest, ADamagedFileIsBakedAgain) {
  (void)CharacterAnimationFiles::Prepare(graphics, assets.Path());
  // The cut leaves the header readable and the data short, so the length check is what has to
  // notice it.
  fs::resize_file(File("Worker_Builder"), 1000);
  const auto again = CharacterAnimationFiles::Prepare(graphics, assets.Path());
  EXPECT_EQ(again.baked, 1);
  ASSERT_EQ(BakeLines().size(), 2u);
  EXPECT_NE(
      BakeLines()[1].find("Worker_Builder (" + File("Worker_Builder").string() + ": shorter than its header says"),
      std::string::npos)
      << BakeLines()[1];
  // Proves that the repaired animation was written back to disk, not just registered in memory.
  EXPECT_GT(fs::file_size(File("Worker_Builder")), 1000u);
}

TEST_F(CharacterAnimationFilesTest, UnreadableFilesAreNamedWithWhatIsWrong) {
  // The expected error is the part of the message that follows the file's path and a colon.
  struct Case {
    const char* content;
    const char* error;
  };
  // Each case gets past the checks before it: a wrong first line, then a mesh name that is a
  // number, then nine vertices in a texture 4 wide with one row. In the last, three vertices fit
  // the width, but a clip of 4 frames from row 0 needs rows 0 to 3 and only 2 exist.
  const Case cases[] = {
      {"PNG\n", "not a baked animation (the first line is not \"TRADESFOLK-ANIM 1\")"},
      {"TRADESFOLK-ANIM 1\n{\"mesh\": 3}\n", "bad header"},
      {"TRADESFOLK-ANIM 1\n{\"mesh\":\"M\",\"width\":4,\"vertexCount\":9,\"rows\":1,\"clips\":[]}\n",
       "bad sizes (width 4, rows 1, vertices 9)"},
      {"TRADESFOLK-ANIM 1\n{\"mesh\":\"M\",\"width\":4,\"vertexCount\":3,\"rows\":2,"
       "\"clips\":[{\"name\":\"Walk\",\"length\":1,\"frames\":4,\"firstRow\":0}]}\n",
       "clip 'Walk' lies outside the rows or has no length"},
  };
  for (const Case& c : cases) {
    const fs::path file = assets / "bad.anim";
    // The same file serves every case, so it is truncated first. The temporary stream closes at
    // the end of this statement, which puts the content on disk before Load opens it.
    std::ofstream(file, std::ios::binary | std::ios::trunc) << c.content;
    std::string error;
    EXPECT_EQ(engine::BakedAnimation::Load(file, error), nullptr) << c.content;
    // Compares the beginning only, so a message may go on with further detail after the expected
    // words.
    EXPECT_EQ(error.rfind(file.string() + ": " + c.error, 0), 0u) << error;
  }
  std::string error;
  // A mesh that cannot be animated is reported through the null result and the error text, as a
  // file that fails to load is.
  EXPECT_EQ(CharacterAnimationFiles::Bake("Cube", error), nullptr);
  EXPECT_EQ(error, "mesh 'Cube' has no skeleton to animate");
}

}  // namespace
