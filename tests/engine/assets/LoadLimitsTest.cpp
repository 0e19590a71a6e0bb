/*
 * Checks that the asset database refuses files that exceed its size limits and still accepts files
 * just inside them. Each case generates JSON text, usually by repeating a small piece, and either
 * writes it to a temporary folder that a fresh database reads or hands it straight to the parser.
 * Failures are compared by file, JSON path and message, so a case passes only when the intended
 * limit is hit at the intended element.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/assets/AssetDatabase.h"
#include "support/TempDir.h"

namespace {

void Write(const std::filesystem::path& path, const std::string& text) {
  // An ofstream does not create missing folders, so "levels" has to exist before the file is
  // opened.
  std::filesystem::create_directories(path.parent_path());
  // The stream is a temporary that closes at the end of the statement, so the text is written out
  // before a database reads the file.
  std::ofstream(path) << text;
}

// Puts a comma before each item but the first: Repeat("{}", 3) gives {},{},{} and a count of 0
// gives an empty string.
std::string Repeat(const std::string& item, size_t count) {
  std::string s;
  for (size_t i = 0; i < count; ++i) s += (i ? "," : "") + item;
  return s;
}

// A template file whose root has `count` children, each `child`.
std::string WithChildren(const std::string& child, size_t count) {
  // The root counts as an object too, so WithChildren("{}", 399) describes 400 objects.
  return R"({"name": "Root", "children": [)" + Repeat(child, count) + "]}";
}

// The JSON path must match in full, while message need only occur somewhere in the error's text.
struct LimitCase {
  const char* name;
  std::string text;
  const char* jsonPath;
  const char* message;
};

class LoadLimitsTest : public ::testing::TestWithParam<LimitCase> {};

TEST_P(LoadLimitsTest, AFileOverALimitFailsNamingTheFileAndThePath) {
  test::TempDir assets;
  Write(assets / "levels/big.json", GetParam().text);
  engine::AssetDatabase db(assets.Path());
  auto r = db.LoadTemplate("levels/big.json");
  ASSERT_FALSE(r.Ok());
  EXPECT_EQ(r.Error().file, "levels/big.json");
  EXPECT_EQ(r.Error().jsonPath, GetParam().jsonPath) << r.Error().ToString();
  EXPECT_NE(r.Error().message.find(GetParam().message), std::string::npos) << r.Error().ToString();
}

// The first cases go one past a limit of 10000. The object count is reached differently: each of
// 5000 children makes itself and three more, so 5000 x 4 + 1 root = 20001, and the object that
// passes 20000 is the very last one, children[4999].children[2]. Its arrays stay short enough not
// to trip the array limit first. The last argument names each test after its case, so those names
// must be plain identifiers.
INSTANTIATE_TEST_SUITE_P(
    Files, LoadLimitsTest,
    ::testing::Values(
        LimitCase{"ChildrenPastTheArrayLimit", WithChildren("{}", 10001), "$.children",
                  "an array of more than 10000 elements (the limit)"},
        LimitCase{"ANestedArrayPastTheLimit",
                  R"({"children": [{}, {"transform": {"position": [)" + Repeat("0", 10001) + "]}}]}",
                  "$.children[1].transform.position", "an array of more than 10000 elements"},
        LimitCase{"AnObjectPastTheMemberLimit",
                  R"({"children": [{"components": [{"type": "BoxCollider", "fields": {)" +
                      [] {
                        std::string members;
                        // The inclusive bound gives 10001 members, k0 to k10000. The keys differ
                        // because a repeated key is an error of its own.
                        for (int i = 0; i <= 10000; ++i) {
                          members += (i ? "," : "") + ("\"k" + std::to_string(i) + "\": 0");
                        }
                        return members;
                      }() +
                      "}}]}]}",
                  "$.children[0].components[0].fields", "an object of more than 10000 members"},
        LimitCase{"ADuplicateKeyDeepInside",
                  R"({"children": [{}, {"name": "a", "transform": {"position": [0, 0, 0], "position": [1, 1, 1]}}]})",
                  "$.children[1].transform", "the key 'position' appears twice in one object"},
        LimitCase{"MoreObjectsThanOneTemplateMayMake", WithChildren(R"({"children": [{}, {}, {}]})", 5000),
                  "$.children[4999].children[2]", "the template makes more than 20000 scene objects (the limit)"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LoadLimitsTest, InstancesCountWithEveryObjectTheirTemplateMakes) {
  // 30 KB of JSON that would make 400 x 400 x 400 objects: the middle template is refused at the
  // instance that takes it past the limit, and so is everything that uses it.
  test::TempDir assets;
  // a.json makes 1 + 399 = 400 objects. In b.json the root and 49 instances make 1 + 49 x 400 =
  // 19601, and the fiftieth, at index 49, would bring that to 20001.
  Write(assets / "a.json", WithChildren("{}", 399));
  Write(assets / "b.json", WithChildren(R"({"template": "a.json"})", 400));
  Write(assets / "c.json", WithChildren(R"({"template": "b.json"})", 400));
  engine::AssetDatabase db(assets.Path());
  auto a = db.LoadTemplate("a.json");
  ASSERT_TRUE(a.Ok()) << a.Error().ToString();
  EXPECT_EQ(a.Value()->ObjectCount(), 400u);
  auto c = db.LoadTemplate("c.json");
  ASSERT_FALSE(c.Ok());
  // The error nests: c.json fails at its first child's template, and its message carries the whole
  // error of b.json, including the path inside that file.
  EXPECT_EQ(c.Error().ToString(),
            "c.json: $.children[0].template: cannot load template: b.json: $.children[49]: the template makes more "
            "than 20000 scene objects (the limit); this instance of a.json makes 400");
}

TEST(LoadLimitsTest, FilesJustInsideTheLimitsLoad) {
  test::TempDir assets;
  // Exactly 10000 children is still allowed, and the root makes it 10001 objects. The instance in
  // many.json adds one more root, for 10002, well under 20000.
  Write(assets / "wide.json", WithChildren("{}", 10000));
  Write(assets / "many.json", WithChildren(R"({"template": "wide.json"})", 1));
  engine::AssetDatabase db(assets.Path());
  auto wide = db.LoadTemplate("wide.json");
  ASSERT_TRUE(wide.Ok()) << wide.Error().ToString();
  EXPECT_EQ(wide.Value()->ObjectCount(), 10001u);
  auto many = db.LoadTemplate("many.json");
  ASSERT_TRUE(many.Ok()) << many.Error().ToString();
  EXPECT_EQ(many.Value()->ObjectCount(), 10002u);
}

TEST(LoadLimitsTest, ManyEmptyObjectsParseWhenTheLimitAllowsThem) {
  // 200,000 empty objects in one array, read through the checking parser (engine_bench's
  // BM_ParseEmptyObjects shows that its time grows linearly with the count).
  engine::AssetLimits limits;
  // The default limit of 10000 elements would refuse this array, so the database is given a higher
  // one.
  limits.maxArrayElements = 300000;
  engine::AssetDatabase db(".", limits);
  auto doc = db.ParseDocument("many.json", "[" + Repeat("{}", 200000) + "]");
  ASSERT_TRUE(doc.Ok()) << doc.Error().ToString();
  EXPECT_EQ(doc.Value()->size(), 200000u);
}

}  // namespace
