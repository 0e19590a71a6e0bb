// The characters: chunky toy people standing on their feet at y = 0, facing +z, left at -x, skinned
// to the humanoid skeleton (Visual/Art/Humanoid.h) so that clips can move them.
//
// Each box is bound to one bone; knees and elbows are split into two boxes whose touching faces
// weigh half on each bone, so the limb bends without opening a gap; the torso's weights run from
// the hips through the spine to the chest with its height. Shirts and trousers have alpha 255 so
// that the trade's material colour tints them; skin, hats, shoes and eyes have alpha 0 and keep
// their own colour. The leader is the same body; its template scales it up.

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <numbers>
#include <string>
#include <vector>

#include "Visual/Art/ArtMeshes.h"
#include "Visual/Art/Humanoid.h"
#include "engine/animation/Skeleton.h"
#include "engine/render/MeshBuilder.h"

namespace Visual::Art {

using engine::BoneWeight;
using engine::Color32;
using engine::MeshBuilder;
using engine::MeshData;
using engine::MeshVertex;
using engine::NormalizeOrZero;
using engine::Rgb;
using engine::Shading;
using engine::Skeleton;
using engine::Vec3;
using engine::Vec4;

namespace {

using namespace humanoid;

constexpr float kHeadCentre = 0.86f;
// Vertices this close to a knee or an elbow weigh half on the bone above.
constexpr float kJointBlend = 0.012f;

constexpr Color32 kSkin = Rgb(0xF6C9A0);
constexpr Color32 kShoes = Rgb(0x4A3426);
constexpr Color32 kEyes = Rgb(0x2B2B35);
// Cloth is light so that the trade colour multiplies it; trousers a shade darker than the shirt.
constexpr Color32 kShirt = Rgb(0xFFFFFF, 255);
constexpr Color32 kTrousers = Rgb(0x8A94A6, 255);

// One ring of a smooth lofted part: its height, its half-widths along x and z, how far its normals
// tilt up from level (radians) and its colour. A ring of no width is a pole: one vertex.
struct Ring {
  float y, rx, rz, tilt;
  Color32 color;
};

// The ring through the corners of a box of half-widths (hx, hz), for a four-sided loft turned 45°.
Ring BoxRing(float y, float hx, float hz, Color32 color, float tilt = 0.0f) {
  return {y, hx * std::sqrt(2.0f), hz * std::sqrt(2.0f), tilt, color};
}

// The ring at `latitude` (radians) of an ellipsoid centred at height `y` with half-axes `radii`.
Ring OnEllipsoid(float y, const Vec3& radii, float latitude, Color32 color) {
  const float c = std::cos(latitude), s = std::sin(latitude);
  return {y + radii.y * s, radii.x * c, radii.z * c, std::atan2(s / radii.y, c / std::max(radii.x, radii.z)), color};
}

// A smooth surface through `rings` from the bottom up, `segments` around the vertical line through
// `centre` (its y ignored), the first vertex of a ring at `phase` radians from +x towards +z. Rings
// share their vertices with the rings above and below, so colours blend between rings: a colour
// change is a second ring at the same height (`breakAfter` the first), which starts a new surface.
void Loft(MeshBuilder& b, const Vec3& centre, int segments, float phase, std::initializer_list<Ring> rings,
          std::initializer_list<size_t> breakAfter = {}) {
  std::vector<uint32_t> firstOf;
  std::vector<bool> pole;
  for (const Ring& r : rings) {
    b.SetColor(r.color);
    firstOf.push_back(static_cast<uint32_t>(b.VertexCount()));
    pole.push_back(r.rx == 0.0f && r.rz == 0.0f);
    const int count = pole.back() ? 1 : segments;
    for (int i = 0; i < count; ++i) {
      const float t = phase + 2.0f * std::numbers::pi_v<float> * static_cast<float>(i) / static_cast<float>(segments);
      const Vec3 across = pole.back() ? Vec3(0.0f) : glm::normalize(Vec3(std::cos(t) / r.rx, 0, std::sin(t) / r.rz));
      const Vec3 normal = pole.back() ? Vec3(0, r.tilt < 0.0f ? -1.0f : 1.0f, 0)
                                      : glm::normalize(across * std::cos(r.tilt) + Vec3(0, std::sin(r.tilt), 0));
      b.AddVertex(Vec3(centre.x + std::cos(t) * r.rx, r.y, centre.z + std::sin(t) * r.rz), normal);
    }
  }
  const uint32_t n = static_cast<uint32_t>(segments);
  for (size_t r = 0; r + 1 < firstOf.size(); ++r) {
    if (std::find(breakAfter.begin(), breakAfter.end(), r) != breakAfter.end()) continue;
    for (uint32_t i = 0; i < n; ++i) {
      const uint32_t j = (i + 1) % n;
      const uint32_t p0 = firstOf[r] + (pole[r] ? 0 : i), p1 = firstOf[r] + (pole[r] ? 0 : j);
      const uint32_t p3 = firstOf[r + 1] + (pole[r + 1] ? 0 : i), p2 = firstOf[r + 1] + (pole[r + 1] ? 0 : j);
      if (!pole[r]) b.AddTriangle(p0, p1, p2);
      if (!pole[r + 1]) b.AddTriangle(p0, p2, p3);
    }
  }
}

// A flat regular polygon of `sides` corners on the vertical axis at height `y`, facing up: one vertex
// a corner, fewer than a disc's.
void FacingUp(MeshBuilder& b, float y, float radius, int sides) {
  std::vector<Vec3> corners;
  for (int i = 0; i < sides; ++i) {
    const float t = 2.0f * std::numbers::pi_v<float> * static_cast<float>(i) / static_cast<float>(sides);
    corners.emplace_back(radius * std::cos(t), y, radius * std::sin(t));
  }
  b.Polygon(corners, {0, 1, 0});
}

// Marks the bone of the torso's vertices, which are weighted by height instead of bound to one bone.
constexpr int kTorsoByHeight = -1;

class Figure {
 public:
  explicit Figure(const char* name) : b(name), _skeleton(HumanoidSkeleton()) {}

