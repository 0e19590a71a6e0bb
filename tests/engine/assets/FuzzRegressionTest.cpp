#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "support/SceneFixture.h"

namespace {

// Inputs that once crashed the template loader (found by scripts/fuzz.sh). Each must now load
// cleanly or give an error, and whatever loads must instantiate, run and be destroyed.
TEST(FuzzRegressionTest, EveryKeptInputLoadsOrFailsCleanly) {
  engine::Engine e(test::TestEngineOptions());
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(std::string(TRADESFOLK_TEST_DATA) + "/fuzz")) {
    std::ifstream in(entry.path(), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    auto r = e.Assets().LoadTemplateFromText(entry.path().filename().string(), text.str());
    if (r.Ok()) {
      e.Instantiate(*r.Value());
      e.Step(0.02f);
      e.GetScene().DestroyAllNow();
    } else {
      EXPECT_FALSE(r.Error().message.empty()) << entry.path();
    }
    ++files;
  }
  EXPECT_GT(files, 0);
}

TEST(FuzzRegressionTest, ANumberTooLargeForAnyTypeIsMalformedJson) {
  engine::Engine e(test::TestEngineOptions());
  auto r = e.Assets().LoadTemplateFromText("n.json", R"({"name": 4444444444444444444444444444E2755})");
  ASSERT_FALSE(r.Ok());
  EXPECT_NE(r.Error().message.find("malformed JSON"), std::string::npos) << r.Error().ToString();
}

}  // namespace
