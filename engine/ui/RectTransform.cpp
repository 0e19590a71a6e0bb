/*
 * Turns anchors, pivot, size and offset into transform positions and rectangles. LayoutAll settles
 * scales and sizes first, then runs Layout on the elements; each one measures itself against its
 * parent's Rect, so the parent must be placed before it. An element's place is held twice, in the
 * transform and in anchoredPosition, and _lastLocalPosition tells Layout whether the transform was
 * moved in between. The methods share canvas and parent look-ups, which RefreshLookups keeps
 * current.
 */
#include "engine/ui/RectTransform.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/platform/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/OrientationLayout.h"
#include "engine/ui/TextHeightFitter.h"
#include "engine/ui/VerticalLayoutGroup.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(RectTransform)

void RectTransform::Reflect(FieldVisitor& v) {
  v.Field("anchorMin", anchorMin);
  v.Field("anchorMax", anchorMax);
  v.Field("pivot", pivot);
  v.Field("sizeDelta", sizeDelta);
  v.Field("anchoredPosition", anchoredPosition);
}

void RectTransform::RefreshLookups() const {
  const uint64_t version = GetGameObject().GetScene().StructureVersion();
  if (version == _lookupVersion) return;
  const Transform* parent = GetTransform().Parent();
  _ownCanvas = GetGameObject().GetComponent<Canvas>();
  _ownGroup = GetGameObject().GetComponent<VerticalLayoutGroup>();
  _hostCanvas = nullptr;
  // Starts above this object, so a canvas on the object itself is kept apart in _ownCanvas, and
  // stops at the nearest one.
  for (const Transform* t = parent; t; t = t->Parent()) {
    if (Canvas* c = t->GetGameObject().GetComponent<Canvas>()) {
      _hostCanvas = c;
      break;
    }
  }
  // Only the direct parent counts. If it has no RectTransform this is null, and ParentRect falls
  // back to the screen.
  _parentRect = parent ? parent->GetGameObject().GetComponent<RectTransform>() : nullptr;
  _lookupVersion = version;
}

bool RectTransform::OnScreenCanvas() const {
  RefreshLookups();
  if (_ownCanvas.Alive()) return false;
  const Canvas* host = _hostCanvas.Get();
  return host && host->renderMode != CanvasRenderMode::WorldSpace;
}

void RectTransform::Remember() {
  _lastLocalPosition = GetTransform().LocalPosition();
  _laidOut = true;
}

void RectTransform::Awake() {
  if (!OnScreenCanvas()) return;
  // Also records the position, so the first Layout does not mistake the initial placement for a
  // move made by code.
  SetAnchoredPosition(anchoredPosition);
}

void RectTransform::Layout() {
  if (!OnScreenCanvas()) return;
  const Vec2 reference = AnchorReference(ParentRect());
  // Moved by code since the last layout (its own position, not its parent's): the move is kept.
  const float scale = ScaleFactor();
  if (_laidOut && GetTransform().LocalPosition() != _lastLocalPosition) {
    // The inverse of the placement below. With the reference at 400, scale 2 and the pivot moved
    // to 460, the offset becomes 30, and 400 + 30 * 2 puts the pivot at 460 again.
    anchoredPosition = (LaidOutPivot() - reference) / scale;
  }
  PlacePivot(reference + anchoredPosition * scale);
  Remember();
}

RectTransform* RectTransform::ParentElement() const {
  if (!OnScreenCanvas()) return nullptr;
  const Transform* parent = GetTransform().Parent();
  const Canvas* host = _hostCanvas.Get();  // looked up by OnScreenCanvas
  // A child of the canvas object itself is a top element: it is placed by its world position, not
  // by an offset from a parent's pivot.
  if (!parent || (host && &host->GetTransform() == parent)) return nullptr;
  return _parentRect.Get();
}

Vec2 RectTransform::LaidOutPivot() const {
  // Inside a parent element the offset from the parent's pivot is kept in the parent's own units, so
  // that the parent's turn and scale carry the element with it.
  if (const RectTransform* parent = ParentElement()) {
    const Vec3 from = parent->GetTransform().Position();
    const Vec3 local = GetTransform().LocalPosition();
    // The local offset is added as it is, without the parent's turn or scale: a parent at (300,
    // 200) and a local (20, -10) give (320, 190) even if the parent is turned.
    return Vec2(from.x + local.x, from.y + local.y);
  }
  const Vec3 p = GetTransform().Position();
  return Vec2(p.x, p.y);
}

void RectTransform::PlacePivot(const Vec2& point) {
  Transform& t = GetTransform();
  if (const RectTransform* parent = ParentElement()) {
    const Vec3 from = parent->GetTransform().Position();
    const Vec3 local(point.x - from.x, point.y - from.y, t.LocalPosition().z);
    // Written only when it differs, so a layout that changes nothing leaves the transform alone. z
    // is kept in both branches.
    if (local != t.LocalPosition()) t.SetLocalPosition(local);
    return;
  }
  const Vec3 p = t.Position();
  if (point.x != p.x || point.y != p.y) t.SetPosition(Vec3(point.x, point.y, p.z));
}