  /// Parts appended from now on move with `bone` (a skeleton bone name, or the torso blend).
  void Bind(const char* bone) { Bind(_skeleton->IndexOf(bone)); }
  void Bind(int bone) {
    Flush();
    _bone = bone;
    _lower = -1;
  }
  /// Parts appended from now on move with `upper` above the joint where `lower` hangs from it
  /// (a knee or an elbow) and with `lower` below it: a limb drawn without a vertex at its joint.
  void BindLimb(const char* upper, const char* lower) {
    Bind(upper);
    _lower = _skeleton->IndexOf(lower);
  }

  void Body() {
    for (const char* side : {"Left", "Right"}) {
      const float x = (side[0] == 'L' ? -1.0f : 1.0f) * kHipOffset;
      Bind((std::string(side) + "LowerLeg").c_str());
      b.SetColor(kShoes);
      b.Box({x, 0.035f, 0.025f}, {0.12f, 0.07f, 0.19f});
      b.SetColor(kTrousers);
      b.Box({x, (0.07f + kKneeHeight) / 2, 0}, {0.12f, kKneeHeight - 0.07f, 0.13f});
      Bind((std::string(side) + "UpperLeg").c_str());
      b.Box({x, (kKneeHeight + kHipHeight) / 2, 0}, {0.125f, kHipHeight - kKneeHeight, 0.135f});
    }
    for (const char* side : {"Left", "Right"}) {
      const float x = (side[0] == 'L' ? -1.0f : 1.0f) * kShoulderOffset;
      Bind((std::string(side) + "UpperArm").c_str());
      b.SetColor(kShirt);
      b.Box({x, (kElbowHeight + 0.655f) / 2, 0}, {0.1f, 0.655f - kElbowHeight, 0.11f});
      Bind((std::string(side) + "LowerArm").c_str());
      b.Box({x, (0.40f + kElbowHeight) / 2, 0}, {0.095f, kElbowHeight - 0.40f, 0.105f});
      b.SetColor(kSkin);
      b.Box({x, 0.36f, 0}, {0.09f, 0.08f, 0.09f});
    }
    Bind(kTorsoByHeight);
    b.SetColor(kShirt);
    b.BevelBox({0, 0.5f, 0}, {0.36f, 0.34f, 0.24f}, 0.05f);
    Bind("Head");
    b.SetColor(kSkin);
    b.Sphere({0, kHeadCentre, 0}, {0.21f, 0.2f, 0.2f}, Shading::Smooth, 12, 6);
    b.SetColor(kEyes);
    for (float side : {-1.0f, 1.0f}) b.Panel({side * 0.075f, 0.885f, 0.201f}, {0.045f, 0.06f}, {0, 0, 1});
    b.Panel({0, 0.81f, 0.197f}, {0.07f, 0.018f}, {0, 0, 1});
    // What follows (the hat) sits on the head.
  }

