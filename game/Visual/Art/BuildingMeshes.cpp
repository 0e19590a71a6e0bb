// The building stages: origin at the ground centre, about 5 x 5 m, cheerful toy colours, faceted.
// A stage is revealed from the ground up, so each model is surface from y = 0 to its top: roofs
// rest on walls, signs on posts, nothing floats.
//
// Fronts (doors, signs, counters) face +z.

#include <cmath>

#include "Visual/Art/ArtMeshes.h"
#include "engine/render/MeshBuilder.h"

namespace Visual::Art {

using engine::Color32;
using engine::kRad2Deg;
using engine::MeshBuilder;
using engine::MeshData;
using engine::Rgb;
using engine::Shading;
using engine::Vec2;
using engine::Vec3;

namespace {

constexpr Color32 kConcrete = Rgb(0xC9C4BA);
constexpr Color32 kCream = Rgb(0xFFF1D0);
constexpr Color32 kRoofRed = Rgb(0xE0523F);
constexpr Color32 kBrick = Rgb(0xB5523B);
constexpr Color32 kWood = Rgb(0xC8955C);
constexpr Color32 kWoodDark = Rgb(0x8A5A36);
constexpr Color32 kGlass = Rgb(0x8FD3F4);
constexpr Color32 kFrame = Rgb(0xFFFFFF);
constexpr Color32 kDoor = Rgb(0x9C5B3B);
constexpr Color32 kSoil = Rgb(0x9C7048);
constexpr Color32 kSoilDark = Rgb(0x6E4A2C);
constexpr Color32 kSprout = Rgb(0x6CC04A);
constexpr Color32 kGold = Rgb(0xFFD447);
constexpr Color32 kWhite = Rgb(0xF7F9FA);
constexpr Color32 kRed = Rgb(0xE53935);

// A window on a wall whose outside faces `normal`: a white frame and the glass just in front.
void Window(MeshBuilder& b, const Vec3& centre, const Vec3& normal, const Vec2& size) {
  b.SetColor(kFrame);
  b.Panel(centre + normal * 0.01f, size + Vec2(0.12f), normal);
  b.SetColor(kGlass);
  b.Panel(centre + normal * 0.02f, size, normal);
}

// A door standing on `sillY` in a wall facing `normal`, with its knob.
void Door(MeshBuilder& b, const Vec3& bottomCentre, const Vec3& normal, const Vec2& size, Color32 colour) {
  b.SetColor(kFrame);
  b.Panel(bottomCentre + Vec3(0, size.y * 0.5f + 0.03f, 0) + normal * 0.01f, size + Vec2(0.12f, 0.06f), normal);
  b.SetColor(colour);
  b.Panel(bottomCentre + Vec3(0, size.y * 0.5f, 0) + normal * 0.02f, size, normal);
  b.SetColor(kGold);
  const Vec3 side = glm::cross(normal, Vec3(0, 1, 0));
  b.Box(bottomCentre + Vec3(0, size.y * 0.5f, 0) + side * (size.x * 0.32f) + normal * 0.04f, Vec3(0.07f));
}

// A run of fence around a rectangle at the ground centre, with a gap in the front for a gate.
void FenceAround(MeshBuilder& b, float halfX, float halfZ, float height, float gate, Color32 colour) {
  b.SetColor(colour);
  const float post = 0.12f;
  auto run = [&](Vec3 from, Vec3 to) {
    const float length = glm::length(to - from);
    const int posts = std::max(1, static_cast<int>(std::ceil(length / 1.2f)));
    for (int i = 0; i <= posts; ++i) {
      const Vec3 p = from + (to - from) * (static_cast<float>(i) / static_cast<float>(posts));
      b.Box({p.x, height * 0.5f, p.z}, {post, height, post});
    }
    for (float y : {0.35f * height, 0.75f * height}) b.Beam(from + Vec3(0, y, 0), to + Vec3(0, y, 0), {0.05f, 0.1f});
  };
  run({-halfX, 0, -halfZ}, {halfX, 0, -halfZ});
  run({-halfX, 0, -halfZ}, {-halfX, 0, halfZ});
  run({halfX, 0, -halfZ}, {halfX, 0, halfZ});
  run({-halfX, 0, halfZ}, {-gate * 0.5f, 0, halfZ});
  run({gate * 0.5f, 0, halfZ}, {halfX, 0, halfZ});
}

// Rows of soil ridges with sprouts, across x, between z0 and z1.
void Field(MeshBuilder& b, float halfX, float z0, float z1, float baseY, int rows) {
  for (int r = 0; r < rows; ++r) {
    const float z = z0 + (z1 - z0) * (static_cast<float>(r) + 0.5f) / static_cast<float>(rows);
    b.SetColor(kSoilDark);
    b.Box({0, baseY + 0.07f, z}, {halfX * 2.0f, 0.14f, 0.36f});
    b.SetColor(kSprout);
    for (float x = -halfX + 0.35f; x < halfX - 0.2f; x += 0.6f) {
      b.Frustum({x + 0.1f * static_cast<float>(r % 2), baseY + 0.14f, z}, 0.1f, 0.0f, 0.22f, 4);
    }
  }
}

// A slanted awning of stripes across x: from the wall at (z0, y0) out to (z1, y1).
void StripedAwning(MeshBuilder& b, float width, float z0, float y0, float z1, float y1, int stripes, Color32 a,
                   Color32 c) {
  const float stripe = width / static_cast<float>(stripes);
  for (int i = 0; i < stripes; ++i) {
    const float x = -width * 0.5f + stripe * (static_cast<float>(i) + 0.5f);
    b.SetColor(i % 2 == 0 ? a : c);
    b.Beam({x, y0, z0}, {x, y1, z1}, {stripe, 0.05f});
    b.Box({x, y1 - 0.1f, z1}, {stripe, 0.2f, 0.04f});  // the hanging valance
  }
}

// A gable roof from two slanted slabs and a ridge cap over walls of halfX x halfZ at `eaves`, with
// the gable ends filled in the wall colour.
void GableRoof(MeshBuilder& b, float halfX, float halfZ, float eaves, float rise, float overhang, Color32 wall,
               Color32 roof) {
  b.SetColor(wall);
  b.Gable({0, eaves, 0}, {halfX * 2.0f, rise, halfZ * 2.0f});
  b.SetColor(roof);
  const float slope = rise / halfZ;
  const float outZ = halfZ + overhang;
  for (float s : {-1.0f, 1.0f}) {
    b.Beam({0, eaves + 0.04f - overhang * slope, s * outZ}, {0, eaves + rise + 0.04f, 0},
           {halfX * 2.0f + 2.0f * overhang, 0.1f});
  }
  b.Box({0, eaves + rise + 0.05f, 0}, {halfX * 2.0f + 2.0f * overhang, 0.1f, 0.16f});
}

MeshData House1() {
  MeshBuilder b("House1");
  b.SetColor(kConcrete);
  b.Box({0, 0.15f, 0}, {5.0f, 0.3f, 5.0f});
  // Low walls on the slab, the front wall with the door gap.
  b.SetColor(kCream);
  const float y = 0.3f + 0.45f;
  b.Box({0, y, -1.9f}, {4.2f, 0.9f, 0.25f});
  b.Box({-2.0f, y, 0}, {0.25f, 0.9f, 3.8f});
  b.Box({2.0f, y, 0}, {0.25f, 0.9f, 3.8f});
  b.Box({-1.35f, y, 1.9f}, {1.5f, 0.9f, 0.25f});
  b.Box({1.35f, y, 1.9f}, {1.5f, 0.9f, 0.25f});
  // A pallet of bricks and a sack of cement beside the works.
  b.SetColor(kWood);
  b.Box({1.0f, 0.36f, 0.6f}, {1.0f, 0.12f, 0.8f});
  b.SetColor(kBrick);
  for (int layer = 0; layer < 3; ++layer) {
    for (int i = 0; i < 3; ++i) {
      b.Box({0.68f + 0.32f * static_cast<float>(i), 0.5f + 0.14f * static_cast<float>(layer), 0.6f},
            {0.28f, 0.13f, 0.7f});
    }
  }
  b.SetColor(Rgb(0xE8DCC0));
  b.BevelBox({-1.0f, 0.45f, -0.8f}, {0.6f, 0.3f, 0.4f}, 0.06f);
  return b.Build();
}

MeshData House2() {
  MeshBuilder b("House2");
  b.SetColor(kConcrete);
  b.Box({0, 0.15f, 0}, {5.0f, 0.3f, 5.0f});
  b.SetColor(kCream);
  b.Box({0, 1.4f, 0}, {4.2f, 2.2f, 3.8f});
  // Openings still without glass or door.
  b.SetColor(Rgb(0x5C4A3D));
  b.Panel({0, 1.0f, 1.91f}, {0.8f, 1.3f}, {0, 0, 1});
  for (float x : {-1.3f, 1.3f}) b.Panel({x, 1.6f, 1.91f}, {0.7f, 0.6f}, {0, 0, 1});
  for (float s : {-1.0f, 1.0f}) b.Panel({s * 2.11f, 1.6f, 0}, {0.7f, 0.6f}, {s, 0, 0});
  // The roof frame: a tie beam and a pair of rafters every metre, and the ridge beam.
  b.SetColor(kWood);
  const float eaves = 2.5f, ridge = 3.8f, halfZ = 2.05f;
  for (float x = -2.0f; x <= 2.01f; x += 1.0f) {
    b.Beam({x, eaves + 0.05f, -halfZ}, {x, eaves + 0.05f, halfZ}, {0.12f, 0.1f});
    for (float s : {-1.0f, 1.0f}) b.Beam({x, eaves, s * halfZ}, {x, ridge, 0}, {0.12f, 0.12f});
    b.Beam({x, eaves + 0.1f, 0}, {x, ridge, 0}, {0.1f, 0.1f});  // king post
  }
  b.SetColor(kWoodDark);
  b.Box({0, ridge, 0}, {4.3f, 0.14f, 0.14f});
  return b.Build();
}

MeshData House3() {
  MeshBuilder b("House3");
  b.SetColor(kConcrete);
  b.Box({0, 0.1f, 0}, {5.0f, 0.2f, 5.0f});
  b.SetColor(kCream);
  b.Box({0, 1.15f, 0}, {4.2f, 1.9f, 3.8f});
  GableRoof(b, 2.1f, 1.9f, 2.1f, 1.25f, 0.35f, kCream, kRoofRed);
  b.SetColor(kBrick);
  b.Box({1.2f, 2.95f, -0.8f}, {0.4f, 0.9f, 0.4f});  // chimney, rising out of the back slope
  b.SetColor(Rgb(0x8E3B2B));
  b.Box({1.2f, 3.42f, -0.8f}, {0.48f, 0.08f, 0.48f});
  Door(b, {0, 0.2f, 1.9f}, {0, 0, 1}, {0.8f, 1.3f}, kDoor);
  for (float x : {-1.3f, 1.3f}) Window(b, {x, 1.3f, 1.9f}, {0, 0, 1}, {0.7f, 0.6f});
  for (float s : {-1.0f, 1.0f}) Window(b, {s * 2.1f, 1.3f, 0}, {s, 0, 0}, {0.7f, 0.6f});
  Window(b, {0, 2.55f, 1.9f}, {0, 0, 1}, {0.5f, 0.4f});  // the attic, in the gable end
  b.SetColor(kConcrete);
  b.Box({0, 0.26f, 2.2f}, {1.2f, 0.12f, 0.5f});  // door step
  return b.Build();
}

MeshData Farm1() {
  MeshBuilder b("Farm1");
  b.SetColor(kSoil);
  b.Box({0, 0.04f, 0}, {5.0f, 0.08f, 5.0f});
  Field(b, 2.0f, -2.0f, 2.0f, 0.08f, 5);
  FenceAround(b, 2.4f, 2.4f, 0.8f, 1.0f, kFrame);
  return b.Build();
}

MeshData Farm2() {
  MeshBuilder b("Farm2");
  b.SetColor(Rgb(0x8BC34A));
  b.Box({0, 0.04f, 0}, {6.0f, 0.08f, 5.0f});
  // The barn at the back left: red walls, white trim, a blue-grey roof and a big cross-braced door.
  {
    auto placed = b.Placed();
    b.Translate({-0.8f, 0.08f, -1.0f});
    b.SetColor(Rgb(0xC9413A));
    b.Box({0, 0.9f, 0}, {3.0f, 1.8f, 2.4f});
    GableRoof(b, 1.5f, 1.2f, 1.8f, 1.0f, 0.25f, Rgb(0xC9413A), Rgb(0x4A6FA5));
    b.SetColor(kFrame);
    b.Panel({0, 0.7f, 1.21f}, {1.3f, 1.4f}, {0, 0, 1});
    b.SetColor(Rgb(0xA8322C));
    b.Panel({0, 0.7f, 1.22f}, {1.1f, 1.2f}, {0, 0, 1});
    b.SetColor(kFrame);
    const float tilt = std::atan2(1.2f, 1.1f) * kRad2Deg;
    for (float s : {-1.0f, 1.0f}) {
      auto brace = b.Placed();
      b.Translate({0, 0.7f, 1.24f});
      b.Rotate({0, 0, s * tilt});
      b.Box(Vec3(0.0f), {1.55f, 0.1f, 0.03f});
    }
    Window(b, {0, 2.25f, 1.2f}, {0, 0, 1}, {0.45f, 0.35f});
  }
  // The silo at the back right, with its dome and bands.
  b.SetColor(Rgb(0xD8D8D0));
  b.Cylinder({2.0f, 0.08f, -1.2f}, 0.6f, 2.8f, 12);
  b.SetColor(Rgb(0x9AA7B4));
  b.Sphere({2.0f, 2.88f, -1.2f}, {0.62f, 0.55f, 0.62f}, Shading::Flat, 12, 6);
  b.SetColor(Rgb(0xB0B0A8));
  for (float y : {0.9f, 1.9f}) b.Frustum({2.0f, y, -1.2f}, 0.62f, 0.62f, 0.08f, 12, Shading::Flat, false);
  // The field in front, with a hay bale.
  Field(b, 2.6f, 0.6f, 2.3f, 0.08f, 3);
  b.SetColor(Rgb(0xE9C46A));
  {
    auto placed = b.Placed();
    b.Translate({2.3f, 0.48f, 0.0f});
    b.Rotate({0, 0, 90});
    b.Cylinder({0, -0.35f, 0}, 0.4f, 0.7f, 10);
  }
  return b.Build();
}

MeshData Restaurant1() {
  MeshBuilder b("Restaurant1");
  b.SetColor(kConcrete);
  b.Box({0, 0.075f, 0}, {3.0f, 0.15f, 3.0f});
  const Color32 mint = Rgb(0xA8E6CF);
  b.SetColor(mint);
  b.Box({0, 1.15f, -0.2f}, {2.4f, 2.0f, 2.0f});
  // The serving hatch with its counter.
  b.SetColor(Rgb(0x5C4A3D));
  b.Panel({0, 1.35f, 0.81f}, {1.6f, 0.8f}, {0, 0, 1});
  b.SetColor(kWood);
  b.Box({0, 0.95f, 0.95f}, {1.8f, 0.08f, 0.3f});
  b.SetColor(Rgb(0x78C2A4));
  b.Box({0, 0.5f, 0.84f}, {2.4f, 0.7f, 0.06f});
  StripedAwning(b, 2.6f, 0.8f, 2.0f, 1.45f, 1.75f, 7, kRed, kFrame);
  // A flat roof and the sign board standing on it.
  b.SetColor(Rgb(0x5FB89A));
  b.Box({0, 2.22f, -0.2f}, {2.6f, 0.14f, 2.2f});
  b.SetColor(kWoodDark);
  for (float x : {-0.6f, 0.6f}) b.Box({x, 2.4f, -0.2f}, {0.08f, 0.3f, 0.08f});
  b.SetColor(kGold);
  b.BevelBox({0, 2.8f, -0.2f}, {1.7f, 0.55f, 0.12f}, 0.04f);
  b.SetColor(kRed);
  b.Panel({0, 2.8f, -0.135f}, {1.3f, 0.25f}, {0, 0, 1});
  return b.Build();
}

MeshData Restaurant2() {
  MeshBuilder b("Restaurant2");
  b.SetColor(kConcrete);
  b.Box({0, 0.1f, 0}, {5.0f, 0.2f, 5.0f});
  const Color32 peach = Rgb(0xFFC8A2);
  b.SetColor(peach);
  b.Box({0, 1.6f, -0.5f}, {4.4f, 2.8f, 3.4f});
  b.SetColor(Rgb(0xE07A5F));
  b.Box({0, 3.1f, -0.5f}, {4.6f, 0.2f, 3.6f});
  Door(b, {0, 0.2f, 1.2f}, {0, 0, 1}, {0.9f, 1.5f}, Rgb(0x3F7CAC));
  for (float x : {-1.45f, 1.45f}) Window(b, {x, 1.2f, 1.2f}, {0, 0, 1}, {1.1f, 0.9f});
  for (float s : {-1.0f, 1.0f}) Window(b, {s * 2.2f, 1.4f, -0.5f}, {s, 0, 0}, {1.0f, 0.8f});
  StripedAwning(b, 4.4f, 1.2f, 2.55f, 2.0f, 2.15f, 11, kRed, kFrame);
  // The sign board on two posts on the roof.
  b.SetColor(kWoodDark);
  for (float x : {-1.1f, 1.1f}) b.Box({x, 3.45f, 0.4f}, {0.1f, 0.5f, 0.1f});
  b.SetColor(kRed);
  b.BevelBox({0, 3.95f, 0.4f}, {3.0f, 0.8f, 0.14f}, 0.05f);
  b.SetColor(kGold);
  b.Panel({0, 3.95f, 0.48f}, {2.6f, 0.5f}, {0, 0, 1});
  // Two tables out front.
  for (float x : {-1.5f, 1.5f}) {
    b.SetColor(kWoodDark);
    b.Cylinder({x, 0.2f, 1.9f}, 0.05f, 0.5f, 6);
    b.SetColor(kFrame);
    b.Cylinder({x, 0.7f, 1.9f}, 0.35f, 0.05f, 10);
  }
  return b.Build();
}

MeshData Hospital1() {
  MeshBuilder b("Hospital1");
  b.SetColor(kConcrete);
  b.Box({0, 0.1f, 0}, {5.0f, 0.2f, 5.0f});
  b.SetColor(kWhite);
  b.Box({0, 1.8f, -0.3f}, {4.4f, 3.2f, 3.8f});
  b.SetColor(Rgb(0xCFE3EE));
  b.Box({0, 3.55f, -0.3f}, {4.6f, 0.3f, 4.0f});
  // A red cross on the front and on a sign standing on the roof.
  b.SetColor(kRed);
  b.Panel({0, 2.55f, 1.61f}, {0.32f, 1.0f}, {0, 0, 1});
  b.Panel({0, 2.55f, 1.62f}, {1.0f, 0.32f}, {0, 0, 1});
  b.SetColor(kWhite);
  b.Box({0, 3.85f, -0.3f}, {0.9f, 0.3f, 0.9f});
  b.SetColor(kRed);
  b.Box({0, 4.02f, -0.3f}, {0.7f, 0.04f, 0.22f});
  b.Box({0, 4.02f, -0.3f}, {0.22f, 0.04f, 0.7f});
  // The entrance: glass doors under a canopy on two posts.
  b.SetColor(kGlass);
  b.Panel({0, 0.85f, 1.62f}, {1.2f, 1.3f}, {0, 0, 1});
  b.SetColor(Rgb(0x9AA7B4));
  b.Panel({0, 0.85f, 1.63f}, {0.05f, 1.3f}, {0, 0, 1});
  b.SetColor(Rgb(0xCFE3EE));
  b.Box({0, 1.65f, 2.0f}, {1.8f, 0.12f, 0.9f});
  b.SetColor(kWhite);
  for (float x : {-0.8f, 0.8f}) b.Box({x, 0.9f, 2.35f}, {0.1f, 1.4f, 0.1f});
  for (float x : {-1.55f, 1.55f}) {
    Window(b, {x, 1.0f, 1.6f}, {0, 0, 1}, {0.7f, 0.6f});
    Window(b, {x, 2.4f, 1.6f}, {0, 0, 1}, {0.7f, 0.6f});
  }
  for (float s : {-1.0f, 1.0f}) {
    for (float y : {1.0f, 2.4f}) Window(b, {s * 2.2f, y, -0.3f}, {s, 0, 0}, {0.8f, 0.6f});
  }
  return b.Build();
}

// A stall of about 3 x 3 m: a counter with produce under a striped awning on four posts.
void Stall(MeshBuilder& b, Color32 stripeA, Color32 stripeB) {
  b.SetColor(kWoodDark);
  for (float x : {-1.3f, 1.3f}) {
    b.Box({x, 1.25f, 0.9f}, {0.12f, 2.5f, 0.12f});
    b.Box({x, 1.35f, -1.0f}, {0.12f, 2.7f, 0.12f});
  }
  b.SetColor(kWood);
  b.Box({0, 0.45f, 0.55f}, {2.6f, 0.9f, 0.8f});
  b.SetColor(Rgb(0xE0B07A));
  b.Box({0, 0.93f, 0.55f}, {2.7f, 0.06f, 0.9f});
  // Boxes of fruit and vegetables on the counter.
  const uint32_t produce[] = {0xE53935, 0xFF9800, 0x7CB342, 0xFFD447};
  for (int i = 0; i < 4; ++i) {
    const float x = -0.95f + 0.63f * static_cast<float>(i);
    b.SetColor(kWoodDark);
    b.Box({x, 1.02f, 0.55f}, {0.5f, 0.12f, 0.5f});
    b.SetColor(Rgb(produce[i]));
    for (float dx : {-0.12f, 0.12f}) {
      for (float dz : {-0.12f, 0.12f}) b.Sphere({x + dx, 1.14f, 0.55f + dz}, Vec3(0.1f), Shading::Flat, 6, 4);
    }
  }
  StripedAwning(b, 3.0f, -1.1f, 2.75f, 1.15f, 2.4f, 7, stripeA, stripeB);
}

MeshData MarketStall() {
  MeshBuilder b("MarketStall");
  b.SetColor(kConcrete);
  b.Box({0, 0.025f, 0}, {3.0f, 0.05f, 3.0f});
  {
    auto placed = b.Placed();
    b.Translate({0, 0.05f, 0});
    Stall(b, Rgb(0x3F9BD6), kFrame);
  }
  return b.Build();
}

MeshData Market() {
  MeshBuilder b("Market");
  b.SetColor(kConcrete);
  b.Box({0, 0.1f, 0}, {6.0f, 0.2f, 5.0f});
  // The hall: a back wall, columns at the front and sides, and a big green roof over them all.
  b.SetColor(kCream);
  b.Box({0, 1.5f, -2.2f}, {5.6f, 2.6f, 0.25f});
  for (float x : {-2.7f, -0.9f, 0.9f, 2.7f}) {
    for (float z : {-0.7f, 0.8f, 2.2f}) b.Box({x, 1.5f, z}, {0.25f, 2.6f, 0.25f});
  }
  b.SetColor(kWoodDark);
  for (float x : {-2.7f, 2.7f}) b.Box({x, 2.7f, 0}, {0.2f, 0.2f, 4.6f});
  for (float z : {-2.2f, 2.2f}) b.Box({0, 2.7f, z}, {5.6f, 0.2f, 0.2f});
  {
    auto turned = b.Placed();
    b.Rotate({0, 90, 0});  // the ridge runs front to back, so the gable end shows at the front
    GableRoof(b, 2.3f, 2.8f, 2.8f, 1.5f, 0.3f, kCream, Rgb(0x4CAF7A));
  }
  // The sign in the front gable.
  b.SetColor(kGold);
  b.BevelBox({0, 3.35f, 2.35f}, {2.0f, 0.5f, 0.1f}, 0.04f);
  b.SetColor(kRed);
  b.Panel({0, 3.35f, 2.41f}, {1.6f, 0.22f}, {0, 0, 1});
  // Two counters inside under striped awnings, against the back wall.
  for (float x : {-1.5f, 1.5f}) {
    auto placed = b.Placed();
    b.Translate({x, 0.2f, -1.4f});
    b.SetColor(kWood);
    b.Box({0, 0.45f, 0}, {2.0f, 0.9f, 0.7f});
    StripedAwning(b, 2.2f, -0.65f, 2.1f, 0.4f, 1.85f, 5, x < 0 ? Rgb(0xFF9800) : Rgb(0x3F9BD6), kFrame);
    const uint32_t produce[] = {0xE53935, 0x7CB342, 0xFFD447};
    for (int i = 0; i < 3; ++i) {
      b.SetColor(Rgb(produce[i]));
      b.Sphere({-0.6f + 0.6f * static_cast<float>(i), 1.0f, 0}, {0.22f, 0.12f, 0.22f}, Shading::Flat, 6, 4);
    }
  }
  return b.Build();
}

}  // namespace

void AddBuildingMeshes(std::vector<MeshData>& out) {
  out.push_back(House1());
  out.push_back(House2());
  out.push_back(House3());
  out.push_back(Farm1());
  out.push_back(Farm2());
  out.push_back(Restaurant1());
  out.push_back(Restaurant2());
  out.push_back(Hospital1());
  out.push_back(MarketStall());
  out.push_back(Market());
}

}  // namespace Visual::Art
