// The mesh library: the engine's unit primitives are there from the start, a program's own meshes
// are found by name once registered, and a name is never taken twice.

#include "engine/render/MeshLibrary.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "engine/render/MeshBuilder.h"
#include "support/AssertTrap.h"
#include "support/MeshChecks.h"

namespace {

using engine::MeshData;
using engine::MeshLibrary;
using engine::Vec3;

// A cube of edge `size` about the origin, so boundsMax.x is half of it. The tests use that to tell
// which of several blocks they were given: 1 gives 0.5, 2 gives 1 and 3 gives 1.5.
MeshData Block(const char* name, float size) {
  engine::MeshBuilder b(name);
  b.Box(Vec3(0.0f), Vec3(size));
  return b.Build();
}

class EveryMesh : public ::testing::TestWithParam<std::string> {};

TEST_P(EveryMesh, IsWellFormedAndNamed) {
  const MeshData& mesh = test::LibraryMesh(GetParam());
  EXPECT_EQ(mesh.name, GetParam());
  EXPECT_EQ(test::WellFormedError(mesh), "");
}

// GoogleTest asks for the values when it registers the tests, before it runs one, so the meshes
// that the tests below register are not among them. Mesh names serve as test names and must be
// valid as such.
INSTANTIATE_TEST_SUITE_P(Library, EveryMesh, ::testing::ValuesIn(MeshLibrary::Names()),
                         [](const auto& info) { return info.param; });

TEST(MeshLibrary, FindsEachNameOnceAndNothingElse) {
  const std::vector<std::string> names = MeshLibrary::Names();
  // A set drops duplicates, so it is as large as the list only when no name repeats.
  EXPECT_EQ(std::set<std::string>(names.begin(), names.end()).size(), names.size()) << "names are unique";
  for (const std::string& name : names) EXPECT_EQ(MeshLibrary::Find(name), MeshLibrary::Find(name)) << name;
  // One letter more than a real name, which a lookup by prefix would let through.
  EXPECT_EQ(MeshLibrary::Find("Cubes"), nullptr);
  EXPECT_EQ(MeshLibrary::Find("cube"), nullptr) << "names are case-sensitive";
  EXPECT_EQ(MeshLibrary::Find(""), nullptr);
}

TEST(MeshLibrary, FindsARegisteredMeshWhereItWasAfterMoreAreAdded) {
  // The library is reached through static calls and shared by the tests of this program, so the
  // name must be one that nothing registered before.
  ASSERT_EQ(MeshLibrary::Find("Registry_Block"), nullptr);
  MeshLibrary::Register(Block("Registry_Block", 2.0f));
  const MeshData* block = MeshLibrary::Find("Registry_Block");
  ASSERT_NE(block, nullptr);
  EXPECT_FLOAT_EQ(block->boundsMax.x, 1.0f) << "the mesh registered, not a primitive";
  // A hundred more meshes make a container that moves its elements as it grows do so, which would
  // change the address checked next.
  for (int i = 0; i < 100; ++i) MeshLibrary::Register(Block(("Registry_Filler" + std::to_string(i)).c_str(), 1.0f));
  EXPECT_EQ(MeshLibrary::Find("Registry_Block"), block) << "renderers keep the pointer they found";
  EXPECT_EQ(block->name, "Registry_Block");

  const std::vector<std::string> names = MeshLibrary::Names();
  EXPECT_EQ(names.front(), "Cube") << "the primitives come first";
  const auto at = std::find(names.begin(), names.end(), "Registry_Block");
  ASSERT_NE(at, names.end());
  // Safe to step past `at`, since it was just found and the fillers were registered after it.
  EXPECT_EQ(*(at + 1), "Registry_Filler0") << "then the rest in the order registered";
}

TEST(MeshLibrary, ASecondMeshOfANameTakenIsAnErrorNamingIt) {
  // With the trap in place a failed engine assertion arrives as an AssertionFailed exception,
  // which the loop can catch, and the test goes on.
  test::AssertTrap trap;
  for (const char* taken : {"Cube", "Registry_Twice"}) {
    // Registers only the second name, as the primitive is there already. Both a built-in mesh and
    // a registered one are thus tried as the name taken.
    if (!MeshLibrary::Find(taken)) MeshLibrary::Register(Block(taken, 1.0f));
    const MeshData* first = MeshLibrary::Find(taken);
    try {
      MeshLibrary::Register(Block(taken, 3.0f));
      // Reached only if Register came back without an assertion.
      ADD_FAILURE() << taken << ": registered twice";
    } catch (const test::AssertionFailed& e) {
      // Looks for the name in its quotes, so that the word turning up elsewhere in the message
      // does not count.
      EXPECT_NE(std::string(e.what()).find(std::string("'") + taken + "'"), std::string::npos) << e.what();
    }
    EXPECT_EQ(MeshLibrary::Find(taken), first) << taken << ": the first one stays";
    // The refused block has an edge of 3 and would show 1.5 here, so 0.5 proves that the first
    // mesh's contents were not overwritten in place.
    EXPECT_FLOAT_EQ(first->boundsMax.x, 0.5f) << taken;
  }
}

// Primitives: unit sized, white with alpha 0, faces outward.

struct PrimitiveCase {
  const char* name;
  Vec3 min, max;
  bool convex;  // else flat, facing `facing`
  // Unused for convex shapes, whose rows leave it out.
  Vec3 facing{0.0f};
};

// The sizes are not all alike: the cylinder and the capsule are 2 high about the origin, the cone
// and the roof stand on y = 0, and the plane is 10 by 10. The quad faces -z, towards a camera that
// looks along +z.
const PrimitiveCase kPrimitives[] = {
    {"Cube", {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}, true},
    {"RoundedCube", {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}, true},
    {"Sphere", {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}, true},
    {"Cylinder", {-0.5f, -1.0f, -0.5f}, {0.5f, 1.0f, 0.5f}, true},
    {"Cone", {-0.5f, 0.0f, -0.5f}, {0.5f, 1.0f, 0.5f}, true},
    {"Capsule", {-0.5f, -1.0f, -0.5f}, {0.5f, 1.0f, 0.5f}, true},
    {"Roof", {-0.5f, 0.0f, -0.5f}, {0.5f, 1.0f, 0.5f}, true},
    {"Plane", {-5.0f, 0.0f, -5.0f}, {5.0f, 0.0f, 5.0f}, false, {0, 1, 0}},
    {"Quad", {-0.5f, -0.5f, 0.0f}, {0.5f, 0.5f, 0.0f}, false, {0, 0, -1}},
    {"Disc", {-0.5f, 0.0f, -0.5f}, {0.5f, 0.0f, 0.5f}, false, {0, 1, 0}},
    {"Ring", {-0.5f, 0.0f, -0.5f}, {0.5f, 0.0f, 0.5f}, false, {0, 1, 0}},
};

// GoogleTest finds this by the argument's type, so it must stay in the same namespace as
// PrimitiveCase. Without it a failing case is printed as raw bytes.
void PrintTo(const PrimitiveCase& c, std::ostream* os) { *os << c.name; }

class Primitive : public ::testing::TestWithParam<PrimitiveCase> {};

TEST_P(Primitive, HasItsDocumentedBoundsColourAndFacing) {
  const PrimitiveCase& c = GetParam();
  const MeshData& mesh = test::LibraryMesh(c.name);
  for (int axis = 0; axis < 3; ++axis) {
    EXPECT_NEAR(mesh.boundsMin[axis], c.min[axis], 1e-5f) << "axis " << axis;
    EXPECT_NEAR(mesh.boundsMax[axis], c.max[axis], 1e-5f) << "axis " << axis;
  }
  for (const engine::MeshVertex& v : mesh.vertices) {
    ASSERT_EQ(v.color, (engine::Color32{255, 255, 255, 0})) << "primitives are white and untinted by the vertex";
  }
  if (c.convex) {
    // The middle of the bounds lies inside each of the convex shapes in the table, so it can serve
    // as the point that faces must turn away from.
    EXPECT_EQ(test::ConvexWindingError(mesh, (mesh.boundsMin + mesh.boundsMax) * 0.5f), "");
  } else {
    EXPECT_EQ(test::FacingError(mesh, c.facing), "");
  }
}

INSTANTIATE_TEST_SUITE_P(Library, Primitive, ::testing::ValuesIn(kPrimitives),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(MeshLibrary, TheRingIsOpenInsideItsInnerRadius) {
  for (const engine::MeshVertex& v : test::LibraryMesh("Ring").vertices) {
    // Measured in the plane of the ring, from its axis; the height is left out.
    const float radius = glm::length(Vec3(v.position.x, 0, v.position.z));
    EXPECT_GE(radius, 0.4f - 1e-5f);
    EXPECT_LE(radius, 0.5f + 1e-5f);
  }
}

TEST(MeshLibrary, TheQuadsTextureReadsUprightToTheCamera) {
  // A camera looking along +z sees +x to its right: uv.x grows with x and uv.y with y.
  for (const engine::MeshVertex& v : test::LibraryMesh("Quad").vertices) {
    // The quad reaches from -0.5 to 0.5, so adding 0.5 gives 0 at the left edge and 1 at the
    // right.
    EXPECT_FLOAT_EQ(v.uv.x, v.position.x + 0.5f);
    EXPECT_FLOAT_EQ(v.uv.y, v.position.y + 0.5f);
  }
}

}  // namespace