  /// The same body for the distance, where a worker stands some twenty pixels tall: each limb one
  /// smooth four-sided column bent only at its ends, a plain box for the torso, a head of three
  /// rings open at the top up to `hatLine` (its hat covers the rest), and no faces that the camera,
  /// always above, never sees (soles, the legs' inner sides, the torso's underside).
  void LowBody(float hatLine) {
    constexpr float kQuarter = std::numbers::pi_v<float> / 4;
    for (float side : {-1.0f, 1.0f}) {
      const float x = side * kHipOffset;
      BindLimb((std::string(side < 0 ? "Left" : "Right") + "UpperLeg").c_str(),
               (std::string(side < 0 ? "Left" : "Right") + "LowerLeg").c_str());
      // Shoe (closed on top, where its toe shows) and trouser leg.
      Loft(b, {x, 0, 0.025f}, 4, kQuarter,
           {BoxRing(0.0f, 0.06f, 0.095f, kShoes), BoxRing(0.07f, 0.06f, 0.095f, kShoes), {0.075f, 0, 0, 1, kShoes}});
      Loft(b, {x, 0, 0}, 4, kQuarter,
           {BoxRing(0.07f, 0.06f, 0.065f, kTrousers), BoxRing(kHipHeight, 0.0625f, 0.0675f, kTrousers)});
      BindLimb((std::string(side < 0 ? "Left" : "Right") + "UpperArm").c_str(),
               (std::string(side < 0 ? "Left" : "Right") + "LowerArm").c_str());
      const float ax = side * kShoulderOffset;
      // Hand, and the sleeve closed over the shoulder.
      Loft(b, {ax, 0, 0}, 4, kQuarter, {BoxRing(0.32f, 0.045f, 0.045f, kSkin), BoxRing(0.40f, 0.045f, 0.045f, kSkin)});
      Loft(b, {ax, 0, 0}, 4, kQuarter,
           {BoxRing(0.40f, 0.0475f, 0.0525f, kShirt), BoxRing(0.655f, 0.05f, 0.055f, kShirt), {0.67f, 0, 0, 1, kShirt}});
    }
    Bind(kTorsoByHeight);
    b.SetColor(kShirt);
    // The torso's box without its underside, which the legs hide.
    const float hx = 0.18f, hz = 0.12f, y0 = 0.33f, y1 = 0.67f;
    for (const Vec3& out : {Vec3(1, 0, 0), Vec3(-1, 0, 0), Vec3(0, 0, 1), Vec3(0, 0, -1)}) {
      const Vec3 across(out.z, 0, -out.x);  // along the face, horizontally
      const Vec3 middle(out.x * hx, 0, out.z * hz);
      const float half = out.x != 0.0f ? hz : hx;
      const Vec3 corners[] = {middle - across * half + Vec3(0, y0, 0), middle + across * half + Vec3(0, y0, 0),
                              middle + across * half + Vec3(0, y1, 0), middle - across * half + Vec3(0, y1, 0)};
      b.Polygon(corners, out);
    }
    const Vec3 lid[] = {{-hx, y1, -hz}, {hx, y1, -hz}, {hx, y1, hz}, {-hx, y1, hz}};
    b.Polygon(lid, {0, 1, 0});
    Bind("Head");
    // Rings on the head's ellipsoid at these latitudes; the lowest sits inside the torso.
    const Vec3 head(0.21f, 0.2f, 0.2f);
    const float top = std::asin(std::clamp((hatLine - kHeadCentre) / head.y, -1.0f, 1.0f));
    Loft(b, {0, 0, 0}, 8, 0.0f,
         {OnEllipsoid(kHeadCentre, head, -0.9f, kSkin), OnEllipsoid(kHeadCentre, head, 0.0f, kSkin),
          OnEllipsoid(kHeadCentre, head, top, kSkin)});
    b.SetColor(kEyes);
    for (float side : {-1.0f, 1.0f}) b.Panel({side * 0.075f, 0.885f, 0.201f}, {0.045f, 0.06f}, {0, 0, 1});
  }

