// Props: chunky, toy-like, coloured by vertex colour, standing on y = 0, about their real size in
// metres. Faceted (flat) parts throughout for the low-poly look.

#include "Visual/Art/ArtMeshes.h"
#include "engine/render/MeshBuilder.h"

namespace Visual::Art {

using engine::Color32;
using engine::MeshBuilder;
using engine::MeshData;
using engine::Rgb;
using engine::Shading;
using engine::Vec3;

namespace {

constexpr Color32 kBark = Rgb(0x8A5A36);
constexpr Color32 kLeaf = Rgb(0x62B84F);
constexpr Color32 kLeafLight = Rgb(0x86CC5A);
constexpr Color32 kPine = Rgb(0x2F8A4A);
constexpr Color32 kStone = Rgb(0x9AA0A6);
constexpr Color32 kStoneDark = Rgb(0x7D838A);
constexpr Color32 kWood = Rgb(0xC8955C);
constexpr Color32 kWoodDark = Rgb(0x94663D);
constexpr Color32 kFencePaint = Rgb(0xF4EEDF);
constexpr Color32 kIron = Rgb(0x3E4650);
// Shared by the lantern in Lamp and the headlights in Car, so changing it recolours both.
constexpr Color32 kLampGlow = Rgb(0xFFE58A);
constexpr Color32 kSoil = Rgb(0x7A5534);
constexpr Color32 kStem = Rgb(0x4E9A3C);

// SetColor holds for the parts that follow it until the next call. The crown's lower end is at
// 1.85 - 0.85 = 1.0 m and the trunk's top at 1.3 m, so the trunk runs 0.3 m into the leaves and no
// gap shows.
MeshData Tree() {
  MeshBuilder b("Tree");
  b.SetColor(kBark);
  b.Cylinder({0, 0, 0}, 0.16f, 1.3f, 7);
  b.SetColor(kLeaf);
  b.Sphere({0, 1.85f, 0}, Vec3(0.95f, 0.85f, 0.95f), Shading::Flat, 9, 6);
  b.SetColor(kLeafLight);
  b.Sphere({0.45f, 1.5f, 0.35f}, Vec3(0.5f), Shading::Flat, 7, 4);
  b.Sphere({-0.4f, 2.2f, -0.3f}, Vec3(0.45f), Shading::Flat, 7, 4);
  return b.Build();
}

// Each cone starts below the tip of the one under it: the first spans 0.5 to 1.8 m, the second
// starts at 1.25 and the third at 1.95, under the second's tip at 2.35. The overlaps make the
// tiers read as one tree, 2.95 m tall.
MeshData PineTree() {
  MeshBuilder b("PineTree");
  b.SetColor(kBark);
  b.Cylinder({0, 0, 0}, 0.16f, 0.7f, 6);
  b.SetColor(kPine);
  b.Cone({0, 0.5f, 0}, 1.0f, 1.3f, 8);
  b.Cone({0, 1.25f, 0}, 0.8f, 1.1f, 8);
  b.Cone({0, 1.95f, 0}, 0.55f, 1.0f, 8);
  return b.Build();
}

// Each ball's centre height equals its vertical radius (0.45, 0.32, 0.3), so all of them just
// touch y = 0; change the two together.
MeshData Bush() {
  MeshBuilder b("Bush");
  b.SetColor(kLeaf);
  b.Sphere({0, 0.45f, 0}, Vec3(0.6f, 0.45f, 0.55f), Shading::Flat, 8, 4);
  b.SetColor(kLeafLight);
  b.Sphere({0.45f, 0.32f, 0.15f}, Vec3(0.4f, 0.32f, 0.4f), Shading::Flat, 7, 4);
  b.Sphere({-0.42f, 0.3f, -0.1f}, Vec3(0.38f, 0.3f, 0.38f), Shading::Flat, 7, 4);
  return b.Build();
}

MeshData Rock() {
  MeshBuilder b("Rock");
  b.SetColor(kStone);
  {
    // The turn lasts only for this block, so the smaller stone below is placed in the prop's own
    // axes.
    auto placed = b.Placed();
    b.Rotate({0, 25, 0});
    b.Sphere({0, 0.38f, 0}, Vec3(0.65f, 0.38f, 0.5f), Shading::Flat, 7, 4);
  }
  b.SetColor(kStoneDark);
  b.Sphere({0.5f, 0.2f, 0.3f}, Vec3(0.3f, 0.2f, 0.26f), Shading::Flat, 6, 4);
  return b.Build();
}

// One 2 m section along x: two posts with pointed tops and two rails.
MeshData Fence() {
  // The posts' outer faces lie at 0.92 + 0.07 = 0.99 m, just inside the rails' ends at 1 m, so
  // sections set 2 m apart join rail to rail without their posts overlapping.
  MeshBuilder b("Fence");
  b.SetColor(kFencePaint);
  for (float x : {-0.92f, 0.92f}) {
    b.Box({x, 0.42f, 0}, {0.14f, 0.84f, 0.14f});
    b.Frustum({x, 0.84f, 0}, 0.1f, 0.0f, 0.14f, 4);
  }
  for (float y : {0.34f, 0.66f}) b.Box({0, y, 0}, {2.0f, 0.12f, 0.06f});
  return b.Build();
}

// Stacked from the ground up: cylinders and frustums are placed by their base, so each y follows
// from the part below. The lantern, for example, starts at 2.63 and is 0.32 high, which puts the
// roof at 2.95. The shaft ends at 2.6, inside the collar that starts at 2.55.
MeshData Lamp() {
  MeshBuilder b("Lamp");
  b.SetColor(kIron);
  b.Frustum({0, 0, 0}, 0.22f, 0.14f, 0.25f, 8);
  b.Cylinder({0, 0.25f, 0}, 0.06f, 2.35f, 6);
  b.Frustum({0, 2.55f, 0}, 0.12f, 0.2f, 0.08f, 8);
  b.SetColor(kLampGlow);
  b.Frustum({0, 2.63f, 0}, 0.2f, 0.24f, 0.32f, 8);
  b.SetColor(kIron);
  b.Frustum({0, 2.95f, 0}, 0.3f, 0.0f, 0.22f, 8);
  b.Sphere({0, 3.2f, 0}, Vec3(0.05f), Shading::Flat, 6, 4);
  return b.Build();
}

MeshData Bench() {
  MeshBuilder b("Bench");
  b.SetColor(kIron);
  for (float x : {-0.7f, 0.7f}) {
    b.Box({x, 0.21f, 0.12f}, {0.08f, 0.42f, 0.08f});
    b.Box({x, 0.4f, -0.16f}, {0.08f, 0.8f, 0.08f});
    b.Box({x, 0.62f, 0.0f}, {0.08f, 0.06f, 0.4f});  // arm rest
  }
  b.SetColor(kWood);
  // Boxes are placed by their centre: 0.45 less half of 0.06 puts the slats' underside at 0.42,
  // the top of the front legs. Slats 0.13 deep at steps of 0.15 leave gaps of 2 cm.
  for (float z : {-0.1f, 0.05f, 0.2f}) b.Box({0, 0.45f, z}, {1.6f, 0.06f, 0.13f});
  for (float y : {0.6f, 0.76f}) b.Box({0, y, -0.2f}, {1.6f, 0.12f, 0.05f});
  return b.Build();
}

// A small bed of flowers: a soil patch, stems with leaves and round blossoms in several colours.
MeshData Flowers() {
  MeshBuilder b("Flowers");
  b.SetColor(kSoil);
  b.Cylinder({0, 0, 0}, 0.5f, 0.06f, 8);
  struct Bloom {
    float x, z, height;
    uint32_t colour;
  };
  const Bloom blooms[] = {{-0.25f, -0.15f, 0.34f, 0xF25C7A}, {0.1f, -0.25f, 0.42f, 0xFFD447},
                          {0.28f, 0.08f, 0.3f, 0xB57BE8},    {-0.05f, 0.22f, 0.38f, 0xFF8A3D},
                          {-0.3f, 0.18f, 0.28f, 0xFFFFFF},   {0.05f, 0.0f, 0.46f, 0xF25C7A}};
  for (const Bloom& f : blooms) {
    b.SetColor(kStem);
    // Heights count from the soil's top at 0.06: a 0.34 stem is centred at 0.23 and ends at 0.40,
    // where its blossom is centred.
    b.Box({f.x, 0.06f + f.height * 0.5f, f.z}, {0.03f, f.height, 0.03f});
    b.Box({f.x + 0.05f, 0.06f + f.height * 0.4f, f.z}, {0.09f, 0.02f, 0.05f});
    b.SetColor(Rgb(f.colour));
    b.Sphere({f.x, 0.06f + f.height, f.z}, Vec3(0.08f, 0.05f, 0.08f), Shading::Flat, 6, 2);
    b.SetColor(Rgb(0xFFE066));
    // The yellow cube reaches 0.0625 above the blossom's centre, past its 0.05 radius, so about 1
    // cm shows on top.
    b.Box({f.x, 0.06f + f.height + 0.045f, f.z}, Vec3(0.035f));
  }
  return b.Build();
}

// The blob shadows' disc: their shade fades out before the rim, so a dozen sides look as round as
// the engine's 32-sided "Disc" at a third of its vertices (the crowd draws hundreds of them).
MeshData ShadowDisc() {
  // No colour is set here. The radius of 0.5 makes the disc one unit across, so a uniform scale
  // equals its diameter.
  MeshBuilder b("ShadowDisc");
  b.Disc({0, 0, 0}, 0.5f, 12);
  return b.Build();
}

MeshData Crate() {
  MeshBuilder b("Crate");
  b.SetColor(kWood);
  b.BevelBox({0, 0.4f, 0}, Vec3(0.8f), 0.05f);
  // Darker battens across the four sides.
  b.SetColor(kWoodDark);
  for (float s : {-1.0f, 1.0f}) {
    for (float y : {0.12f, 0.68f}) {
      // At 0.405 and 0.02 thick, a batten spans 0.395 to 0.415: it sinks into the crate's face at
      // 0.4 and stands out 1.5 cm, so the two surfaces never coincide.
      b.Box({0, y, s * 0.405f}, {0.72f, 0.1f, 0.02f});
      b.Box({s * 0.405f, y, 0}, {0.02f, 0.1f, 0.72f});
    }
    {
      auto placed = b.Placed();
      // The move comes before the turn so that the brace turns about its own centre on the face;
      // the other way round, the turn would swing the 0.4 m lift sideways. Only the two z faces
      // get a brace.
      b.Translate({0, 0.4f, s * 0.405f});
      b.Rotate({0, 0, 45});
      b.Box(Vec3(0.0f), {0.7f, 0.1f, 0.02f});
    }
  }
  return b.Build();
}

// A small, round-edged car about 3.2 m long, nose toward +z.
MeshData Car() {
  MeshBuilder b("Car");
  const Color32 paint = Rgb(0xE84A4A);
  const Color32 glass = Rgb(0x9FD8F5);
  const Color32 tyre = Rgb(0x2B2B30);
  const Color32 chrome = Rgb(0xD9DEE3);
  b.SetColor(paint);
  b.BevelBox({0, 0.68f, 0}, {1.6f, 0.62f, 3.2f}, 0.14f);
  // The cabin's underside at 0.97 sits 2 cm inside the body, whose top is at 0.99. Its ends at z =
  // 0.6 and -1.1 and its sides at x = 0.7 fix where the panes below go, so move them together.
  b.BevelBox({0, 1.28f, -0.25f}, {1.4f, 0.62f, 1.7f}, 0.14f);
  b.SetColor(glass);
  b.Box({0, 1.3f, 0.61f}, {1.2f, 0.42f, 0.04f});   // windscreen
  b.Box({0, 1.3f, -1.11f}, {1.2f, 0.42f, 0.04f});  // rear window
  for (float s : {-1.0f, 1.0f}) {
    b.Box({s * 0.71f, 1.3f, 0.02f}, {0.04f, 0.4f, 0.62f});
    b.Box({s * 0.71f, 1.3f, -0.62f}, {0.04f, 0.4f, 0.62f});
  }
  b.SetColor(chrome);
  b.Box({0, 0.5f, 1.62f}, {1.5f, 0.16f, 0.08f});
  b.Box({0, 0.5f, -1.62f}, {1.5f, 0.16f, 0.08f});
  b.SetColor(kLampGlow);
  for (float s : {-1.0f, 1.0f}) b.Box({s * 0.52f, 0.78f, 1.61f}, {0.26f, 0.16f, 0.04f});
  b.SetColor(Rgb(0xC81E2B));
  for (float s : {-1.0f, 1.0f}) b.Box({s * 0.58f, 0.8f, -1.61f}, {0.2f, 0.12f, 0.04f});
  for (float x : {-0.72f, 0.72f}) {
    for (float z : {-1.05f, 1.05f}) {
      // Each wheel gets its own placement; without it the moves and turns would add up from one
      // wheel to the next.
      auto placed = b.Placed();
      b.Translate({x, 0.36f, z});
      // Cylinders rise along y, so a quarter turn about z lays the axle along x. The wheel's
      // centre height equals its 0.36 radius, which rests it on the ground.
      b.Rotate({0, 0, 90});
      b.SetColor(tyre);
      b.Cylinder({0, -0.16f, 0}, 0.36f, 0.32f, 10);
      b.SetColor(chrome);
      // The hub is 2 cm longer than the tyre and shares its middle, so it shows 1 cm on both
      // sides.
      b.Cylinder({0, -0.17f, 0}, 0.17f, 0.34f, 8);
    }
  }
  return b.Build();
}

}  // namespace

// Appends the props after whatever the list already holds and builds each one afresh on every
// call.
void AddPropMeshes(std::vector<MeshData>& out) {
  out.push_back(Tree());
  out.push_back(PineTree());
  out.push_back(Bush());
  out.push_back(Rock());
  out.push_back(Fence());
  out.push_back(Lamp());
  out.push_back(Bench());
  out.push_back(Flowers());
  out.push_back(Crate());
  out.push_back(Car());
  out.push_back(ShadowDisc());
}

}  // namespace Visual::Art
