// The characters: chunky toy people standing on their feet at y = 0, facing +z, left at -x.
//
// Every vertex carries its animated part in uv.x (0 torso, head and hat; 1 left leg; 2 right leg;
// 3 left arm; 4 right arm) and the part's pivot height in uv.y (the hips for legs, the shoulders
// for arms, 0 for the torso): the shader swings a limb about the x axis through (0, pivot, 0).
// Shirts and trousers have alpha 255 so that the trade's material colour tints them; skin, hats,
// shoes and eyes have alpha 0 and keep their own colour.

#include "engine/render/MeshBuilder.h"
#include "engine/render/meshes/MeshModels.h"

namespace engine {

namespace {

enum BodyPart { kTorso = 0, kLeftLeg = 1, kRightLeg = 2, kLeftArm = 3, kRightArm = 4 };

// Heights of a worker, who is about 1.1 m tall with the hat; the leader is the same body scaled.
constexpr float kHip = 0.34f;
constexpr float kShoulder = 0.62f;
constexpr float kHeadCentre = 0.86f;

constexpr Color32 kSkin = Rgb(0xF6C9A0);
constexpr Color32 kShoes = Rgb(0x4A3426);
constexpr Color32 kEyes = Rgb(0x2B2B35);
// Cloth is light so that the trade colour multiplies it; trousers a shade darker than the shirt.
constexpr Color32 kShirt = Rgb(0xFFFFFF, 255);
constexpr Color32 kTrousers = Rgb(0x8A94A6, 255);

class Figure {
 public:
  Figure(const char* name, float scale) : b(name), _scale(scale) { b.Scale(Vec3(scale)); }

  /// Parts appended from now on belong to `part`.
  void Part(BodyPart part) {
    const float pivot = part == kTorso ? 0.0f : (part <= kRightLeg ? kHip : kShoulder);
    b.SetFixedUv({static_cast<float>(part), pivot * _scale});
  }

  void Body() {
    for (float side : {-1.0f, 1.0f}) {
      Part(side < 0 ? kLeftLeg : kRightLeg);
      b.SetColor(kShoes);
      b.Box({side * 0.09f, 0.035f, 0.025f}, {0.12f, 0.07f, 0.19f});
      b.SetColor(kTrousers);
      b.Box({side * 0.09f, 0.205f, 0}, {0.12f, 0.27f, 0.13f});
    }
    for (float side : {-1.0f, 1.0f}) {
      Part(side < 0 ? kLeftArm : kRightArm);
      b.SetColor(kShirt);
      b.Box({side * 0.235f, 0.525f, 0}, {0.1f, 0.26f, 0.11f});
      b.SetColor(kSkin);
      b.Box({side * 0.235f, 0.36f, 0}, {0.09f, 0.08f, 0.09f});
    }
    Part(kTorso);
    b.SetColor(kShirt);
    b.BevelBox({0, 0.5f, 0}, {0.36f, 0.34f, 0.24f}, 0.05f);
    b.SetColor(kSkin);
    b.Sphere({0, kHeadCentre, 0}, {0.21f, 0.2f, 0.2f}, Shading::Smooth, 12, 6);
    b.SetColor(kEyes);
    for (float side : {-1.0f, 1.0f}) b.Panel({side * 0.075f, 0.885f, 0.201f}, {0.045f, 0.06f}, {0, 0, 1});
    b.Panel({0, 0.81f, 0.197f}, {0.07f, 0.018f}, {0, 0, 1});
  }

  MeshData Build() { return b.Build(); }

  MeshBuilder b;

 private:
  float _scale;
};

MeshData Builder() {
  Figure f("Worker_Builder", 1.0f);
  f.Body();
  f.b.SetColor(Rgb(0xFFC928));  // hard hat
  f.b.Sphere({0, 0.93f, 0}, {0.225f, 0.15f, 0.225f}, Shading::Smooth, 10, 4);
  f.b.Cylinder({0, 0.915f, 0.02f}, 0.25f, 0.03f, 10);
  f.b.Box({0, 1.07f, 0}, {0.05f, 0.04f, 0.3f});
  return f.Build();
}

MeshData Cook() {
  Figure f("Worker_Cook", 1.0f);
  f.Body();
  f.b.SetColor(Rgb(0xFAFAFA));  // tall chef's hat: a band and a puffed top
  f.b.Cylinder({0, 0.97f, 0}, 0.17f, 0.2f, 10, Shading::Smooth);
  f.b.Sphere({0, 1.24f, 0}, {0.21f, 0.13f, 0.21f}, Shading::Smooth, 10, 6);
  return f.Build();
}

MeshData Medic() {
  Figure f("Worker_Medic", 1.0f);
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
  Figure f("Worker_Farmer", 1.0f);
  f.Body();
  f.b.SetColor(Rgb(0xE9C46A));  // straw hat: a wide brim, a crown and a band
  f.b.Cylinder({0, 0.95f, 0}, 0.34f, 0.03f, 10);
  f.b.Frustum({0, 0.98f, 0}, 0.18f, 0.15f, 0.14f, 8);
  f.b.SetColor(Rgb(0x8C5A2B));
  f.b.Frustum({0, 0.98f, 0}, 0.185f, 0.178f, 0.045f, 8, Shading::Flat, false);
  return f.Build();
}

// The leader: taller, with a blue cap turned forward and a bright scarf.
MeshData Leader() {
  Figure f("Leader", 1.25f);
  f.Body();
  f.b.SetColor(Rgb(0x2D6CDF));
  f.b.Sphere({0, 0.95f, 0}, {0.215f, 0.12f, 0.215f}, Shading::Smooth, 10, 6);
  f.b.Box({0, 0.955f, 0.22f}, {0.24f, 0.025f, 0.16f});  // visor
  f.b.Box({0, 1.07f, 0}, Vec3(0.035f));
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
}

}  // namespace engine
