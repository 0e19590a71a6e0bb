#include "engine/render/RenderQueue.h"

#include <algorithm>
#include <cstring>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/jobs/JobSystem.h"
#include "engine/render/InstanceBatch.h"
#include "engine/render/Material.h"
#include "engine/render/PosedMeshRenderer.h"
#include "engine/render/Renderer.h"
#include "engine/render/ShaderProperty.h"
#include "engine/render/WalkBlendSource.h"

namespace engine {

namespace {

struct Ids {
  int color = ShaderProperty::PropertyToID("_Color");
  int discard = ShaderProperty::PropertyToID("_DiscardFactor");
  int ditherFade = ShaderProperty::PropertyToID("_DitherFade");
  int color1 = ShaderProperty::PropertyToID("_Color1");
  int rim1 = ShaderProperty::PropertyToID("_RimColor1");
  int spec1 = ShaderProperty::PropertyToID("_SpecularColor1");
  int color2 = ShaderProperty::PropertyToID("_Color2");
  int rim2 = ShaderProperty::PropertyToID("_RimColor2");
  int spec2 = ShaderProperty::PropertyToID("_SpecularColor2");
  int colorLerp = ShaderProperty::PropertyToID("_ColorLerp");
  int texLerp = ShaderProperty::PropertyToID("_TexLerp");
  int dance = ShaderProperty::PropertyToID("_Dance");
  int length = ShaderProperty::PropertyToID("_Length");
  int dt = ShaderProperty::PropertyToID("_DT");
};
// The names are turned into ids once, on the first call, rather than for every renderer.
const Ids& PropertyIds() {
  static const Ids ids;
  return ids;
}

// No reveal cut: far above anything in a level.
constexpr float kNoCut = 1.0e6f;

Vec4 ColorOr(const MaterialPropertyBlock& block, int id, const Color& fallback) {
  Color c = block.GetColor(id).value_or(fallback);
  return Vec4(c.r, c.g, c.b, c.a);
}

// The renderer's own block wins over the material, and the fallback applies only when neither has
// the value. A stored 0 counts as set.
float FloatOr(const MaterialPropertyBlock& block, const MaterialPropertyBlock* material, int id, float fallback) {
  if (auto v = block.GetFloat(id)) return *v;
  if (material) {
    if (auto v = material->GetFloat(id)) return *v;
  }
  return fallback;
}

}  // namespace

float RenderQueue::WalkPhaseOf(uint32_t id) {
  uint32_t h = id * 2654435761u;
  h ^= h >> 15;
  return static_cast<float>(h & 0xFFFFu) / 65536.0f;
}

ShaderKind RenderQueue::KindOf(const Material* material) {
  if (!material) return ShaderKind::Lit;
  const std::string& s = material->shader;
  if (s == "Crowd") return ShaderKind::Crowd;
  if (s == "Unlit") return ShaderKind::Unlit;
  if (s == "BlobShadow") return ShaderKind::BlobShadow;
  if (s == "Ground") return ShaderKind::Ground;
  return ShaderKind::Lit;
}

bool RenderQueue::IsTransparent(const Material* material) {
  if (!material) return false;
  // The margin below 1 keeps a colour that is opaque but for rounding out of the transparent
  // batches. Blob shadows blend whatever their alpha.
  return material->color.a < 0.999f || KindOf(material) == ShaderKind::BlobShadow;
}

DrawLayer RenderQueue::LayerOf(const Material* material) {
  if (!material) return DrawLayer::Scene;
  if (material->layer == "OverGround") return DrawLayer::OverGround;
  if (material->layer == "OverScene") return DrawLayer::OverScene;
  return DrawLayer::Scene;
}

namespace {

// Where a batch goes in the frame's order (see DrawLayer): lower first.
int DrawRank(const RenderBatch& b) {
  switch (b.layer) {
    case DrawLayer::OverGround: return 1;
    case DrawLayer::OverScene: return 4;
    case DrawLayer::Scene: break;
  }
  if (b.transparent) return 3;
  return b.shader == ShaderKind::Ground ? 0 : 2;
}

}  // namespace

void RenderQueue::NoteUnknown(std::string_view name) {
  if (std::find(_unknown.begin(), _unknown.end(), name) == _unknown.end()) _unknown.push_back(name);
}

void RenderQueue::PlanesOf(const Mat4& m, Vec4 (&planes)[6]) {
  // From the view-projection's rows (glm is column-major): clip x, y and z within w.
  auto row = [&](int i) { return Vec4(m[0][i], m[1][i], m[2][i], m[3][i]); };
  const Vec4 x = row(0), y = row(1), z = row(2), w = row(3);
  const Vec4 all[6] = {w + x, w - x, w + y, w - y, w + z, w - z};
  std::copy(std::begin(all), std::end(all), planes);
}

void RenderQueue::Build(const Scene& scene, const Mat4* cullTo, const Mat4* shadowsTo) {
  _culling = cullTo != nullptr;
  _shadowCulling = shadowsTo != nullptr;
  _culled = 0;
  if (cullTo) {
    PlanesOf(*cullTo, _planes);
    _detail.SetView(*cullTo);
  }
  if (shadowsTo) PlanesOf(*shadowsTo, _shadowPlanes);
  for (Pending* p : _order) {
    p->shadowOnly.clear();
    p->standard.clear();
    p->crowd.clear();
    p->slots.clear();
    p->used = false;
  }
  _order.clear();
  _unknown.clear();
  _slotBatches.clear();
  _slotParts.clear();
  _lookFirstPart.clear();
  _lookBounds.clear();

  scene.FindAll(_renderers);
  for (MeshRenderer* r : _renderers) {
    if (!r->Enabled()) continue;
    const MeshData* mesh = _resolve(r->mesh);
    if (!mesh) {
      NoteUnknown(r->mesh);
      continue;
    }
    // The low-detail mesh is chosen in the camera's view only.
    const MeshData* low = nullptr;
    if (_culling && r->lowDetailBelow > 0.0f && !r->lowDetailMesh.empty()) {
      low = _resolve(r->lowDetailMesh);
      if (!low) NoteUnknown(r->lowDetailMesh);
    }
    Add(*r, low ? _detail.Choose(*mesh, *low, r->lowDetailBelow, r->GetTransform().LocalToWorld()) : *mesh);
  }
  scene.FindAll(_skinned);
  for (PosedMeshRenderer* r : _skinned) {
    if (!r->Enabled()) continue;
    // A pose moves the vertices away from the mesh's own bounds: posed meshes are not culled.
    if (const MeshData* pose = r->PoseForDrawing()) Add(*r, *pose, nullptr, false);
  }
  scene.FindAll(_sprites);
  if (!_sprites.empty()) {
    if (const MeshData* quad = _resolve("Quad")) {
      for (SpriteRenderer* r : _sprites) {
        if (!r->Enabled()) continue;
        const Vec4 tint(r->color.r, r->color.g, r->color.b, r->color.a);
        Add(*r, *quad, &tint);
      }
    }
  }

  scene.FindAll(_instanceBatches);
  for (const InstanceBatch* b : _instanceBatches) {
    if (b->IsActiveAndEnabled()) AddSlots(*b);
  }

  // Flatten into the upload arrays, batch by batch, in drawing order; the same rank keeps the order
  // first seen. An insertion sort: stable, and unlike std::stable_sort it needs no buffer (a frame
  // has a few dozen batches).
  for (size_t i = 1; i < _order.size(); ++i) {
    Pending* p = _order[i];
    size_t j = i;
    for (; j > 0 && DrawRank(p->batch) < DrawRank(_order[j - 1]->batch); --j) _order[j] = _order[j - 1];
    _order[j] = p;
  }
  // Every batch's place in the upload arrays first, so the arrays are sized once (not zeroed: each
  // instance is written in full) and the slots' instances can be written in any order.
  _batches.clear();
  _slotRuns.clear();
  size_t standardCount = 0, crowdCount = 0, slotParts = 0;
  for (Pending* p : _order) {
    RenderBatch b = p->batch;
    const bool crowd = b.shader == ShaderKind::Crowd;
    size_t& count = crowd ? crowdCount : standardCount;
    b.firstInstance = count;
    b.viewCount = (crowd ? p->crowd.size() : p->standard.size()) + p->slots.size();
    b.instanceCount = b.viewCount + (crowd ? 0 : p->shadowOnly.size());
    if (!p->slots.empty()) {
      _slotRuns.push_back({p, slotParts, b.firstInstance + (crowd ? p->crowd.size() : p->standard.size()), crowd});
      slotParts += p->slots.size();
    }
    count += b.instanceCount;
    _batches.push_back(b);
  }
  _standard.resize(standardCount);
  _crowd.resize(crowdCount);
  for (size_t i = 0; i < _order.size(); ++i) {
    const Pending& p = *_order[i];
    const RenderBatch& b = _batches[i];
    if (b.shader == ShaderKind::Crowd) {
      std::copy(p.crowd.begin(), p.crowd.end(), _crowd.begin() + static_cast<ptrdiff_t>(b.firstInstance));
    } else {
      auto out = std::copy(p.standard.begin(), p.standard.end(), _standard.begin() + static_cast<ptrdiff_t>(b.firstInstance));
      std::copy(p.shadowOnly.begin(), p.shadowOnly.end(), out + static_cast<ptrdiff_t>(p.slots.size()));
    }
  }
  if (_jobs && _jobs->ThreadCount() > 1 && slotParts >= parallelFrom) {
    // A few ranges a thread, so one held up by the machine does not hold up the frame.
    const int count = static_cast<int>(slotParts);
    const int batch = std::max(512, count / (_jobs->ThreadCount() * 4));
    _jobs->ParallelForRanges(count, batch, [this](int begin, int end, int) {
      WriteSlots(static_cast<size_t>(begin), static_cast<size_t>(end));
    });
  } else {
    WriteSlots(0, slotParts);
  }
}

bool RenderQueue::Outside(const Vec4 (&planes)[6], const MeshData& mesh, const Mat4& model) {
  // The bounds' sphere, a fifth larger: a character's baked animation swings its limbs a little
  // past its mesh's rest pose.
  const Vec3 centre = Vec3(model * Vec4((mesh.boundsMin + mesh.boundsMax) * 0.5f, 1.0f));
  const float scale = std::max({glm::length(Vec3(model[0])), glm::length(Vec3(model[1])), glm::length(Vec3(model[2]))});
  const float radius = glm::length(mesh.boundsMax - mesh.boundsMin) * 0.5f * scale * 1.2f;
  for (const Vec4& p : planes) {
    if (glm::dot(Vec3(p), centre) + p.w < -radius * glm::length(Vec3(p))) return true;
  }
  return false;
}

RenderQueue::Pending& RenderQueue::BatchFor(const MeshData& mesh, const Material* material) {
  Pending& p = _pending[Key{&mesh, material}];
  if (!p.used) {
    p.used = true;
    p.batch = RenderBatch{};
    p.batch.mesh = &mesh;
    p.batch.material = material;
    p.batch.shader = KindOf(material);
    p.batch.transparent = IsTransparent(material);
    p.batch.layer = LayerOf(material);
    // The crowd and flat decals cast no shadow-map shadows: characters carry blob shadows, and the
    // ground has nothing under it to shade.
    p.batch.castsShadows = !p.batch.transparent && p.batch.shader != ShaderKind::Crowd &&
                           p.batch.shader != ShaderKind::BlobShadow && p.batch.shader != ShaderKind::Ground;
    p.batch.doubleSided = material && material->GetFloat(PropertyIds().discard).has_value();
    _order.push_back(&p);
  }
  return p;
}

void RenderQueue::Add(const Renderer& r, const MeshData& mesh, const Vec4* tint, bool cullable) {
  const Material* material = r.ActiveMaterial();
  Pending& p = BatchFor(mesh, material);

  const Ids& ids = PropertyIds();
  Mat4 m = r.GetTransform().LocalToWorld();
  // Out of view: a shadow caster that may shade the view stays for the shadow pass alone.
  bool shadowOnly = false;
  if (_culling && cullable && Outside(_planes, mesh, m)) {
    if (!p.batch.castsShadows || (_shadowCulling && Outside(_shadowPlanes, mesh, m))) {
      ++_culled;
      return;
    }
    shadowOnly = true;
  }
  // glm is column-major: row i of the matrix is (m[0][i], m[1][i], m[2][i], m[3][i]).
  auto row = [&](int i) { return Vec4(m[0][i], m[1][i], m[2][i], m[3][i]); };
  const MaterialPropertyBlock& block = r.PropertyBlock();
  const MaterialPropertyBlock* matProps = material ? &material->Properties() : nullptr;

  if (p.batch.shader == ShaderKind::Crowd) {
    CrowdInstance c;
    c.row0 = row(0);
    c.row1 = row(1);
    c.row2 = row(2);
    c.color1 = ColorOr(block, ids.color1, Color(0.75f, 0.75f, 0.75f, 1.0f));
    c.rimColor1 = ColorOr(block, ids.rim1, Color::Black());
    c.specularColor1 = ColorOr(block, ids.spec1, Color::White());
    c.color2 = ColorOr(block, ids.color2, Color(0.5f, 0.5f, 0.5f, 1.0f));
    c.rimColor2 = ColorOr(block, ids.rim2, Color::Black());
    c.specularColor2 = ColorOr(block, ids.spec2, Color::White());
    // A character played by an animator rather than by the crowd walks with the animator's
    // "Speed" when nothing set the blend value directly.
    float texLerp = FloatOr(block, matProps, ids.texLerp, -1.0f);
    if (texLerp < 0.0f) {
      const WalkBlendSource* source = r.GetGameObject().GetComponent<WalkBlendSource>();
      texLerp = source ? source->WalkBlend() : 0.0f;
    }
    c.floats0 = Vec4(FloatOr(block, matProps, ids.colorLerp, 0.0f), texLerp, FloatOr(block, matProps, ids.dance, 0.0f),
                     FloatOr(block, matProps, ids.length, 1.25f));
    c.floats1 = Vec4(FloatOr(block, matProps, ids.dt, 0.0f),
                     WalkPhaseOf(static_cast<uint32_t>(r.GetGameObject().InstanceId())), 0.0f, 0.0f);
    p.crowd.push_back(c);
    return;
  }

  StandardInstance s;
  s.row0 = row(0);
  s.row1 = row(1);
  s.row2 = row(2);
  s.color = tint ? *tint : ColorOr(block, ids.color, Color::White());
  float base = 0.0f;
  if (const Transform* parent = r.GetTransform().Parent()) base = parent->Position().y;
  s.reveal =
      Vec4(base, FloatOr(block, matProps, ids.discard, kNoCut), FloatOr(block, matProps, ids.ditherFade, 0.0f), 0.0f);
  (shadowOnly ? p.shadowOnly : p.standard).push_back(s);
}

void RenderQueue::AddSlots(const InstanceBatch& batch) {
  // Each look's parts are resolved once a frame; a part whose mesh is unknown is left out.
  const uint32_t batchIndex = static_cast<uint32_t>(_slotBatches.size());
  _slotBatches.push_back(&batch);
  const size_t firstLookEntry = _lookFirstPart.size();
  const size_t firstBounds = _lookBounds.size();
  for (size_t look = 0; look < batch.LookCount(); ++look) {
    _lookFirstPart.push_back(static_cast<uint32_t>(_slotParts.size()));
    // Each part's meshes as spheres in the slot's space (a fifth larger, as Outside allows for an
    // animation's swing); the look's sphere holds them all, about the first one's centre.
    struct Sphere {
      Vec3 centre;
      float radius;
    };
    Sphere spheres[8];
    size_t sphereCount = 0;
    for (const InstanceBatch::Part& part : batch.Look(static_cast<uint16_t>(look))) {
      const MeshData* mesh = _resolve(part.mesh);
      const MeshData* low = part.lowDetailMesh.empty() ? nullptr : _resolve(part.lowDetailMesh);
      if (!mesh) NoteUnknown(part.mesh);
      if (!low && !part.lowDetailMesh.empty()) NoteUnknown(part.lowDetailMesh);
      if (!mesh) continue;
      const Material* material = part.material.Get();
      const MaterialPropertyBlock* matProps = material ? &material->Properties() : nullptr;
      const MaterialPropertyBlock none;
      SlotPart resolved;
      resolved.near = &BatchFor(*mesh, material);
      resolved.low = low && part.lowDetailBelow > 0.0f ? &BatchFor(*low, material) : nullptr;
      resolved.lowBelow = part.lowDetailBelow;
      resolved.local = part.local;
      resolved.placed = part.local != Mat4(1.0f);
      resolved.color = Vec4(part.color.r, part.color.g, part.color.b, part.color.a);
      resolved.cut = Vec2(FloatOr(none, matProps, PropertyIds().discard, kNoCut),
                          FloatOr(none, matProps, PropertyIds().ditherFade, 0.0f));
      const float partScale =
          std::max({glm::length(Vec3(part.local[0])), glm::length(Vec3(part.local[1])), glm::length(Vec3(part.local[2]))});
      resolved.centre = Vec3(part.local * Vec4((mesh->boundsMin + mesh->boundsMax) * 0.5f, 1.0f));
      resolved.radius = glm::length(mesh->boundsMax - mesh->boundsMin) * 0.5f * partScale;
      _slotParts.push_back(resolved);
      for (const MeshData* m : {mesh, low}) {
        if (!m) continue;
        const Sphere sphere{Vec3(part.local * Vec4((m->boundsMin + m->boundsMax) * 0.5f, 1.0f)),
                            glm::length(m->boundsMax - m->boundsMin) * 0.5f * partScale * 1.2f};
        if (sphereCount < std::size(spheres)) {
          spheres[sphereCount++] = sphere;
        } else {  // a look of many parts: the last sphere grows to hold the rest
          Sphere& last = spheres[sphereCount - 1];
          last.radius = std::max(last.radius, glm::length(sphere.centre - last.centre) + sphere.radius);
        }
      }
    }
    Vec4 bounds(0.0f);
    if (sphereCount > 0) bounds = Vec4(spheres[0].centre, 0.0f);
    for (size_t i = 0; i < sphereCount; ++i) {
      bounds.w = std::max(bounds.w, glm::length(spheres[i].centre - Vec3(bounds)) + spheres[i].radius);
    }
    _lookBounds.push_back(bounds);
  }
  _lookFirstPart.push_back(static_cast<uint32_t>(_slotParts.size()));
  const uint32_t* firstPart = _lookFirstPart.data() + firstLookEntry;
  const Vec4* lookBounds = _lookBounds.data() + firstBounds;

  // The planes' normals are not unit length: each slot's sphere is tested against their lengths.
  float planeLength[6];
  for (int i = 0; i < 6; ++i) planeLength[i] = glm::length(Vec3(_planes[i]));
  const uint32_t looks = static_cast<uint32_t>(batch.LookCount());
  for (uint32_t s = 0; s < batch.slots.size(); ++s) {
    const InstanceBatch::Slot& slot = batch.slots[s];
    if (!slot.visible || slot.look >= looks) continue;
    const uint32_t first = firstPart[slot.look], end = firstPart[slot.look + 1u];
    if (first == end) continue;
    if (_culling) {
      const Vec4& bounds = lookBounds[slot.look];
      const Vec3 centre = slot.position + slot.rotation * Vec3(bounds);
      bool outside = false;
      for (int i = 0; i < 6 && !outside; ++i) {
        outside = glm::dot(Vec3(_planes[i]), centre) + _planes[i].w < -bounds.w * planeLength[i];
      }
      // Slots out of view are not kept for the shadow pass: their parts are drawn as crowds and
      // decals, which cast no shadow-map shadows.
      if (outside) {
        ++_culled;
        continue;
      }
    }
    for (uint32_t k = first; k < end; ++k) {
      const SlotPart& part = _slotParts[k];
      // In a view, a part that looks small enough is drawn with its low-detail mesh.
      const bool low = _culling && part.low &&
                       _detail.ScreenHeight(slot.position + slot.rotation * part.centre, part.radius) < part.lowBelow;
      Pending& p = low ? *part.low : *part.near;
      p.slots.push_back({batchIndex, s, k});
    }
  }
}

namespace {

// The rows of a slot part's matrix: the slot's as a root object's (translation times rotation), a
// placed part's as a child's, the slot's rows times the part's local matrix. Worked out row by row
// rather than as whole 4 x 4 products: the last row is never needed.
struct Rows {
  Vec4 row[3];
};
inline Rows RowsOf(const InstanceBatch::Slot& slot, const Mat4& local, bool placed) {
  // glm is column-major: row i of the rotation is (r[0][i], r[1][i], r[2][i]).
  const Mat3 r = glm::mat3_cast(slot.rotation);
  Rows rows;
  for (int i = 0; i < 3; ++i) rows.row[i] = Vec4(r[0][i], r[1][i], r[2][i], slot.position[i]);
  if (placed) {
    for (Vec4& row : rows.row) {
      const Vec4 a = row;
      for (int j = 0; j < 4; ++j) row[j] = a.x * local[j].x + a.y * local[j].y + a.z * local[j].z + a.w * local[j].w;
    }
  }
  return rows;
}

}  // namespace

void RenderQueue::WriteSlots(size_t begin, size_t end) {
  if (begin >= end) return;
  // The run holding `begin`: the last one starting at or before it.
  auto run = std::upper_bound(_slotRuns.begin(), _slotRuns.end(), begin,
                              [](size_t i, const SlotRun& r) { return i < r.first; }) -
             1;
  for (; run != _slotRuns.end() && run->first < end; ++run) {
    const size_t from = std::max(begin, run->first) - run->first;
    const size_t to = std::min(end, run->first + run->pending->slots.size()) - run->first;
    const SlotRef* refs = run->pending->slots.data();
    if (run->crowd) {
      CrowdInstance* out = _crowd.data() + run->destination;
      for (size_t i = from; i < to; ++i) {
        const InstanceBatch::Slot& slot = _slotBatches[refs[i].batch]->slots[refs[i].slot];
        const SlotPart& part = _slotParts[refs[i].part];
        const Rows rows = RowsOf(slot, part.local, part.placed);
        CrowdInstance& c = out[i];
        c.row0 = rows.row[0];
        c.row1 = rows.row[1];
        c.row2 = rows.row[2];
        static_assert(sizeof(CrowdInstance) - 3 * sizeof(Vec4) == sizeof(slot.values));
        std::memcpy(&c.color1, slot.values.data(), sizeof(slot.values));
      }
    } else {
      StandardInstance* out = _standard.data() + run->destination;
      for (size_t i = from; i < to; ++i) {
        const InstanceBatch::Slot& slot = _slotBatches[refs[i].batch]->slots[refs[i].slot];
        const SlotPart& part = _slotParts[refs[i].part];
        const Rows rows = RowsOf(slot, part.local, part.placed);
        StandardInstance& s = out[i];
        s.row0 = rows.row[0];
        s.row1 = rows.row[1];
        s.row2 = rows.row[2];
        s.color = part.color;
        // The reveal cut is measured from the slot, as a child's is from its parent.
        s.reveal = Vec4(slot.position.y, part.cut.x, part.cut.y, 0.0f);
      }
    }
  }
}

}  // namespace engine
