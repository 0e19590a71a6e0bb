#pragma once
/// Builds a MeshData from parts: boxes, cylinders, cones, spheres, roofs, discs and free polygons,
/// each placed by the builder's current transform and painted with its current vertex colour.
/// Composite models read as a few lines of parts:
///
///   MeshBuilder b("Tree");
///   b.SetColor(Rgb(0x8B5A3C));
///   b.Cylinder({0, 0, 0}, 0.15f, 1.2f);            // trunk, base on the ground
///   b.SetColor(Rgb(0x5DBB63));
///   b.Sphere({0, 1.6f, 0}, Vec3(1.1f), Shading::Flat);  // canopy
///   MeshData tree = b.Build();
///
/// Winding: every face is appended counter-clockwise as seen from its front, which is the rule of
/// MeshData.h (cross(c - a, b - a) points out). Parts keep that rule under any transform, mirrored
/// ones included. Flat parts get one normal per face (the low-poly look), smooth parts one per
/// vertex along the surface.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Math.h"
#include "engine/render/MeshData.h"

namespace engine {

/// How a curved part gets its normals: one per face, or one per vertex along the surface.
enum class Shading { Flat, Smooth };

/// An 8-bit colour from 0xRRGGBB; alpha 0 keeps the vertex colour under a material tint.
constexpr Color32 Rgb(uint32_t hex, uint8_t alpha = 0) {
  return {static_cast<uint8_t>(hex >> 16), static_cast<uint8_t>(hex >> 8), static_cast<uint8_t>(hex), alpha};
}

class MeshBuilder {
 public:
  explicit MeshBuilder(std::string name);

  /// The colour of the vertices appended from now on (white, alpha 0 at first).
  void SetColor(Color32 color) { _color = color; }
  Color32 CurrentColor() const { return _color; }
  /// Gives every vertex appended from now on this uv instead of the part's own (characters store
  /// their animated part and its pivot there). ClearFixedUv goes back to the parts' uvs.
  void SetFixedUv(Vec2 uv) {
    _fixedUv = uv;
    _hasFixedUv = true;
  }
  void ClearFixedUv() { _hasFixedUv = false; }

  /// Transform of the parts appended from now on. Translate, Rotate and Scale apply in the part's
  /// own frame, after what is already there (as a child under a parent).
  void Translate(const Vec3& offset);
  /// Euler angles in degrees, in the engine's order (see QuatFromEuler).
  void Rotate(const Vec3& eulerDegrees);
  void Rotate(const Quat& rotation);
  void Scale(const Vec3& factors);
  /// Saves the current transform; Pop restores the last saved one.
  void Push();
  void Pop();

  /// Push on construction, Pop on destruction: `{ auto placed = b.Placed(); b.Translate(...); ... }`.
  class Scope {
   public:
    explicit Scope(MeshBuilder& builder) : _builder(builder) { _builder.Push(); }
    ~Scope() { _builder.Pop(); }
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

   private:
    MeshBuilder& _builder;
  };
  [[nodiscard]] Scope Placed() { return Scope(*this); }

  // Low level: vertices in the part's frame, transformed and coloured as they are appended.
  /// Appends one vertex and returns its index.
  uint32_t AddVertex(const Vec3& position, const Vec3& normal, const Vec2& uv = Vec2(0.0f));
  /// A triangle of appended vertices, counter-clockwise from its front.
  void AddTriangle(uint32_t a, uint32_t b, uint32_t c);

  // Flat faces, counter-clockwise from the front; a face of no area is skipped.
  void Triangle(const Vec3& a, const Vec3& b, const Vec3& c);
  /// uv (0,0), (1,0), (1,1), (0,1) on a, b, c, d.
  void Quad(const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& d);
  /// A convex polygon, its corners in order around it; they are reversed when their winding faces
  /// away from `outward`, so parts of convex solids can list corners in either direction.
  void Polygon(std::span<const Vec3> corners, const Vec3& outward);

  // Parts. Round parts stand on the y axis; `segments` around it, `rings` from bottom to top.
  /// A box of `size` centred on `centre`, faceted.
  void Box(const Vec3& centre, const Vec3& size);
  /// A box from `from` to `to` with the cross-section `thickness` (width, height); its width
  /// stays horizontal unless the beam is vertical. For posts, rafters and slanted boards.
  void Beam(const Vec3& from, const Vec3& to, const Vec2& thickness);
  /// A flat rectangle facing along `normal`: width across, height up (along z when it faces up
  /// or down). For windows, signs and faces painted onto a larger part.
  void Panel(const Vec3& centre, const Vec2& size, const Vec3& normal);
  /// A box whose edges and corners are cut off by `bevel` (less than half the smallest side).
  void BevelBox(const Vec3& centre, const Vec3& size, float bevel);
  /// A cut cone from its base centre up `height`, with radii at the bottom and the top (0: a cone).
  void Frustum(const Vec3& baseCentre, float bottomRadius, float topRadius, float height, int segments = 12,
               Shading shading = Shading::Flat, bool caps = true);
  void Cylinder(const Vec3& baseCentre, float radius, float height, int segments = 12,
                Shading shading = Shading::Flat) {
    Frustum(baseCentre, radius, radius, height, segments, shading);
  }
  void Cone(const Vec3& baseCentre, float radius, float height, int segments = 12, Shading shading = Shading::Flat) {
    Frustum(baseCentre, radius, 0.0f, height, segments, shading);
  }
  /// An ellipsoid with half-axes `radii` around `centre`.
  void Sphere(const Vec3& centre, const Vec3& radii, Shading shading = Shading::Smooth, int segments = 12,
              int rings = 8);
  /// A vertical capsule: a cylinder with hemispherical ends, `height` from end to end.
  void Capsule(const Vec3& centre, float radius, float height, int segments = 12, int rings = 8);
  /// A gable roof prism on its base centre: size.x along the ridge, size.y up to the ridge,
  /// size.z across the two slopes.
  void Gable(const Vec3& baseCentre, const Vec3& size);
  /// A flat disc facing +y.
  void Disc(const Vec3& centre, float radius, int segments = 16);
  /// A flat ring facing +y between the two radii.
  void Ring(const Vec3& centre, float outerRadius, float innerRadius, int segments = 24);

  size_t VertexCount() const { return _mesh.vertices.size(); }
  /// The mesh with its name and bounds; the builder is empty afterwards.
  MeshData Build();

 private:
  void UpdateDerived();
  /// One latitude-longitude surface: a sphere, or a capsule when `stretch` > 0 moves the upper
  /// half up and the lower half down by that much.
  void LatLong(const Vec3& centre, const Vec3& radii, float stretch, Shading shading, int segments, int rings);

  MeshData _mesh;
  Color32 _color{255, 255, 255, 0};
  Vec2 _fixedUv{0.0f};
  bool _hasFixedUv = false;
  Mat4 _transform{1.0f};
  Mat3 _normalMatrix{1.0f};
  bool _mirrored = false;
  std::vector<Mat4> _saved;
};

}  // namespace engine
