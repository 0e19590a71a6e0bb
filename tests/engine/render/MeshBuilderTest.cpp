/*
 * Checks the mesh builder by measuring finished meshes: their winding, normals, bounds, colours
 * and uvs. Convex parts run through a product of parts and placements and are tested for outward
 * faces against a point known to lie inside; flat parts are tested against the direction they
 * should face. The remaining tests cover scoped placement, vertex state that carries over from
 * part to part, and what a builder holds after Build. Order matters throughout: a placement or
 * vertex setting acts on the parts added after it, and the mesh can be read only once Build has
 * handed it over.
 */
#include "engine/render/MeshBuilder.h"

#include <gtest/gtest.h>

#include <functional>

#include "support/MeshChecks.h"

// The tables of cases keep their hand-made layout.
// clang-format off
namespace {

using engine::MeshBuilder;
using engine::MeshData;
using engine::Shading;
using engine::Vec3;

// Reads the bounds stored in the mesh, so they must have been computed already, by Build or by
// ComputeBounds. The checks are EXPECTs, so one failing axis does not hide the other two.
void ExpectBounds(const MeshData& mesh, const Vec3& min, const Vec3& max, float tolerance = 1e-5f) {
  for (int axis = 0; axis < 3; ++axis) {
    EXPECT_NEAR(mesh.boundsMin[axis], min[axis], tolerance) << mesh.name << " axis " << axis;
    EXPECT_NEAR(mesh.boundsMax[axis], max[axis], tolerance) << mesh.name << " axis " << axis;
  }
}

// Each convex part, placed plainly, mirrored and turned: faces wind outward and agree with
// their normals every time.

struct PartCase {
  const char* name;
  // Held as a function so that the part can be added after the test has set the placement.
  std::function<void(MeshBuilder&)> add;
  Vec3 inside;  // a point strictly inside the part, before the placement
};

// An inside point has to match its part's own numbers: the slanted beam runs from the origin to
// (1, 2, 3), so its point is the middle of that run, (0.5, 1, 1.5). Names end up in test names, so
// they must be unique and made of letters, digits and underscores.
const PartCase kParts[] = {
    {"Box", [](MeshBuilder& b) { b.Box({1, 2, 3}, {2, 1, 0.5f}); }, {1, 2, 3}},
    {"BevelBox", [](MeshBuilder& b) { b.BevelBox({0, 1, 0}, {2, 1, 1.5f}, 0.2f); }, {0, 1, 0}},
    {"FlatCylinder", [](MeshBuilder& b) { b.Cylinder({0, 0, 0}, 0.5f, 2.0f, 7); }, {0, 1, 0}},
    {"SmoothCylinder", [](MeshBuilder& b) { b.Cylinder({0, 0, 0}, 0.5f, 2.0f, 9, Shading::Smooth); }, {0, 1, 0}},
    {"FlatCone", [](MeshBuilder& b) { b.Cone({0, 0, 0}, 1.0f, 2.0f, 6); }, {0, 0.5f, 0}},
    {"SmoothCone", [](MeshBuilder& b) { b.Cone({0, 0, 0}, 1.0f, 2.0f, 6, Shading::Smooth); }, {0, 0.5f, 0}},
    {"Frustum", [](MeshBuilder& b) { b.Frustum({0, 0, 0}, 1.0f, 0.4f, 1.0f, 5); }, {0, 0.5f, 0}},
    {"InvertedFrustum", [](MeshBuilder& b) { b.Frustum({0, 0, 0}, 0.0f, 0.6f, 1.0f, 8); }, {0, 0.7f, 0}},
    {"SmoothEllipsoid", [](MeshBuilder& b) { b.Sphere({0, 0, 0}, {1, 0.5f, 2}); }, {0, 0, 0}},
    {"FlatEllipsoid", [](MeshBuilder& b) { b.Sphere({0, 0, 0}, {1, 0.5f, 2}, Shading::Flat, 7, 4); }, {0, 0, 0}},
    {"Capsule", [](MeshBuilder& b) { b.Capsule({0, 1, 0}, 0.3f, 2.0f, 8, 6); }, {0, 1, 0}},
    {"Gable", [](MeshBuilder& b) { b.Gable({0, 0, 0}, {3, 1, 2}); }, {0, 0.3f, 0}},
    {"Beam", [](MeshBuilder& b) { b.Beam({0, 0, 0}, {1, 2, 3}, {0.2f, 0.1f}); }, {0.5f, 1, 1.5f}},
    {"VerticalBeam", [](MeshBuilder& b) { b.Beam({0, 0, 0}, {0, 2, 0}, {0.2f, 0.1f}); }, {0, 1, 0}},
};

// A placement is applied to two builders in every test, the part's and the probe's, so it must do
// the same thing each time it is called.
struct Placement {
  const char* name;
  std::function<void(MeshBuilder&)> apply;
};

// Mirroring turns a triangle's winding round, so faces point inward unless the builder makes up
// for it. The uneven scale tilts normals that are merely multiplied by the placement's matrix.
const Placement kPlacements[] = {
    {"Plain", [](MeshBuilder&) {}},
    {"Mirrored", [](MeshBuilder& b) { b.Scale({-1, 1, 1}); }},
    {"TurnedAndStretched",
     [](MeshBuilder& b) {
       // The call made last acts on the part first: a point is scaled, then turned, then moved.
       b.Translate({3, 0, -2});
       b.Rotate(Vec3{30, 45, 10});
       b.Scale({2, 0.5f, 1});
     }},
};

// Holds no state of its own. Combine pairs the 14 parts with the 3 placements, which makes 42
// tests.
class BuilderPart : public ::testing::TestWithParam<std::tuple<PartCase, Placement>> {};

TEST_P(BuilderPart, WindsOutwardAndAgreesWithItsNormals) {
  const auto& [part, placement] = GetParam();
  MeshBuilder b(part.name);
  // The placement has to be in force before the part is added, since it acts on what comes after
  // it.
  placement.apply(b);
  part.add(b);
  // Where the inside point lands under the same placement.
  MeshBuilder probe("probe");
  placement.apply(probe);
  // A vertex added by hand goes through the placement as a part's vertices do, which gives the
  // inside point in the mesh's space. It goes into a builder of its own so that the stray vertex
  // stays out of the mesh being checked.
  probe.AddVertex(part.inside, {0, 1, 0});
  const Vec3 inside = probe.Build().vertices[0].position;
  const MeshData mesh = b.Build();
  // The checkers return a description of the first thing wrong and an empty string when there is
  // none, so comparing with "" prints the reason on failure.
  EXPECT_EQ(test::WellFormedError(mesh), "");
  EXPECT_EQ(test::ConvexWindingError(mesh, inside), "");
}

INSTANTIATE_TEST_SUITE_P(Parts, BuilderPart,
                         ::testing::Combine(::testing::ValuesIn(kParts), ::testing::ValuesIn(kPlacements)),
                         [](const auto& info) {
                           // Gives names such as Box_Mirrored, so a failure tells both the part
                           // and the placement.
                           return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
                         });

// Flat parts face the way they say.

TEST(MeshBuilder, FlatPartsFaceTheirFront) {
  struct Case {
    const char* name;
    std::function<void(MeshBuilder&)> add;
    Vec3 facing;
  };
  // The slanted panel is given (1, 1, 0), which is not of unit length, and is expected to face the
  // unit vector along it, about (0.707, 0.707, 0).
  const Case cases[] = {
      {"Disc", [](MeshBuilder& b) { b.Disc({0, 1, 0}, 0.5f, 9); }, {0, 1, 0}},
      {"Ring", [](MeshBuilder& b) { b.Ring({0, 1, 0}, 0.5f, 0.2f, 9); }, {0, 1, 0}},
      {"PanelFront", [](MeshBuilder& b) { b.Panel({0, 0, 0}, {1, 2}, {0, 0, 1}); }, {0, 0, 1}},
      {"PanelSide", [](MeshBuilder& b) { b.Panel({0, 0, 0}, {1, 2}, {-1, 0, 0}); }, {-1, 0, 0}},
      {"PanelUp", [](MeshBuilder& b) { b.Panel({0, 0, 0}, {1, 2}, {0, 1, 0}); }, {0, 1, 0}},
      {"PanelDown", [](MeshBuilder& b) { b.Panel({0, 0, 0}, {1, 2}, {0, -1, 0}); }, {0, -1, 0}},
      {"PanelSlanted", [](MeshBuilder& b) { b.Panel({0, 0, 0}, {1, 2}, {1, 1, 0}); }, glm::normalize(Vec3(1, 1, 0))},
      {"PolygonEitherWay",
       [](MeshBuilder& b) {
         // The same square goes into one mesh twice, its corners listed in opposite orders. Both
         // must face +z, so it is the direction passed in that decides the facing and not the
         // order of the points.
         const Vec3 square[] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
         b.Polygon(square, {0, 0, 1});
         const Vec3 reversed[] = {{0, 1, 0}, {1, 1, 0}, {1, 0, 0}, {0, 0, 0}};
         b.Polygon(reversed, {0, 0, 1});
       },
       {0, 0, 1}},
  };
  for (const Case& c : cases) {
    MeshBuilder b(c.name);
    c.add(b);
    const MeshData mesh = b.Build();
    EXPECT_EQ(test::WellFormedError(mesh), "");
    EXPECT_EQ(test::FacingError(mesh, c.facing), "");
  }
}

TEST(MeshBuilder, APanelIsAsWideAsAskedAcrossAndAsTallUp) {
  MeshBuilder b("panel");
  // Facing +x, the panel has its width of 2 along z, from -1 to 1, and its height of 0.5 about y =
  // 1, from 0.75 to 1.25. It has no extent in x.
  b.Panel({0, 1, 0}, {2, 0.5f}, {1, 0, 0});
  ExpectBounds(b.Build(), {0, 0.75f, -1}, {0, 1.25f, 1});
}

// Placement.

TEST(MeshBuilder, PlacementAppliesInThePartsFrameAndPopRestoresIt) {
  MeshBuilder b("placed");
  {
    // The returned object must be kept in a variable: the placement lasts as long as it does, and
    // the closing brace brings back the one before. An unnamed temporary would end on this very
    // line.
    auto placed = b.Placed();
    b.Translate({10, 0, 0});
    b.Rotate(Vec3{0, 90, 0});  // +z turns to +x
    b.Box({0, 0, 1}, {2, 1, 0.5f});
  }
  b.Box({0, 0, 0}, {0.5f, 0.5f, 0.5f});
  const MeshData mesh = b.Build();
  // A box has 24 vertices, four for each of its six faces, so the two boxes fill 0 to 23 and 24 to
  // 47. This is an ASSERT because the slices below would otherwise run past the end.
  ASSERT_EQ(mesh.vertices.size(), 48u);
  auto boundsOf = [&](size_t first) {
    MeshData box;
    box.vertices.assign(mesh.vertices.begin() + first, mesh.vertices.begin() + first + 24);
    box.ComputeBounds();
    return box;
  };
  // The first box: its z offset of 1 became +x, its 2 m width along x now lies along z.
  ExpectBounds(boundsOf(0), {10.75f, -0.5f, -1}, {11.25f, 0.5f, 1});
  // The second box is back at the origin, unturned.
  ExpectBounds(boundsOf(24), Vec3(-0.25f), Vec3(0.25f));
}

// Stretching by 3 along x must tilt normals away from x. A normal along (1, 1, 0) should become
// (1/3, 1, 0) before it is made unit length; multiplying it by the scale would give (3, 1, 0),
// which leans the wrong way.
TEST(MeshBuilder, NormalsStayPerpendicularUnderUnevenScale) {
  MeshBuilder b("stretched");
  b.Rotate(Vec3{0, 0, 30});
  b.Scale({3, 1, 1});
  b.Sphere({0, 0, 0}, Vec3(1.0f), Shading::Flat, 8, 4);
  const MeshData mesh = b.Build();
  for (size_t f = 0; f < mesh.indices.size() / 3; ++f) {
    const Vec3 face = glm::normalize(test::FaceDirection(mesh, f));
    // Flat shading gives a face one normal, so the triangle's first corner speaks for it. A dot
    // product of 0.9999 allows about 0.8 degrees between the two.
    ASSERT_GT(glm::dot(mesh.vertices[mesh.indices[3 * f]].normal, face), 0.9999f) << "face " << f;
  }
}

TEST(MeshBuilder, ABeamRunsFromEndToEnd) {
  MeshBuilder b("beam");
  b.Beam({0, 0, 0}, {0, 0, 2}, {0.2f, 0.4f});
  // The section of 0.2 by 0.4 is centred on the line: 0.1 to each side in x and 0.2 in y.
  ExpectBounds(b.Build(), {-0.1f, -0.2f, 0}, {0.1f, 0.2f, 2});
  MeshBuilder slanted("slanted");
  // The run is (0, 3, 4), of length 5, so measured along its direction from the start the vertices
  // must reach from 0 to 5.
  const Vec3 from(1, 0, 0), to(1, 3, 4);
  slanted.Beam(from, to, {0.1f, 0.1f});
  const MeshData mesh = slanted.Build();
  const Vec3 along = glm::normalize(to - from);
  // Starting values far outside the beam, so the first vertex replaces both, and a mesh without
  // vertices fails the checks below.
  float first = 1e9f, last = -1e9f;
  for (const auto& v : mesh.vertices) {
    first = std::min(first, glm::dot(v.position - from, along));
    last = std::max(last, glm::dot(v.position - from, along));
  }
  EXPECT_NEAR(first, 0.0f, 1e-4f);
  EXPECT_NEAR(last, 5.0f, 1e-4f);
}

// Vertex state.

TEST(MeshBuilder, PaintsAndTagsTheVerticesAppendedAfterASetting) {
  MeshBuilder b("painted");
  b.Box({0, 0, 0}, Vec3(1.0f));
  b.SetColor(engine::Rgb(0x123456, 255));
  b.SetFixedUv({3, 0.7f});
  b.Box({0, 0, 0}, Vec3(1.0f));
  // Clears only the uv. The colour set above stays in force, so the third box is painted like the
  // second.
  b.ClearFixedUv();
  b.Box({0, 0, 0}, Vec3(1.0f));
  const MeshData mesh = b.Build();
  ASSERT_EQ(mesh.vertices.size(), 72u);
  EXPECT_EQ(mesh.vertices[0].color, (engine::Color32{255, 255, 255, 0})) << "white, untinted at first";
  // With 24 vertices to a box, 24 to 47 are the second box and 48 to 71 the third.
  for (size_t i = 24; i < 72; ++i) EXPECT_EQ(mesh.vertices[i].color, (engine::Color32{0x12, 0x34, 0x56, 255}));
  for (size_t i = 24; i < 48; ++i) EXPECT_EQ(mesh.vertices[i].uv, engine::Vec2(3, 0.7f));
  EXPECT_EQ(mesh.vertices[48].uv, mesh.vertices[0].uv) << "the part's own uv again";
}

TEST(MeshBuilder, BuildHandsOverTheMeshAndStartsAfresh) {
  MeshBuilder b("Thing");
  b.Box({0, 0.5f, 0}, Vec3(1.0f));
  const MeshData first = b.Build();
  EXPECT_EQ(first.name, "Thing");
  ExpectBounds(first, {-0.5f, 0, -0.5f}, {0.5f, 1, 0.5f});
  // Nothing was added since the first Build, so geometry found here would be left over from it.
  const MeshData second = b.Build();
  EXPECT_TRUE(second.vertices.empty());
  EXPECT_TRUE(second.indices.empty());
}

// The triangle's corners lie on one line and the quad's four are one point, so neither has a
// direction to face. Only the indices are required to be empty.
TEST(MeshBuilder, SkipsFacesWithoutArea) {
  MeshBuilder b("flat");
  b.Triangle({0, 0, 0}, {1, 0, 0}, {2, 0, 0});
  b.Quad({0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0});
  const MeshData mesh = b.Build();
  EXPECT_TRUE(mesh.indices.empty());
}

}  // namespace
// clang-format on