void RectTransform::LayoutAll(Scene& scene) {
  // Scales first: every size below depends on them. Then the placements that follow the screen's
  // orientation, the widths that lists give their entries and the heights that follow their texts,
  // which a layout group needs before it stacks them.
  scene.ForEach<CanvasScaler>([](CanvasScaler& scaler) {
    if (scaler.Enabled()) scaler.Apply();
  });
  scene.ForEach<OrientationLayout>([](OrientationLayout& layout) {
    if (layout.Enabled()) layout.Apply();
  });
  scene.ForEach<VerticalLayoutGroup>([](VerticalLayoutGroup& group) {
    if (group.Enabled()) group.SizeChildren();
  });
  const FontAtlas* font = scene.Service<const FontAtlas*>();
  scene.ForEach<TextHeightFitter>([font](TextHeightFitter& fitter) {
    if (fitter.Enabled()) fitter.Fit(font);
  });
  // Creation order puts parents before the children made with them, which is how UI is built here.
  scene.ForEach<RectTransform>([](RectTransform& r) {
    r.Layout();
    // _ownGroup is read directly because Layout has just refreshed it. The group arranges its
    // children once it has its own place.
    if (VerticalLayoutGroup* group = r._ownGroup.Get(); group && group->Enabled()) group->Arrange();
  });
}

ScreenRect RectTransform::ParentRect() const {
  // A screen-space canvas fills the screen whatever its own rectangle says.
  RefreshLookups();
  if (const Canvas* canvas = _ownCanvas.Get(); canvas && canvas->renderMode != CanvasRenderMode::WorldSpace) {
    const Screen& s = GetGameObject().GetScene().Service<Screen>();
    return ScreenRect{0, 0, static_cast<float>(s.Width()), static_cast<float>(s.Height())};
  }
  // Rect asks for its own parent's rectangle in turn, so this climbs until it reaches a
  // screen-space canvas or a parent without a RectTransform.
  if (const RectTransform* rect = _parentRect.Get()) return rect->Rect();
  const Screen& s = GetGameObject().GetScene().Service<Screen>();
  return ScreenRect{0, 0, static_cast<float>(s.Width()), static_cast<float>(s.Height())};
}

Vec2 RectTransform::Size() const {
  ScreenRect p = ParentRect();
  // The anchors take a share of the parent, already in pixels, so only sizeDelta is scaled.
  // Anchors 0 to 1 across 800 pixels with a sizeDelta of -40 at scale 2 give 800 - 80 = 720.
  return Vec2((anchorMax.x - anchorMin.x) * p.width, (anchorMax.y - anchorMin.y) * p.height) +
         sizeDelta * ScaleFactor();
}

float RectTransform::ScaleFactor() const {
  RefreshLookups();
  // A canvas on this object wins over the one above it.
  const Canvas* canvas = _ownCanvas.Alive() ? _ownCanvas.Get() : _hostCanvas.Get();
  if (!canvas || canvas->renderMode == CanvasRenderMode::WorldSpace) return 1.0f;
  // Stays above zero, since Layout and AnchoredPosition divide by it.
  return canvas->scaleFactor > 0.0f ? canvas->scaleFactor : 1.0f;
}

Vec2 RectTransform::AnchorReference(const ScreenRect& p) const {
  Vec2 amin(p.x + anchorMin.x * p.width, p.y + anchorMin.y * p.height);
  Vec2 amax(p.x + anchorMax.x * p.width, p.y + anchorMax.y * p.height);
  // The pivot picks the point within the anchor box: a box from 0 to 400 with pivot 0.25 gives
  // 100. When both anchors are equal, the pivot makes no difference.
  return amin + (amax - amin) * pivot;
}

ScreenRect RectTransform::Rect() const {
  RefreshLookups();
  if (const Canvas* canvas = _ownCanvas.Get(); canvas && canvas->renderMode != CanvasRenderMode::WorldSpace) {
    return ParentRect();
  }
  Vec2 size = Size();
  Vec3 p = GetTransform().Position();
  // Uses the transform's actual position, so a child carried round by a turned parent is reported
  // where it now is, but its size ignores turn and scale.
  return ScreenRect{p.x - pivot.x * size.x, p.y - pivot.y * size.y, size.x, size.y};
}

Vec2 RectTransform::AnchoredPosition() const {
  // Worked out from the transform, so it includes a move that the anchoredPosition field takes
  // over only at the next Layout.
  return (LaidOutPivot() - AnchorReference(ParentRect())) / ScaleFactor();
}

void RectTransform::SetAnchoredPosition(const Vec2& position) {
  anchoredPosition = position;
  PlacePivot(AnchorReference(ParentRect()) + position * ScaleFactor());
  // Without this, the next Layout would take the new position for a move made by code and compute
  // the offset back from it.
  if (OnScreenCanvas()) Remember();
}

bool RectTransform::Contains(const Vec2& point) const {
  ScreenRect r = Rect();
  // All four edges count as inside, so two elements that touch both contain a point on their
  // shared edge.
  return point.x >= r.x && point.x <= r.x + r.width && point.y >= r.y && point.y <= r.y + r.height;
}

}  // namespace engine