  MeshData Build() {
    Flush();
    MeshData mesh = b.Build();
    mesh.skeleton = _skeleton;
    mesh.bindPoses = _skeleton->BindPoses();
    mesh.boneWeights.resize(mesh.vertices.size());
    mesh.tangents.resize(mesh.vertices.size());
    for (size_t v = 0; v < mesh.vertices.size(); ++v) {
      const MeshVertex& vertex = mesh.vertices[v];
      mesh.boneWeights[v] = WeightsOf(vertex.position, _boneOf[v], _lowerOf[v]);
      // Any direction across the normal serves: the characters carry no normal maps.
      const Vec3 n = vertex.normal;
      const Vec3 across = std::fabs(n.y) < 0.9f ? Vec3(0, 1, 0) : Vec3(1, 0, 0);
      mesh.tangents[v] = Vec4(NormalizeOrZero(glm::cross(across, n)), 1.0f);
    }
    return mesh;
  }

  MeshBuilder b;

 private:
  void Flush() {
    _boneOf.resize(b.VertexCount(), _bone);
    _lowerOf.resize(b.VertexCount(), _lower);
  }

  BoneWeight WeightsOf(const Vec3& p, int bone, int limbBelow) const {
    BoneWeight w;
    if (limbBelow >= 0) {
      w.bones[0] = static_cast<uint8_t>(p.y < Vec3(_skeleton->ModelMatrix(limbBelow)[3]).y ? limbBelow : bone);
      return w;
    }
    if (bone == kTorsoByHeight) {
      // Hips below the spine joint, the chest above the chest joint, the spine between, blended linearly.
      const int hips = _skeleton->IndexOf("Hips"), spine = _skeleton->IndexOf("Spine"),
                chest = _skeleton->IndexOf("Chest");
      if (p.y <= kSpineHeight) {
        const float t = std::clamp((p.y - kHipHeight) / (kSpineHeight - kHipHeight), 0.0f, 1.0f);
        return Pair(hips, spine, t);
      }
      const float t = std::clamp((p.y - kSpineHeight) / (kChestHeight + 0.06f - kSpineHeight), 0.0f, 1.0f);
      return Pair(spine, chest, t);
    }
    // A vertex on a knee or an elbow (the origin of a lower limb bone) weighs half on each bone
    // that meets there, whether it belongs to the box above or the one below.
    const int lower = IsLowerLimb(bone) ? bone : LowerLimbUnder(bone);
    if (lower >= 0 && std::fabs(p.y - Vec3(_skeleton->ModelMatrix(lower)[3]).y) < kJointBlend) {
      return Pair(_skeleton->Bones()[lower].parent, lower, 0.5f);
    }
    w.bones[0] = static_cast<uint8_t>(bone);
    return w;
  }

