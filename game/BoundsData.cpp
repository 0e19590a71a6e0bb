/*
 * Keeps the running game's list of enabled areas and the links between them. OnEnable and
 * OnDisable maintain the list, FindNeighbors compares world boxes from GetBounds to add or remove
 * links in pairs, and the closest-area search walks the same list. The list holds plain pointers,
 * so an area must leave it in OnDisable before it goes away.
 */
#include "BoundsData.h"

#include <algorithm>
#include <limits>

#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/loop/Engine.h"

ENGINE_REGISTER_COMPONENT(BoundsData)

struct BoundsData::Registry {
  std::vector<BoundsData*> areas;
};

std::vector<BoundsData*>& BoundsData::AllBounds(engine::Engine& engine) { return engine.GameService<Registry>().areas; }

namespace {
/// How a box is written in level files: {"center": [...], "size": [...]}.
struct BoxFields {
  Box& box;
  void Reflect(engine::FieldVisitor& v) {
    // The locals start from the current box, so a field the visitor leaves untouched keeps its
    // value. Files hold the full size: 10 there becomes a half-extent of 5.
    engine::Vec3 center = box.center, size = box.Size();
    v.Field("center", center);
    v.Field("size", size);
    box = Box::FromCenterSize(center, size);
  }
};

bool Links(const BoundsData& from, const BoundsData* to) {
  return std::any_of(from.Connections.begin(), from.Connections.end(),
                     [to](const engine::Ref<BoundsData>& r) { return r.Get() == to; });
}
// Removes every matching link, so a duplicate goes too.
void Unlink(BoundsData& from, const BoundsData* to) {
  std::erase_if(from.Connections, [to](const engine::Ref<BoundsData>& r) { return r.Raw() == to; });
}
}  // namespace

Box BoundsData::GetBounds() const {
  engine::Vec3 p = GetTransform().Position();
  // Only the size is scaled, not the local centre: an object at (3, 2, 4) with local centre (1, 0,
  // 0) gives (4, 0, 4) at any scale. Rotation is ignored.
  engine::Vec3 center = engine::Vec3(p.x, 0.0f, p.z) + _localBounds.center;
  return Box::FromCenterSize(center, _localBounds.Size() * GetTransform().LossyScale());
}

BoundsData* BoundsData::GetClosestBounds(engine::Engine& engine, const engine::Vec3& point) {
  return GetClosestBounds(AllBounds(engine), point);
}

BoundsData* BoundsData::GetClosestBounds(const std::vector<BoundsData*>& boundsData, const engine::Vec3& point) {
  if (boundsData.empty()) return nullptr;
  float best = std::numeric_limits<float>::max();
  size_t bestIndex = 0;
  for (size_t i = 0; i < boundsData.size(); ++i) {
    float d = boundsData[i]->GetBounds().Distance(point);
    if (d <= best) {
      best = d;
      bestIndex = i;
    }
  }
  return boundsData[bestIndex];
}

const std::vector<BoundsData*>& BoundsData::OtherNeighbours(std::vector<BoundsData*>& out) const {
  out.clear();
  for (auto& c : Connections) {
    if (c.Alive() && c.Get() != this) out.push_back(c.Get());
  }
  return out;
}

void BoundsData::FindNeighbors() {
  // Only registered areas are visited, so a link to a disabled one stays as it is.
  for (BoundsData* other : std::vector<BoundsData*>(AllBounds(GetEngine()))) {
    if (other == this) continue;
    Box mine = GetBounds();
    mine.extents.y = 1.0f;
    // Two default areas, half-extent 5 on x, link with centres 10.5 apart, since 5.55 + 5 reaches
    // that far, but not at 10.6.
    mine.Expand(1.1f);
    if (mine.Intersects(other->GetBounds())) {
      // Both directions are checked first, because the other area may already have made the pair
      // in its own search.
      if (!Links(*this, other)) Connections.emplace_back(other);
      if (!Links(*other, this)) other->Connections.emplace_back(this);
    } else {
      Unlink(*this, other);
      Unlink(*other, this);
    }
  }
  if (Connections.empty()) engine::Log::Error("No connection found");
}

void BoundsData::OnEnable() {
  std::vector<BoundsData*>& all = AllBounds(GetEngine());
  // The search keeps an area from being listed twice; one that is enabled again goes to the end of
  // the order.
  if (std::find(all.begin(), all.end(), this) == all.end()) all.push_back(this);
}

void BoundsData::OnDisable() {
  // Other areas forget this one; its own links stay, and are not restored elsewhere on re-enabling.
  std::vector<BoundsData*>& all = AllBounds(GetEngine());
  for (BoundsData* b : all) Unlink(*b, this);
  std::erase(all, this);
}

void BoundsData::Reflect(engine::FieldVisitor& v) {
  BoxFields fields{_localBounds};
  v.Field("_localBounds", fields);
  v.Field("Connections", Connections);
}
