/*
 * Each late update measures the label on screen at its base scale, picks a scale that brings its
 * height into the allowed band, and measures again. The second rectangle is published as the
 * bounds and tested against the HUD's, which sets the alpha the label fades towards. Projection
 * goes through a main camera looked up once per frame and shared by all labels of the engine.
 */
#include "Source/UI/WorldLabelFit.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "Source/UI/HudBand.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/loop/Engine.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"

ENGINE_REGISTER_COMPONENT_AS(Source::UI::WorldLabelFit, "WorldLabelFit")

namespace Source::UI {

using engine::ScreenRect;
using engine::Vec2;
using engine::Vec3;

void WorldLabelFit::Reflect(engine::FieldVisitor& v) {
  v.Field("maxScreenHeight", maxScreenHeight);
  v.Field("maxScreenShare", maxScreenShare);
  v.Field("minScreenHeight", minScreenHeight);
  v.Field("fadeSeconds", fadeSeconds);
}

void WorldLabelFit::Awake() {
  _baseScale = GetTransform().LocalScale();
  if (!GetGameObject().GetComponent<engine::CanvasGroup>()) GetGameObject().AddComponent<engine::CanvasGroup>();
}

Vec2 WorldLabelFit::HeightBand() const {
  const engine::Screen& screen = GetEngine().GetScreen();
  const float points = HudBand::ScaleFactor(GetEngine());
  const float tallest =
      std::min(maxScreenHeight * points, maxScreenShare * static_cast<float>(std::min(screen.Width(), screen.Height())));
  // Keeps smallest <= tallest, which std::clamp in LateUpdate requires. On a 1080 x 1920 screen at
  // scale factor 3 the defaults give tallest = min(96, 81) = 81 and smallest = min(72, 81) = 72.
  const float smallest = std::min(minScreenHeight * points, tallest);
  return Vec2(smallest, tallest);
}

namespace {
// The main camera as found this frame: every label projects itself twice a frame, and a search of
// the scene for each was a good part of a busy town's frame.
struct FrameCamera {
  int64_t frame = -1;
  engine::Ref<engine::Camera> camera;
};

const engine::Camera* MainCamera(engine::Engine& e) {
  FrameCamera& found = e.GameService<FrameCamera>();
  const int64_t frame = e.GetTime().FrameCount();
  // A failed search is kept for the frame too; only a camera that was found and has since died is
  // searched for again within it.
  if (found.frame != frame || (found.camera.IsSet() && !found.camera.Alive())) {
    found.camera = engine::Camera::Main(e);
    found.frame = frame;
  }
  return found.camera.Get();
}
}  // namespace

bool WorldLabelFit::Project(ScreenRect& bounds) const {
  const engine::Camera* camera = MainCamera(GetEngine());
  const auto* rect = GetGameObject().GetComponent<engine::RectTransform>();
  if (!camera || !rect) return false;
  const engine::Screen& screen = GetEngine().GetScreen();
  const Vec2 size = rect->Size();
  const engine::Mat4 toWorld = GetTransform().LocalToWorld();
  // Starts inverted, so the first corner sets both ends.
  Vec2 lo(std::numeric_limits<float>::max()), hi(-std::numeric_limits<float>::max());
  for (const Vec2& corner : {Vec2(0, 0), Vec2(1, 0), Vec2(0, 1), Vec2(1, 1)}) {
    const Vec2 local = (corner - rect->pivot) * size;
    const Vec3 world(toWorld * engine::Vec4(local, 0.0f, 1.0f));
    const Vec3 p = camera->WorldToScreenPoint(world, static_cast<float>(screen.Width()),
                                              static_cast<float>(screen.Height()));
    // One corner behind the camera rejects the whole label, as its projection would spoil the
    // rectangle. The negated test also rejects NaN.
    if (!(p.z > 0.0f)) return false;
    lo = glm::min(lo, Vec2(p));
    hi = glm::max(hi, Vec2(p));
  }
  bounds = ScreenRect{lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
  return true;
}

void WorldLabelFit::LateUpdate() {
  auto* canvas = GetGameObject().GetComponent<engine::Canvas>();
  auto* group = GetGameObject().GetComponent<engine::CanvasGroup>();
  if (!canvas || !group || !GetGameObject().GetComponent<engine::RectTransform>()) {
    if (!_reportedBadSetup) {
      engine::Log::Error("WorldLabelFit on '" + GetGameObject().Name() + "': needs a Canvas and a RectTransform");
      _reportedBadSetup = true;
    }
    return;
  }
  // Measured at the template's scale, then scaled into the band; the view is so far from the label,
  // compared with its size, that its height on screen grows in step with its scale.
  GetTransform().SetLocalScale(_baseScale);
  ScreenRect natural;
  _bounds = ScreenRect{};
  bool inView = Project(natural);
  if (inView && natural.height > 0.0f && std::isfinite(natural.height)) {
    const Vec2 band = HeightBand();
    // With a band of 72 to 81 pixels, a natural height of 36 gives fit 2, and one of 162 gives
    // 0.5.
    const float fit = std::clamp(natural.height, band.x, band.y) / natural.height;
    GetTransform().SetLocalScale(_baseScale * fit);
    inView = Project(_bounds);
  }
  // A label out of view counts as clear, so its alpha heads for 1 and its canvas stays on or comes
  // back.
  const bool clear = !inView || !HudBand::OverlapsAny(_bounds, HudBand::Rects(GetEngine()));
  const float wanted = clear ? 1.0f : 0.0f;
  if (!_started || fadeSeconds <= 0.0f) {
    _alpha = wanted;
    _started = true;
  } else {
    // At 0.15 s a frame of 0.03 s moves alpha by 0.2, so a full fade takes five such frames.
    // Unscaled time keeps fades going while the game's time is slowed or stopped.
    const float step = GetEngine().GetTime().UnscaledDeltaTime() / fadeSeconds;
    _alpha = wanted > _alpha ? std::min(wanted, _alpha + step) : std::max(wanted, _alpha - step);
  }
  group->alpha = _alpha;
  canvas->SetEnabled(_alpha > 0.0f);
}

}  // namespace Source::UI
