/*
 * Turns a yes-or-no test into a smooth fade. Start collects the mesh renderers under the object;
 * each LateUpdate joins their shown bounds into one world box, asks Covers whether it is in the
 * way, moves _fade one step and lets WriteFade pass it on. A missing player, view, camera or box
 * counts as not covering, so the object returns to solid.
 */
#include "SeeThrough.h"

#include <algorithm>
#include <limits>

#include "Source/Controllers/GameController.h"
#include "Source/Controllers/PlayerController.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/loop/Engine.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshLibrary.h"
#include "engine/render/Renderer.h"
#include "engine/render/ShaderProperty.h"

ENGINE_REGISTER_COMPONENT(SeeThrough)

using engine::Vec3;

namespace {

const int kFadeId = engine::ShaderProperty::PropertyToID("_DitherFade");
const int kRevealId = engine::ShaderProperty::PropertyToID("_DiscardFactor");

// Whether the segment from a to b passes through the box (slab test; touching counts).
bool SegmentCrosses(const Box& box, const Vec3& a, const Vec3& b) {
  const Vec3 lo = box.Min(), hi = box.Max();
  const Vec3 d = b - a;
  // Both are fractions of the way from a to b. With a.x = 0, b.x = 10 and a box from x = 2 to 4,
  // the x slab narrows them to 0.2 and 0.4.
  float enter = 0.0f, leave = 1.0f;
  for (int axis = 0; axis < 3; ++axis) {
    // Parallel to this slab: there is no usable divisor, so the segment passes only if it already
    // lies between the two faces.
    if (std::fabs(d[axis]) < 1e-8f) {
      if (a[axis] < lo[axis] || a[axis] > hi[axis]) return false;
      continue;
    }
    float t0 = (lo[axis] - a[axis]) / d[axis];
    float t1 = (hi[axis] - a[axis]) / d[axis];
    // A segment running towards lower values meets the upper face first.
    if (t0 > t1) std::swap(t0, t1);
    enter = std::max(enter, t0);
    leave = std::min(leave, t1);
    if (enter > leave) return false;
  }
  return true;
}

void CollectRenderers(engine::Transform& t, std::vector<engine::Ref<engine::MeshRenderer>>& out) {
  if (auto* r = t.GetGameObject().GetComponent<engine::MeshRenderer>()) out.emplace_back(r);
  for (engine::Transform* child : t.Children()) CollectRenderers(*child, out);
}

}  // namespace

void SeeThrough::Reflect(engine::FieldVisitor& v) {
  v.Field("fadedAmount", fadedAmount);
  v.Field("fadeSeconds", fadeSeconds);
}

bool SeeThrough::Covers(const Box& box, const Vec3& camera, const Vec3& leader) {
  const Vec3 lo = box.Min(), hi = box.Max();
  // Height is not tested here, so a leader standing under a roof counts as inside.
  if (leader.x >= lo.x && leader.x <= hi.x && leader.z >= lo.z && leader.z <= hi.z) return true;
  return SegmentCrosses(box, camera, leader + Vec3(0.0f, kChestHeight, 0.0f)) ||
         SegmentCrosses(box, camera, leader + Vec3(0.0f, kTopHeight, 0.0f));
}

std::optional<Box> SeeThrough::VisibleBounds() const {
  Vec3 lo(std::numeric_limits<float>::max()), hi(-std::numeric_limits<float>::max());
  bool any = false;
  for (const auto& ref : _renderers) {
    const engine::MeshRenderer* r = ref.Get();
    if (!r || !r->Enabled() || !r->GetGameObject().ActiveInHierarchy()) continue;
    const engine::MeshData* mesh = engine::MeshLibrary::Find(r->mesh);
    if (!mesh) continue;
    const engine::Mat4 m = r->GetTransform().LocalToWorld();
    Vec3 rlo(std::numeric_limits<float>::max()), rhi(-std::numeric_limits<float>::max());
    // Each bit of corner picks min or max on one axis: 5 is binary 101, so max x, min y, max z.
    // All eight are needed, because after a rotation any of them can be the extreme one.
    for (int corner = 0; corner < 8; ++corner) {
      const Vec3 local((corner & 1) ? mesh->boundsMax.x : mesh->boundsMin.x,
                       (corner & 2) ? mesh->boundsMax.y : mesh->boundsMin.y,
                       (corner & 4) ? mesh->boundsMax.z : mesh->boundsMin.z);
      const Vec3 world = Vec3(m * engine::Vec4(local, 1.0f));
      rlo = glm::min(rlo, world);
      rhi = glm::max(rhi, world);
    }
    // The reveal cuts everything above the parent's height plus "_DiscardFactor" (see the renderer).
    if (const engine::Material* material = r->ActiveMaterial()) {
      if (std::optional<float> cut = material->GetFloat(kRevealId)) {
        const engine::Transform* parent = r->GetTransform().Parent();
        rhi.y = std::min(rhi.y, (parent ? parent->Position().y : 0.0f) + *cut);
        if (rhi.y <= rlo.y) continue;  // nothing shown yet
      }
    }
    lo = glm::min(lo, rlo);
    hi = glm::max(hi, rhi);
    any = true;
  }
  if (!any) return std::nullopt;
  return Box{(lo + hi) * 0.5f, (hi - lo) * 0.5f};
}

void SeeThrough::Start() {
  _renderers.clear();
  CollectRenderers(GetTransform(), _renderers);
}

void SeeThrough::LateUpdate() {
  engine::Engine& e = GetEngine();
  bool covering = false;
  const auto* player = Source::Controllers::GameController::GetPlayerController(e);
  const engine::Camera* camera = engine::Camera::Main(e);
  if (player && player->playerView && camera && !player->_gotoPosition) {
    if (std::optional<Box> box = VisibleBounds()) {
      covering = Covers(*box, camera->GetTransform().Position(), player->GetPlayerPosition());
    }
  }
  // With fadeSeconds 0.25, a frame of 0.05 s moves the fade by 0.2, so five frames complete it.
  // Zero or less switches at once.
  const float step = fadeSeconds > 0.0f ? e.GetTime().DeltaTime() / fadeSeconds : 1.0f;
  _fade = std::clamp(_fade + (covering ? step : -step), 0.0f, 1.0f);
  WriteFade();
}

// The fade is cleared here because no further LateUpdate would bring a disabled object back to
// solid.
void SeeThrough::OnDisable() {
  _fade = 0.0f;
  WriteFade();
}

void SeeThrough::WriteFade() {
  const float value = _fade * fadedAmount;
  // _written starts at -1, so even a first value of 0 goes out; after that, unchanged values skip
  // the renderers.
  if (value == _written) return;
  _written = value;
  for (const auto& ref : _renderers) {
    if (engine::MeshRenderer* r = ref.Get()) r->EditPropertyBlock().SetFloat(kFadeId, value);
  }
}
