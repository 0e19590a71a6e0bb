#pragma once
/// What a frame draws, gathered on the CPU: every live mesh renderer and sprite renderer grouped into
/// instanced batches by mesh and material, with its per-instance values packed the way the shaders read them. The GL
/// backend uploads the instances once per frame into one persistent buffer and issues one draw call
/// per batch; the queue itself knows nothing of GL, so its grouping is tested headless.
///
/// Two instance layouts: the standard one (model matrix rows, colour, reveal parameters) and the
/// crowd's, which carries the crowd material's eleven per-character values from the property block.

#include <cstdint>
#include <functional>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/InstanceArray.h"
#include "engine/render/LevelOfDetail.h"
#include "engine/render/MeshData.h"

namespace engine {

class InstanceBatch;
class JobSystem;
class Material;
class Scene;
class MeshRenderer;
class Renderer;
class PosedMeshRenderer;
class SpriteRenderer;

/// Ground is lit like Lit, with a world-anchored pattern, and casts no shadow (it only receives them).
enum class ShaderKind : uint8_t { Lit, Unlit, Crowd, BlobShadow, Ground };

/// When a batch is drawn among the others (the material's "layer"). The frame draws the ground's
/// opaque batches first, then OverGround (no depth test: the ground never hides it, while whatever
/// stands on it is drawn later and does), the other opaque batches, the transparent ones, and last
/// OverScene (over the whole scene, depth-tested only among themselves). Within a place, batches keep
/// the order in which their first renderer was met (creation order), so the parts of a mark over
/// the ground stack as they were made.
enum class DrawLayer : uint8_t { Scene, OverGround, OverScene };

/// The standard instance: the first three rows of the model matrix, a colour that multiplies the
/// material's ("_Color" of the property block), and the reveal cut: x = the height the cut is
/// measured from (the renderer's parent), y = "_DiscardFactor" (a huge value when there is none),
/// z = "_DitherFade", the fraction of the renderer's pixels left out in a fixed screen-door pattern
/// (0 when there is none): a see-through look that needs no sorting.
struct StandardInstance {
  Vec4 row0, row1, row2;
  Vec4 color;
  Vec4 reveal;
};

/// The crowd instance: matrix rows, the two colour sets (colour, rim, specular), then
/// (_ColorLerp, _TexLerp, _Dance, _Length) and (_DT, walk phase, 0, 0).
struct CrowdInstance {
  Vec4 row0, row1, row2;
  Vec4 color1, rimColor1, specularColor1;
  Vec4 color2, rimColor2, specularColor2;
  Vec4 floats0;
  Vec4 floats1;
};

struct RenderBatch {
  const MeshData* mesh = nullptr;
  const Material* material = nullptr;  // null: the default white material
  ShaderKind shader = ShaderKind::Lit;
  bool transparent = false;
  DrawLayer layer = DrawLayer::Scene;
  bool castsShadows = true;
  /// Both sides drawn: a material with a reveal cut, whose inner faces show through the cut.
  bool doubleSided = false;
  /// Index of the first instance in the queue's standard or crowd array (by shader), and count.
  size_t firstInstance = 0;
  size_t instanceCount = 0;
  /// The first viewCount instances lie in the camera's view and are drawn; the rest only cast
  /// shadows into it (the shadow pass draws them all).
  size_t viewCount = 0;
};

class RenderQueue {
 public:
  using MeshResolver = std::function<const MeshData*(std::string_view name)>;
  explicit RenderQueue(MeshResolver resolver) : _resolve(std::move(resolver)) {}

  /// Instance batches' slots written from this many instances on are shared out over `jobs`, each
  /// thread writing its own run of the upload arrays (the arrays come out the same as from one
  /// thread). Below it, handing out the work costs about what it saves (render_bench: even at 8,000
  /// instances, 5 % faster at 12,000, a third faster at 40,000).
  static constexpr size_t kParallelFrom = 8192;
  /// The job system that writes large batches' slots (none: the calling thread writes them all).
  void SetJobs(JobSystem* jobs) { _jobs = jobs; }
  size_t parallelFrom = kParallelFrom;

  /// Gathers the scene's enabled mesh renderers, skinned mesh renderers, sprite renderers and
  /// instance batches' shown slots on active objects; the skinned ones are posed anew (CPU skinning) for this frame. A sprite renderer is drawn
  /// as the "Quad" mesh in its object's xy plane, tinted by its `color` (the material's colour times
  /// it): a flat glow or badge. Its sprite's picture is not sampled by the scene shaders. Storage is
  /// reused between frames.
  ///
  /// With `cullTo` (a camera's view-projection), a renderer whose mesh lies wholly outside that view
  /// is left out, unless it casts shadow-map shadows and lies in `shadowsTo` (the shadow map's
  /// view-projection; every caster does when it is null): then it stays for the shadow pass alone, as
  /// one out of view may still shade what is in it. In that view, too, a mesh renderer that names a
  /// low-detail mesh is drawn with it once it looks small enough (MeshRenderer::lowDetailBelow).
  void Build(const Scene& scene, const Mat4* cullTo = nullptr, const Mat4* shadowsTo = nullptr);