  bool IsLowerLimb(int bone) const { return _skeleton->Bones()[bone].name.find("Lower") != std::string::npos; }
  /// The lower limb bone hanging from `bone`, or -1.
  int LowerLimbUnder(int bone) const {
    for (size_t c = 0; c < _skeleton->Size(); ++c) {
      if (_skeleton->Bones()[c].parent == bone && IsLowerLimb(static_cast<int>(c))) return static_cast<int>(c);
    }
    return -1;
  }

  static BoneWeight Pair(int a, int b, float towardsB) {
    BoneWeight w;
    w.bones = {static_cast<uint8_t>(a), static_cast<uint8_t>(b), 0, 0};
    w.weights = {1.0f - towardsB, towardsB, 0.0f, 0.0f};
    return w;
  }

  std::shared_ptr<const Skeleton> _skeleton;
  int _bone = 0;
  int _lower = -1;
  std::vector<int> _boneOf;
  std::vector<int> _lowerOf;
};

MeshData Builder() {
  Figure f("Worker_Builder");
  f.Body();
  f.b.SetColor(Rgb(0xFFC928));  // hard hat
  f.b.Sphere({0, 0.93f, 0}, {0.225f, 0.15f, 0.225f}, Shading::Smooth, 10, 4);
  f.b.Cylinder({0, 0.915f, 0.02f}, 0.25f, 0.03f, 10);
  f.b.Box({0, 1.07f, 0}, {0.05f, 0.04f, 0.3f});
  return f.Build();
}

MeshData Cook() {
  Figure f("Worker_Cook");
  f.Body();
  f.b.SetColor(Rgb(0xFAFAFA));  // tall chef's hat: a band and a puffed top
  f.b.Cylinder({0, 0.97f, 0}, 0.17f, 0.2f, 10, Shading::Smooth);
  f.b.Sphere({0, 1.24f, 0}, {0.21f, 0.13f, 0.21f}, Shading::Smooth, 10, 6);
  return f.Build();
}

MeshData Medic() {
  Figure f("Worker_Medic");
  f.Body();
  f.b.SetColor(Rgb(0xFAFAFA));  // white cap with a red cross badge
  f.b.Sphere({0, 0.95f, 0}, {0.215f, 0.12f, 0.215f}, Shading::Smooth, 10, 6);
  f.b.Box({0, 1.0f, 0.19f}, {0.13f, 0.11f, 0.04f});
  f.b.SetColor(Rgb(0xE53935));
  f.b.Panel({0, 1.0f, 0.211f}, {0.03f, 0.085f}, {0, 0, 1});
  f.b.Panel({0, 1.0f, 0.212f}, {0.085f, 0.03f}, {0, 0, 1});
  return f.Build();
}

MeshData Farmer() {
  Figure f("Worker_Farmer");
  f.Body();
  f.b.SetColor(Rgb(0xE9C46A));  // straw hat: a wide brim, a crown and a band
  f.b.Cylinder({0, 0.95f, 0}, 0.34f, 0.03f, 10);
  f.b.Frustum({0, 0.98f, 0}, 0.18f, 0.15f, 0.14f, 8);
  f.b.SetColor(Rgb(0x8C5A2B));
  f.b.Frustum({0, 0.98f, 0}, 0.185f, 0.178f, 0.045f, 8, Shading::Flat, false);
  return f.Build();
}

// The workers for the distance (Figure::LowBody): the same colours and hats, each hat one smooth
// dome or column. Under 150 vertices each.

MeshData BuilderLow() {
  Figure f("Worker_Builder_Low");
  f.LowBody(0.95f);
  constexpr Color32 kHat = Rgb(0xFFC928);
  const Vec3 dome(0.225f, 0.15f, 0.225f);
  // The dome stands on its brim, whose edge shows as a darker line.
  Loft(f.b, {0, 0, 0}, 8, 0.0f,
       {{0.915f, 0.25f, 0.25f, 0.0f, kHat}, {0.945f, 0.235f, 0.235f, 1.3f, kHat}, OnEllipsoid(0.93f, dome, 0.75f, kHat),
        {1.09f, 0, 0, 1, kHat}});
  return f.Build();
}

MeshData CookLow() {
  Figure f("Worker_Cook_Low");
  f.LowBody(0.98f);
  constexpr Color32 kHat = Rgb(0xFAFAFA);
  // The band, and the puffed top over it.
  Loft(f.b, {0, 0, 0}, 8, 0.0f,
       {{0.97f, 0.17f, 0.17f, 0, kHat}, {1.14f, 0.17f, 0.17f, 0, kHat}, {1.24f, 0.21f, 0.21f, 0.35f, kHat},
        {1.37f, 0, 0, 1, kHat}});
  return f.Build();
}

MeshData MedicLow() {
  Figure f("Worker_Medic_Low");
  f.LowBody(0.97f);
  constexpr Color32 kCap = Rgb(0xFAFAFA);
  const Vec3 cap(0.215f, 0.12f, 0.215f);
  Loft(f.b, {0, 0, 0}, 8, 0.0f,
       {OnEllipsoid(0.95f, cap, 0.0f, kCap), OnEllipsoid(0.95f, cap, 0.9f, kCap), {1.07f, 0, 0, 1, kCap}});
  f.b.SetColor(Rgb(0xE53935));  // the red cross, a dot at this distance
  f.b.Panel({0, 1.0f, 0.216f}, {0.065f, 0.065f}, {0, 0, 1});
  return f.Build();
}

MeshData FarmerLow() {
  Figure f("Worker_Farmer_Low");
  f.LowBody(0.97f);
  constexpr Color32 kStraw = Rgb(0xE9C46A);
  f.b.SetColor(kStraw);
  FacingUp(f.b, 0.98f, 0.34f, 8);  // the brim
  // The crown: six sides, darker towards the foot where its band is, and a flat top.
  Loft(f.b, {0, 0, 0}, 6, 0.0f,
       {{0.98f, 0.18f, 0.18f, 0.2f, Rgb(0x8C5A2B)}, {1.12f, 0.15f, 0.15f, 0.2f, kStraw}});
  f.b.SetColor(kStraw);
  FacingUp(f.b, 1.12f, 0.15f, 6);
  return f.Build();
}

// The leader, with a blue cap turned forward and a bright scarf.
MeshData Leader() {
  Figure f("Leader");
  f.Body();
  f.b.SetColor(Rgb(0x2D6CDF));
  f.b.Sphere({0, 0.95f, 0}, {0.215f, 0.12f, 0.215f}, Shading::Smooth, 10, 6);
  f.b.Box({0, 0.955f, 0.22f}, {0.24f, 0.025f, 0.16f});  // visor
  f.b.Box({0, 1.07f, 0}, Vec3(0.035f));
  f.Bind("Chest");  // the scarf
  f.b.SetColor(Rgb(0xFF6B35));
  f.b.Cylinder({0, 0.635f, 0}, 0.165f, 0.075f, 10, Shading::Smooth);
  f.b.Box({0.08f, 0.56f, 0.135f}, {0.07f, 0.16f, 0.03f});
  return f.Build();
}

}  // namespace

void AddCharacterMeshes(std::vector<MeshData>& out) {
  out.push_back(Builder());
  out.push_back(Cook());
  out.push_back(Medic());
  out.push_back(Farmer());
  out.push_back(Leader());
  out.push_back(BuilderLow());
  out.push_back(CookLow());
  out.push_back(MedicLow());
  out.push_back(FarmerLow());
}

}  // namespace Visual::Art
