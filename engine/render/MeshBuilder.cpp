/*
 * Turns simple shapes into vertices and indices of one growing mesh. Parts work out their corners
 * in their own frame; AddVertex applies the current transform, colour and uv, and AddTriangle
 * corrects the winding under a mirroring transform. Faceted parts go through Triangle, Quad or
 * Polygon, which give a face its own corners and one normal, while smooth surfaces, discs and
 * rings append rows of vertices that neighbouring triangles share. Changes to the transform must
 * be followed by UpdateDerived, since normals and winding depend on what it computes. Build hands
 * the mesh over and needs each Push to have had its Pop.
 */
#include "engine/render/MeshBuilder.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Assert.h"

// Round parts go around the y axis with angle t at (cos t, sin t) in (x, z). Seen from outside,
// growing t runs to the right, so a side quad (t0 bottom, t1 bottom, t1 top, t0 top) is
// counter-clockwise from its front. Latitude rows go from the bottom up the same way.

namespace engine {

namespace {

// Compared with the squared length of a cross product, which is twice the area of a triangle, so
// the limit is a cross product of length 1e-6. It is tested on corners in the part's frame, before
// the transform scales them.
constexpr float kMinArea2 = 1e-12f;

Vec3 Around(float angle, float radius, float y) { return {std::cos(angle) * radius, y, std::sin(angle) * radius}; }

float AngleOf(int i, int segments) { return 2.0f * kPi * static_cast<float>(i) / static_cast<float>(segments); }

}  // namespace

MeshBuilder::MeshBuilder(std::string name) { _mesh.name = std::move(name); }

// The inverse transpose keeps normals perpendicular to their surface under uneven scaling, where
// the plain matrix would tilt them. A negative determinant means the transform mirrors, for
// example a scale of (-1, 1, 1); mirroring two axes gives a positive one and leaves the winding
// alone.
void MeshBuilder::UpdateDerived() {
  Mat3 linear(_transform);
  _normalMatrix = glm::transpose(glm::inverse(linear));
  _mirrored = glm::determinant(linear) < 0.0f;
}

void MeshBuilder::Translate(const Vec3& offset) {
  _transform = glm::translate(_transform, offset);
  UpdateDerived();
}

void MeshBuilder::Rotate(const Vec3& eulerDegrees) {
  // Multiplying on the right makes the rotation act on the part before the transforms already
  // there, so Translate followed by Rotate turns a part in place at its new position.
  _transform = _transform * glm::mat4_cast(QuatFromEuler(eulerDegrees));
  UpdateDerived();
}

void MeshBuilder::Rotate(const Quat& rotation) {
  _transform = _transform * glm::mat4_cast(rotation);
  UpdateDerived();
}

void MeshBuilder::Scale(const Vec3& factors) {
  ENGINE_ASSERT(factors.x != 0.0f && factors.y != 0.0f && factors.z != 0.0f,
                "MeshBuilder::Scale: a zero factor flattens the part and leaves its normals undefined");
  _transform = glm::scale(_transform, factors);
  UpdateDerived();
}

// Only the transform is saved; the colour and the fixed uv carry on through Push and Pop.
void MeshBuilder::Push() { _saved.push_back(_transform); }

void MeshBuilder::Pop() {
  ENGINE_ASSERT(!_saved.empty(), "MeshBuilder::Pop without a matching Push");
  _transform = _saved.back();
  _saved.pop_back();
  // The normal matrix and the mirror flag are not on the stack, so they are worked out again from
  // the restored transform.
  UpdateDerived();
}

// The normal need not have unit length, but it must not be zero, because it is normalised after
// the normal matrix. The returned index counts from the start of the whole mesh, including the
// parts appended earlier.
uint32_t MeshBuilder::AddVertex(const Vec3& position, const Vec3& normal, const Vec2& uv) {
  MeshVertex v;
  v.position = Vec3(_transform * Vec4(position, 1.0f));
  v.normal = glm::normalize(_normalMatrix * normal);
  v.uv = _hasFixedUv ? _fixedUv : uv;
  v.color = _color;
  _mesh.vertices.push_back(v);
  return static_cast<uint32_t>(_mesh.vertices.size() - 1);
}

void MeshBuilder::AddTriangle(uint32_t a, uint32_t b, uint32_t c) {
  // A mirroring transform turns counter-clockwise into clockwise; swapping two corners turns it back.
  if (_mirrored) std::swap(b, c);
  _mesh.indices.insert(_mesh.indices.end(), {a, b, c});
}

void MeshBuilder::Triangle(const Vec3& a, const Vec3& b, const Vec3& c) {
  // This order of the cross product is what makes the normal point to the front. With a (0,0,0), b
  // (1,0,0) and c (1,1,0) it gives (0,0,-1), so the face looks towards -z.
  Vec3 n = glm::cross(c - a, b - a);
  if (glm::dot(n, n) < kMinArea2) return;
  n = glm::normalize(n);
  uint32_t ia = AddVertex(a, n, {0, 0});
  uint32_t ib = AddVertex(b, n, {1, 0});
  uint32_t ic = AddVertex(c, n, {1, 1});
  AddTriangle(ia, ib, ic);
}

void MeshBuilder::Quad(const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& d) {
  // The normal of the whole quad, so a slightly bent one stays one flat-looking face.
  Vec3 n = glm::cross(c - a, b - a) + glm::cross(d - a, c - a);
  if (glm::dot(n, n) < kMinArea2) return;
  n = glm::normalize(n);
  uint32_t ia = AddVertex(a, n, {0, 0});
  uint32_t ib = AddVertex(b, n, {1, 0});
  uint32_t ic = AddVertex(c, n, {1, 1});
  uint32_t id = AddVertex(d, n, {0, 1});
  // The quad is split along the diagonal from a to c, the same split the normal was summed over.
  AddTriangle(ia, ib, ic);
  AddTriangle(ia, ic, id);
}

// The normal is the sum over a fan of triangles from the first corner, so its direction tells
// which way the corners wind. Only the sign of its dot product with `outward` matters, so
// `outward` may be rough and of any length other than zero. The fan covers the shape properly only
// when it is convex.
void MeshBuilder::Polygon(std::span<const Vec3> corners, const Vec3& outward) {
  ENGINE_ASSERT(corners.size() >= 3, "MeshBuilder::Polygon needs at least three corners");
  Vec3 n(0.0f);
  for (size_t i = 1; i + 1 < corners.size(); ++i) n += glm::cross(corners[i + 1] - corners[0], corners[i] - corners[0]);
  if (glm::dot(n, n) < kMinArea2) return;
  const bool reversed = glm::dot(n, outward) < 0.0f;
  if (reversed) n = -n;
  n = glm::normalize(n);
  // Taken before the corners go in, so that the fan's indices start at this polygon and not at the
  // start of the mesh.
  const uint32_t first = static_cast<uint32_t>(_mesh.vertices.size());
  for (size_t i = 0; i < corners.size(); ++i) {
    AddVertex(corners[reversed ? corners.size() - 1 - i : i], n);
  }
  // Four corners give the triangles (0, 1, 2) and (0, 2, 3), counted from `first`.
  for (uint32_t i = 1; i + 1 < corners.size(); ++i) AddTriangle(first, first + i, first + i + 1);
}

void MeshBuilder::Box(const Vec3& centre, const Vec3& size) {
  const Vec3 h = size * 0.5f;
  // Each face from its outward normal n and its right-hand axis u; its up axis is cross(u, n).
  const std::array<std::pair<Vec3, Vec3>, 6> faces = {{{{1, 0, 0}, {0, 0, 1}},
                                                       {{-1, 0, 0}, {0, 0, -1}},
                                                       {{0, 1, 0}, {1, 0, 0}},
                                                       {{0, -1, 0}, {1, 0, 0}},
                                                       {{0, 0, 1}, {-1, 0, 0}},
                                                       {{0, 0, -1}, {1, 0, 0}}}};
  for (const auto& [n, u] : faces) {
    const Vec3 v = glm::cross(u, n);
    // n is a signed unit axis, so n * h keeps just the half-size along that axis: size (2, 4, 6)
    // and n (0, -1, 0) give (0, -2, 0). The same product sizes u and v.
    const Vec3 c = centre + n * h;
    const Vec3 du = u * h;
    const Vec3 dv = v * h;
    Quad(c - du - dv, c + du - dv, c + du + dv, c - du + dv);
  }
}

void MeshBuilder::Beam(const Vec3& from, const Vec3& to, const Vec2& thickness) {
  const Vec3 along = to - from;
  const float length = glm::length(along);
  ENGINE_ASSERT(length > 0.0f, "MeshBuilder::Beam needs two different ends");
  // An up direction nearly parallel to the beam leaves its sideways axis undefined, so beams
  // within about 8 degrees of vertical take z as up instead.
  const Vec3 up = std::abs(along.y) > 0.99f * length ? Vec3(0, 0, 1) : Vec3(0, 1, 0);
  // Must stay a named variable: it holds the Push until the function ends and then restores the
  // caller's transform. The box is built around the origin with its length on z, then rotated,
  // then moved to the midpoint, because the last transform added acts first.
  auto placed = Placed();
  Translate((from + to) * 0.5f);
  Rotate(LookRotation(along, up));
  Box(Vec3(0.0f), Vec3(thickness.x, thickness.y, length));
}

void MeshBuilder::Panel(const Vec3& centre, const Vec2& size, const Vec3& normal) {
  const Vec3 n = glm::normalize(normal);
  const Vec3 across = glm::cross(n, Vec3(0, 1, 0));
  // Seen from its front, u runs to the right and v up: (a, b, c, d) is then counter-clockwise.
  const Vec3 u = (glm::dot(across, across) < 1e-6f ? Vec3(1, 0, 0) : glm::normalize(across)) * (size.x * 0.5f);
  // u already carries half the width, so the cross product is normalised before half the height is
  // applied; otherwise the height would grow with the width. For a panel facing up, u is +x and v
  // comes out as +z.
  const Vec3 v = glm::normalize(glm::cross(u, n)) * (size.y * 0.5f);
  Quad(centre - u - v, centre + u - v, centre + u + v, centre - u + v);
}

// Builds 6 faces, 12 edge strips and 8 corner triangles, all from the same set of points, so the
// pieces meet without gaps. Each piece has its own vertices and normal, and Polygon settles its
// winding from the rough outward direction.
void MeshBuilder::BevelBox(const Vec3& centre, const Vec3& size, float bevel) {
  const Vec3 h = size * 0.5f;
  ENGINE_ASSERT(bevel > 0.0f && bevel < std::min({h.x, h.y, h.z}),
                "MeshBuilder::BevelBox: the bevel must be above 0 and below half the smallest side");
  const Vec3 in = h - Vec3(bevel);  // the half-extent of the flat part of each face
  // A point on the face of `axis`: full half-extent along that axis, inset by the bevel along the
  // other two. With size (2, 2, 2) and bevel 0.25, the one on the +x face nearest the all-positive
  // corner is (1, 0.75, 0.75).
  auto point = [&](int axis, float sign, int a1, float s1, int a2, float s2) {
    Vec3 p;
    p[axis] = sign * h[axis];
    p[a1] = s1 * in[a1];
    p[a2] = s2 * in[a2];
    return centre + p;
  };
  const float signs[2] = {-1.0f, 1.0f};
  // Faces: the flat middle of each side.
  for (int axis = 0; axis < 3; ++axis) {
    const int a1 = (axis + 1) % 3, a2 = (axis + 2) % 3;
    for (float s : signs) {
      Vec3 out(0.0f);
      out[axis] = s;
      std::array<Vec3, 4> corners = {point(axis, s, a1, -1, a2, -1), point(axis, s, a1, 1, a2, -1),
                                     point(axis, s, a1, 1, a2, 1), point(axis, s, a1, -1, a2, 1)};
      Polygon(corners, out);
    }
  }
  // Edges: a strip along axis k between the faces of axes i and j.
  for (int k = 0; k < 3; ++k) {
    const int i = (k + 1) % 3, j = (k + 2) % 3;
    for (float si : signs) {
      for (float sj : signs) {
        Vec3 out(0.0f);
        out[i] = si;
        out[j] = sj;
        // Two points on the face of i, then two on the face of j with k running back, so that the
        // four go around the strip and do not cross it.
        std::array<Vec3, 4> corners = {point(i, si, j, sj, k, -1), point(i, si, j, sj, k, 1), point(j, sj, i, si, k, 1),
                                       point(j, sj, i, si, k, -1)};
        Polygon(corners, out);
      }
    }
  }
  // Corners: one triangle each.
  for (float sx : signs) {
    for (float sy : signs) {
      for (float sz : signs) {
        // The three points that stand in for one sharp corner of the box, one on each face that
        // meets there. Mirrored corners wind the opposite way, which Polygon evens out.
        std::array<Vec3, 3> corners = {point(0, sx, 1, sy, 2, sz), point(1, sy, 2, sz, 0, sx),
                                       point(2, sz, 0, sx, 1, sy)};
        Polygon(corners, Vec3(sx, sy, sz));
      }
    }
  }
}

void MeshBuilder::Frustum(const Vec3& baseCentre, float bottomRadius, float topRadius, float height, int segments,
                          Shading shading, bool caps) {
  ENGINE_ASSERT(segments >= 3, "MeshBuilder::Frustum needs at least three segments");
  ENGINE_ASSERT(bottomRadius >= 0.0f && topRadius >= 0.0f && bottomRadius + topRadius > 0.0f && height > 0.0f,
                "MeshBuilder::Frustum needs a positive height and radii (one may be 0)");
  const Vec3& o = baseCentre;
  if (shading == Shading::Flat) {
    for (int i = 0; i < segments; ++i) {
      const float t0 = AngleOf(i, segments), t1 = AngleOf(i + 1, segments);
      const Vec3 b0 = o + Around(t0, bottomRadius, 0), b1 = o + Around(t1, bottomRadius, 0);
      const Vec3 u0 = o + Around(t0, topRadius, height), u1 = o + Around(t1, topRadius, height);
      // With a radius of 0 two corners of the quad meet at the tip, so the side becomes one
      // triangle with the tip as a single corner.
      if (topRadius == 0.0f) {
        Triangle(b0, b1, u0);
      } else if (bottomRadius == 0.0f) {
        Triangle(b0, u1, u0);
      } else {
        Quad(b0, b1, u1, u0);
      }
    }
  } else {
    // One ring of vertices at each end, with the side's slope in the normals.
    const float slope = bottomRadius - topRadius;
    const uint32_t first = static_cast<uint32_t>(_mesh.vertices.size());
    // Goes one step past the last segment: the closing column repeats the first position but has u
    // = 1, so the texture does not run backwards across the seam.
    for (int i = 0; i <= segments; ++i) {
      const float t = AngleOf(i, segments);
      // The side climbs `height` while its radius shrinks by `slope`, so (height, slope) is
      // perpendicular to it in the plane through the axis. With radii 1 and 0 and height 1, the
      // normal leans up by 45 degrees.
      const Vec3 n = glm::normalize(Vec3(std::cos(t) * height, slope, std::sin(t) * height));
      const float u = static_cast<float>(i) / static_cast<float>(segments);
      AddVertex(o + Around(t, bottomRadius, 0), n, {u, 0});
      AddVertex(o + Around(t, topRadius, height), n, {u, 1});
    }
    for (uint32_t i = 0; i < static_cast<uint32_t>(segments); ++i) {
      // Bottom and top vertices alternate, so a column takes two indices and the next column
      // starts at b0 + 2.
      const uint32_t b0 = first + 2 * i, u0 = b0 + 1, b1 = b0 + 2, u1 = b0 + 3;
      // Each triangle has two corners on one ring, so it is left out when that ring has shrunk to
      // a point.
      if (bottomRadius > 0.0f) AddTriangle(b0, b1, u1);
      if (topRadius > 0.0f) AddTriangle(b0, u1, u0);
    }
  }
  if (!caps) return;
  // Caps bring their own vertices, since their normals point along the axis and cannot be shared
  // with the side.
  if (topRadius > 0.0f) Disc(o + Vec3(0, height, 0), topRadius, segments);
  if (bottomRadius > 0.0f) {
    // The bottom cap faces down: its corners go the other way round.
    std::vector<Vec3> corners;
    corners.reserve(static_cast<size_t>(segments));
    for (int i = segments - 1; i >= 0; --i) corners.push_back(o + Around(AngleOf(i, segments), bottomRadius, 0));
    Polygon(corners, Vec3(0, -1, 0));
  }
}

void MeshBuilder::Sphere(const Vec3& centre, const Vec3& radii, Shading shading, int segments, int rings) {
  LatLong(centre, radii, 0.0f, shading, segments, rings);
}

void MeshBuilder::Capsule(const Vec3& centre, float radius, float height, int segments, int rings) {
  ENGINE_ASSERT(height >= 2.0f * radius, "MeshBuilder::Capsule: the height must be at least the diameter");
  // The stretch is half the length of the straight part: radius 0.5 and height 2 give 0.5. At a
  // height of exactly the diameter it is 0 and the result is a sphere.
  LatLong(centre, Vec3(radius), height * 0.5f - radius, Shading::Smooth, segments, rings);
}

void MeshBuilder::LatLong(const Vec3& centre, const Vec3& radii, float stretch, Shading shading, int segments,
                          int rings) {
  // An even number of rings puts the row j = rings / 2 exactly on the equator, where the surface
  // is split for a capsule.
  ENGINE_ASSERT(segments >= 3 && rings >= 2 && rings % 2 == 0,
                "MeshBuilder: a round part needs at least three segments and an even number of rings");
  ENGINE_ASSERT(radii.x > 0.0f && radii.y > 0.0f && radii.z > 0.0f, "MeshBuilder: a round part needs positive radii");
  // Rows from the bottom pole to the top one; a stretched surface repeats the equator once for
  // each half, so the straight middle gets its own band.
  struct Row {
    float latitude, offset;
  };
  std::vector<Row> rows;
  for (int j = 0; j <= rings; ++j) {
    const float lat = -0.5f * kPi + kPi * static_cast<float>(j) / static_cast<float>(rings);
    // With 4 rings and a stretch of 0.5 this gives 6 rows, three moved down by 0.5 and three moved
    // up. The two equator rows share a latitude and so have the same normals, which keeps the
    // middle band straight.
    if (j == rings / 2 && stretch > 0.0f) rows.push_back({lat, -stretch});
    rows.push_back({lat, j < rings / 2 ? -stretch : stretch});
  }
  auto position = [&](int i, const Row& row) {
    const Vec3 unit(std::cos(row.latitude) * std::cos(AngleOf(i, segments)), std::sin(row.latitude),
                    std::cos(row.latitude) * std::sin(AngleOf(i, segments)));
    // On an ellipsoid the normal follows the unit direction divided by the radii, not the position
    // itself; the two agree only when the radii are equal.
    return std::pair{centre + unit * radii + Vec3(0, row.offset, 0), glm::normalize(unit / radii)};
  };
  const size_t last = rows.size() - 1;
  if (shading == Shading::Flat) {
    for (size_t r = 0; r < last; ++r) {
      for (int i = 0; i < segments; ++i) {
        const Vec3 p0 = position(i, rows[r]).first, p1 = position(i + 1, rows[r]).first;
        const Vec3 p2 = position(i + 1, rows[r + 1]).first, p3 = position(i, rows[r + 1]).first;
        // In the first band p0 and p1 are both at the bottom pole, and in the last one p2 and p3
        // are both at the top, so each gets a single triangle. At least two rings ensure that no
        // band touches both poles.
        if (r == 0) {
          Triangle(p0, p2, p3);
        } else if (r + 1 == last) {
          Triangle(p0, p1, p2);
        } else {
          Quad(p0, p1, p2, p3);
        }
      }
    }
    return;
  }
  const uint32_t first = static_cast<uint32_t>(_mesh.vertices.size());
  // Each row has one vertex more than there are segments, to close the texture seam, so the vertex
  // above is `stride` further on: 13 for 12 segments.
  const uint32_t stride = static_cast<uint32_t>(segments + 1);
  for (size_t r = 0; r <= last; ++r) {
    for (int i = 0; i <= segments; ++i) {
      auto [p, n] = position(i, rows[r]);
      // v follows the row number and not the height, so each band of a capsule with 8 rings takes
      // 1/9 of the texture, the straight one included.
      AddVertex(
          p, n,
          {static_cast<float>(i) / static_cast<float>(segments), static_cast<float>(r) / static_cast<float>(last)});
    }
  }
  for (uint32_t r = 0; r < last; ++r) {
    for (uint32_t i = 0; i < static_cast<uint32_t>(segments); ++i) {
      const uint32_t p0 = first + r * stride + i, p1 = p0 + 1, p3 = p0 + stride, p2 = p3 + 1;
      // The pole rows are fans: their quads have two corners on the pole.
      if (r != 0) AddTriangle(p0, p1, p2);
      if (r + 1 != last) AddTriangle(p0, p2, p3);
    }
  }
}

void MeshBuilder::Gable(const Vec3& baseCentre, const Vec3& size) {
  const float hx = size.x * 0.5f, hz = size.z * 0.5f, top = size.y;
  const Vec3& o = baseCentre;
  // A point within the prism, a third of the way up. The direction from it to the middle of a face
  // points outward, so the faces below may list their corners either way round. With size (4, 3,
  // 2) it lies 1 above the base, and the base's direction is (0, -1, 0).
  const Vec3 inside = o + Vec3(0, top / 3.0f, 0);
  auto face = [&](std::initializer_list<Vec3> corners) {
    std::vector<Vec3> points(corners);
    Vec3 middle(0.0f);
    for (const Vec3& p : points) middle += p;
    middle /= static_cast<float>(points.size());
    Polygon(points, middle - inside);
  };
  const Vec3 frontLeft = o + Vec3(-hx, 0, hz), frontRight = o + Vec3(hx, 0, hz);
  const Vec3 backLeft = o + Vec3(-hx, 0, -hz), backRight = o + Vec3(hx, 0, -hz);
  const Vec3 ridgeLeft = o + Vec3(-hx, top, 0), ridgeRight = o + Vec3(hx, top, 0);
  face({frontLeft, frontRight, ridgeRight, ridgeLeft});
  face({backRight, backLeft, ridgeLeft, ridgeRight});
  face({backLeft, frontLeft, ridgeLeft});
  face({frontRight, backRight, ridgeRight});
  face({backLeft, backRight, frontRight, frontLeft});
}

void MeshBuilder::Disc(const Vec3& centre, float radius, int segments) {
  ENGINE_ASSERT(segments >= 3 && radius > 0.0f, "MeshBuilder::Disc needs three segments and a positive radius");
  const Vec3 up(0, 1, 0);
  const uint32_t middle = AddVertex(centre, up, {0.5f, 0.5f});
  for (int i = 0; i <= segments; ++i) {
    const float t = AngleOf(i, segments);
    // The uvs lay a circle of radius 0.5 inside the unit square. The rim also repeats its first
    // vertex at the end, so the last triangle can use middle + 2 + i without wrapping round.
    AddVertex(centre + Around(t, radius, 0), up, {0.5f + 0.5f * std::cos(t), 0.5f + 0.5f * std::sin(t)});
  }
  // Growing angle is counter-clockwise seen from above, so (middle, i, i + 1) faces up.
  for (uint32_t i = 0; i < static_cast<uint32_t>(segments); ++i) AddTriangle(middle, middle + 1 + i, middle + 2 + i);
}

void MeshBuilder::Ring(const Vec3& centre, float outerRadius, float innerRadius, int segments) {
  ENGINE_ASSERT(segments >= 3 && innerRadius > 0.0f && outerRadius > innerRadius,
                "MeshBuilder::Ring needs three segments and 0 < inner radius < outer radius");
  const Vec3 up(0, 1, 0);
  const uint32_t first = static_cast<uint32_t>(_mesh.vertices.size());
  // Lays the texture flat over the ring just as Disc does: radii 2 and 1 put the inner edge at
  // 0.25 from the uv centre and the outer edge at 0.5.
  const float innerUv = 0.5f * innerRadius / outerRadius;
  for (int i = 0; i <= segments; ++i) {
    const float t = AngleOf(i, segments);
    const Vec2 dir(std::cos(t), std::sin(t));
    AddVertex(centre + Around(t, innerRadius, 0), up, Vec2(0.5f) + dir * innerUv);
    AddVertex(centre + Around(t, outerRadius, 0), up, Vec2(0.5f) + dir * 0.5f);
  }
  for (uint32_t i = 0; i < static_cast<uint32_t>(segments); ++i) {
    // Inner and outer vertices alternate, so one step around the ring is two indices.
    const uint32_t in0 = first + 2 * i, out0 = in0 + 1, in1 = in0 + 2, out1 = in0 + 3;
    AddTriangle(in0, out0, out1);
    AddTriangle(in0, out1, in1);
  }
}

// Bounds are computed while the vertices are still here. The moved-from mesh is then replaced by a
// fresh one with the same name, so the builder can start another mesh; its transform, colour and
// fixed uv stay as they were.
MeshData MeshBuilder::Build() {
  ENGINE_ASSERT(_saved.empty(), "MeshBuilder::Build with a Push still open");
  _mesh.ComputeBounds();
  MeshData done = std::move(_mesh);
  _mesh = MeshData{};
  _mesh.name = done.name;
  return done;
}

}  // namespace engine