  const std::vector<RenderBatch>& Batches() const { return _batches; }
  const InstanceArray<StandardInstance>& StandardInstances() const { return _standard; }
  const InstanceArray<CrowdInstance>& CrowdInstances() const { return _crowd; }
  /// Renderers whose mesh name is unknown this frame (each name reported once by the backend).
  const std::vector<std::string_view>& UnknownMeshes() const { return _unknown; }
  /// Renderers (and batch slots) left out by the last Build as out of view.
  size_t CulledCount() const { return _culled; }

  /// A stable walk phase in [0, 1) for a character of this identity number, so that neighbours do
  /// not step in unison: what a crowd renderer's instance gets from its object's number.
  static float WalkPhaseOf(uint32_t id);
  static ShaderKind KindOf(const Material* material);
  static bool IsTransparent(const Material* material);
  static DrawLayer LayerOf(const Material* material);

 private:
  struct Key {
    const MeshData* mesh;
    const Material* material;
    bool operator==(const Key&) const = default;
  };
  struct KeyHash {
    size_t operator()(const Key& k) const {
      return std::hash<const void*>()(k.mesh) * 31u ^ std::hash<const void*>()(k.material);
    }
  };
  /// A batch slot's part drawn in a batch: written straight into the upload arrays when they are
  /// flattened, after the batch's renderers.
  struct SlotRef {
    uint32_t batch;  // in _slotBatches
    uint32_t slot;
    uint32_t part;  // in _slotParts
  };
  struct Pending {
    RenderBatch batch;
    std::vector<StandardInstance> standard;
    std::vector<CrowdInstance> crowd;
    std::vector<StandardInstance> shadowOnly;  // casters out of view, for the shadow pass
    std::vector<SlotRef> slots;
    bool used = false;
  };

  /// `tint`, when given, is the instance colour instead of the property block's "_Color". `cullable`:
  /// the mesh's bounds are where it is drawn (not so for a pose made this frame).
  void Add(const Renderer& renderer, const MeshData& mesh, const Vec4* tint = nullptr, bool cullable = true);
  /// The batch of this mesh and material, started if this frame has not met it yet.
  Pending& BatchFor(const MeshData& mesh, const Material* material);
  /// Notes the batch's shown slots in view, each part of their look in the batch that draws it.
  void AddSlots(const InstanceBatch& batch);
  /// Writes slot parts [begin, end) of the frame's runs (see SlotRun) into the upload arrays.
  void WriteSlots(size_t begin, size_t end);
  /// Whether a mesh with these bounds, placed by `model`, lies wholly outside the frustum of `planes`.
  static bool Outside(const Vec4 (&planes)[6], const MeshData& mesh, const Mat4& model);
  static void PlanesOf(const Mat4& viewProjection, Vec4 (&planes)[6]);
  /// Adds a mesh name that is not in the library to this frame's UnknownMeshes, once.
  void NoteUnknown(std::string_view name);

  MeshResolver _resolve;
  std::unordered_map<Key, Pending, KeyHash> _pending;
  std::vector<Pending*> _order;  // batches in the order first seen this frame
  std::vector<RenderBatch> _batches;
  InstanceArray<StandardInstance> _standard;
  InstanceArray<CrowdInstance> _crowd;
  /// A batch's noted slot parts and where they go in the upload arrays. The frame's runs number
  /// their slot parts one after the other from 0, so any split of that count writes the same arrays.
  struct SlotRun {
    const Pending* pending;
    size_t first;        // the run's first slot part in the frame's count
    size_t destination;  // its first instance in _crowd or _standard
    bool crowd;
  };
  std::vector<SlotRun> _slotRuns;
  JobSystem* _jobs = nullptr;
  std::vector<std::string_view> _unknown;
  bool _culling = false;
  bool _shadowCulling = false;
  // The frustums of the view and of the shadow map, each plane facing inward: dot(xyz, p) + w >= 0
  // inside.
  Vec4 _planes[6];
  Vec4 _shadowPlanes[6];
  LevelOfDetail _detail;
  size_t _culled = 0;
  std::vector<MeshRenderer*> _renderers;  // this frame's, storage reused
  std::vector<PosedMeshRenderer*> _skinned;
  std::vector<SpriteRenderer*> _sprites;
  std::vector<InstanceBatch*> _instanceBatches;
  /// One part of an instance batch's look, resolved for this frame.
  struct SlotPart {
    Pending* near = nullptr;
    Pending* low = nullptr;  // null: the near mesh at any size
    float lowBelow = 0.0f;   // the part of the view's height under which the low one is drawn
    Vec3 centre{0.0f};       // the near mesh's bounds' sphere, in the slot's space
    float radius = 0.0f;
    Mat4 local{1.0f};
    bool placed = false;  // local is not the identity
    Vec4 color{1.0f};
    Vec2 cut{0.0f};  // the material's reveal cut and dither fade
  };
  std::vector<const InstanceBatch*> _slotBatches;  // this frame's, in the order their slots were noted
  std::vector<SlotPart> _slotParts;                // the looks' parts, look after look
  std::vector<uint32_t> _lookFirstPart;  // per look, its first part in _slotParts; one past the end last
  std::vector<Vec4> _lookBounds;         // per look, a sphere in the slot's space holding all its parts
};

}  // namespace engine
