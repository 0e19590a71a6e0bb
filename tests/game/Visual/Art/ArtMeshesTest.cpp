// The game's meshes: every one the game names is registered and well formed, props and building
// stages stand on the ground at their size, and the characters stand on their feet, facing +z,
// dressed for the trade tint.

#include "engine/render/MeshLibrary.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

#include "support/MeshChecks.h"

namespace {

using engine::MeshData;
using engine::MeshLibrary;
using engine::Vec3;

TEST(GameArt, HasEveryMeshTheGameNames) {
  const char* expected[] = {"Cube",     "RoundedCube",    "Sphere",      "Cylinder",     "Cone",          "Capsule",
                            "Roof",     "Plane",          "Quad",        "Disc",         "Ring",          "Tree",
                            "PineTree", "Bush",           "Rock",        "Fence",        "Lamp",          "Bench",
                            "Flowers",  "Crate",          "Car",         "House1",       "House2",        "House3",
                            "Farm1",    "Farm2",          "Restaurant1", "Restaurant2",  "Hospital1",     "MarketStall",
                            "Market",   "Worker_Builder", "Worker_Cook", "Worker_Medic", "Worker_Farmer", "Leader",
                            "Worker_Builder_Low", "Worker_Cook_Low", "Worker_Medic_Low", "Worker_Farmer_Low",
                            "ShadowDisc"};
  for (const char* name : expected) EXPECT_NE(MeshLibrary::Find(name), nullptr) << name;
}

// Props and buildings stand on the ground at about their real size.

struct ModelCase {
  const char* name;
  float minHeight, maxHeight;
  float minFootprint, maxFootprint;  // the larger of the x and z extents, metres
};

const ModelCase kProps[] = {
    {"Tree", 2.2f, 3.5f, 1.2f, 2.5f},  {"PineTree", 2.5f, 3.5f, 1.5f, 2.5f}, {"Bush", 0.5f, 1.2f, 0.8f, 2.0f},
    {"Rock", 0.3f, 1.0f, 0.6f, 2.0f},  {"Fence", 0.7f, 1.3f, 1.95f, 2.1f},   {"Lamp", 2.5f, 4.0f, 0.3f, 1.0f},
    {"Bench", 0.7f, 1.1f, 1.4f, 2.0f}, {"Flowers", 0.3f, 0.7f, 0.6f, 1.2f},  {"Crate", 0.6f, 1.0f, 0.6f, 1.0f},
    {"Car", 1.3f, 2.0f, 3.0f, 3.5f},
};

const ModelCase kBuildings[] = {
    {"House1", 0.6f, 2.0f, 4.0f, 6.0f},      {"House2", 2.5f, 4.5f, 4.0f, 6.0f},
    {"House3", 3.3f, 3.8f, 4.0f, 6.0f},      {"Farm1", 0.4f, 1.5f, 4.0f, 6.5f},
    {"Farm2", 2.5f, 4.5f, 4.0f, 6.5f},       {"Restaurant1", 2.0f, 3.5f, 2.0f, 4.0f},
    {"Restaurant2", 3.0f, 5.0f, 4.0f, 6.0f}, {"Hospital1", 3.6f, 4.5f, 4.0f, 6.0f},
    {"MarketStall", 2.0f, 3.5f, 2.5f, 3.6f}, {"Market", 3.0f, 5.5f, 4.5f, 7.0f},
};

void PrintTo(const ModelCase& c, std::ostream* os) { *os << c.name; }

void ExpectStandsOnGroundAtSize(const ModelCase& c) {
  const MeshData& mesh = test::LibraryMesh(c.name);
  EXPECT_EQ(test::WellFormedError(mesh), "");
  EXPECT_NEAR(mesh.boundsMin.y, 0.0f, 1e-4f) << "stands on the ground";
  const float height = mesh.boundsMax.y;
  EXPECT_GE(height, c.minHeight);
  EXPECT_LE(height, c.maxHeight);
  const float footprint = std::max(mesh.boundsMax.x - mesh.boundsMin.x, mesh.boundsMax.z - mesh.boundsMin.z);
  EXPECT_GE(footprint, c.minFootprint);
  EXPECT_LE(footprint, c.maxFootprint);
  EXPECT_NEAR(mesh.boundsMin.x + mesh.boundsMax.x, 0.0f, 0.5f) << "centred on its origin";
  EXPECT_NEAR(mesh.boundsMin.z + mesh.boundsMax.z, 0.0f, 0.5f) << "centred on its origin";
}

class Prop : public ::testing::TestWithParam<ModelCase> {};

TEST_P(Prop, StandsOnTheGroundAtItsSize) { ExpectStandsOnGroundAtSize(GetParam()); }

INSTANTIATE_TEST_SUITE_P(GameArt, Prop, ::testing::ValuesIn(kProps),
                         [](const auto& info) { return std::string(info.param.name); });

class Building : public ::testing::TestWithParam<ModelCase> {};

TEST_P(Building, StandsOnTheGroundAtItsSize) { ExpectStandsOnGroundAtSize(GetParam()); }

TEST_P(Building, HasSurfaceAtEveryHeightFromTheGroundToItsTop) {
  // A stage is revealed from the ground up: a height with no surface would show a floating gap.
  const MeshData& mesh = test::LibraryMesh(GetParam().name);
  std::vector<std::pair<float, float>> spans;
  for (size_t i = 0; i < mesh.indices.size(); i += 3) {
    float low = mesh.vertices[mesh.indices[i]].position.y, high = low;
    for (size_t k = 1; k < 3; ++k) {
      low = std::min(low, mesh.vertices[mesh.indices[i + k]].position.y);
      high = std::max(high, mesh.vertices[mesh.indices[i + k]].position.y);
    }
    spans.emplace_back(low, high);
  }
  std::sort(spans.begin(), spans.end());
  float covered = 0.0f;
  for (const auto& [low, high] : spans) {
    ASSERT_LE(low, covered + 1e-4f) << "nothing between " << covered << " m and " << low << " m";
    covered = std::max(covered, high);
  }
  EXPECT_NEAR(covered, mesh.boundsMax.y, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(GameArt, Building, ::testing::ValuesIn(kBuildings),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(GameArt, BuildingsAreFaceted) {
  // The low-poly look: every face of a building carries its own normal.
  for (const ModelCase& c : kBuildings) {
    const MeshData& mesh = test::LibraryMesh(c.name);
    for (size_t f = 0; f < mesh.indices.size() / 3; ++f) {
      const Vec3 face = glm::normalize(test::FaceDirection(mesh, f));
      for (int k = 0; k < 3; ++k) {
        ASSERT_GT(glm::dot(mesh.vertices[mesh.indices[3 * f + k]].normal, face), 0.999f) << c.name << " face " << f;
      }
    }
  }
}

// Characters: feet on the ground, chunky and small (their skinning is tested with the skinned renderer).

struct CharacterCase {
  const char* name;
  float minHeight, maxHeight;
};

const CharacterCase kCharacters[] = {
    {"Worker_Builder", 1.0f, 1.25f}, {"Worker_Cook", 1.0f, 1.45f}, {"Worker_Medic", 1.0f, 1.25f},
    {"Worker_Farmer", 1.0f, 1.25f},  {"Leader", 1.0f, 1.25f},
    {"Worker_Builder_Low", 1.0f, 1.25f}, {"Worker_Cook_Low", 1.0f, 1.45f}, {"Worker_Medic_Low", 1.0f, 1.25f},
    {"Worker_Farmer_Low", 1.0f, 1.25f},
};

void PrintTo(const CharacterCase& c, std::ostream* os) { *os << c.name; }

class Character : public ::testing::TestWithParam<CharacterCase> {};

TEST_P(Character, StandsOnItsFeetAtItsHeight) {
  const MeshData& mesh = test::LibraryMesh(GetParam().name);
  EXPECT_EQ(test::WellFormedError(mesh), "");
  EXPECT_NEAR(mesh.boundsMin.y, 0.0f, 1e-4f);
  EXPECT_GE(mesh.boundsMax.y, GetParam().minHeight);
  EXPECT_LE(mesh.boundsMax.y, GetParam().maxHeight);
  // The crowd draws thousands of these, from baked textures one texel per vertex wide.
  EXPECT_LE(mesh.vertices.size(), 1024u) << "the baked animation textures stay 1024 texels wide";
}

TEST_P(Character, MarksOnlyItsClothesForTheTradeTint) {
  const MeshData& mesh = test::LibraryMesh(GetParam().name);
  size_t tinted = 0;
  float highestTinted = 0.0f;
  for (const engine::MeshVertex& v : mesh.vertices) {
    ASSERT_TRUE(v.color.a == 0 || v.color.a == 255) << "alpha marks cloth or not, nothing between";
    if (v.color.a == 255) {
      ++tinted;
      highestTinted = std::max(highestTinted, v.position.y);
    }
  }
  EXPECT_GT(tinted, 0u);
  EXPECT_LT(tinted, mesh.vertices.size()) << "skin, hat and shoes keep their colour";
  EXPECT_LT(highestTinted, 0.8f * mesh.boundsMax.y) << "the head and hat are not cloth";
  // The shoes at the very bottom keep their colour too.
  for (const engine::MeshVertex& v : mesh.vertices) {
    if (v.position.y < 0.02f * mesh.boundsMax.y) EXPECT_EQ(v.color.a, 0);
  }
}

TEST_P(Character, LooksTowardPlusZ) {
  // The toes point forward: near the ground the mesh reaches further toward +z than toward -z.
  const MeshData& mesh = test::LibraryMesh(GetParam().name);
  float front = 0.0f, back = 0.0f;
  for (const engine::MeshVertex& v : mesh.vertices) {
    if (v.position.y > 0.1f * mesh.boundsMax.y) continue;
    front = std::max(front, v.position.z);
    back = std::max(back, -v.position.z);
  }
  EXPECT_GT(front, back + 0.02f) << "toes point to +z";
}

INSTANTIATE_TEST_SUITE_P(GameArt, Character, ::testing::ValuesIn(kCharacters),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
