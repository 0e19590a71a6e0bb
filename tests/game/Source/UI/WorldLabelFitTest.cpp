// Labels over the world (a building's "2/5", "12/50$", the upgrade and land buttons) and the goal
// pins, measured on screen. The rules, in the HUD's points (pixels at its scale factor 1): an
// information label stands at most 32 points and 7.5 % of the screen's short side tall, and at least
// 24 points (a button 44 points and 9 %, at least 34: it must take a thumb), the cap winning where
// both cannot hold; a label that covers the HUD fades out and comes back when clear; no two pins
// cover each other, badge (44 points round its centre, its tip included) or word.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "GameFixture.h"
#include "Source/CameraFraming.h"
#include "Source/Controllers/AutoPilot.h"
#include "Source/Controllers/GameController.h"
#include "Source/Controllers/TutorialController.h"
#include "Source/Controllers/UIController.h"
#include "Source/MoneyProgressView.h"
#include "Source/UI/GoalMarkerView.h"
#include "Source/UI/GoalMarkers.h"
#include "Source/UI/WorldLabelFit.h"
#include "engine/input/InputSettings.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiDrawList.h"
#include "support/SceneFixture.h"

namespace {

using engine::ScreenRect;
using engine::Vec2;
using engine::Vec3;
using Source::Controllers::GameController;
using Source::UI::GoalMarkers;
using Source::UI::GoalMarkerView;
using Source::UI::WorldLabelFit;

bool Overlap(const ScreenRect& a, const ScreenRect& b) {
  return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

std::string Describe(const ScreenRect& r) {
  return "(" + std::to_string(r.x) + ", " + std::to_string(r.y) + ", " + std::to_string(r.width) + " x " +
         std::to_string(r.height) + ")";
}

/// Where a world-space canvas is drawn: the box round its four corners as the main camera shows them.
ScreenRect Drawn(engine::Engine& e, const engine::GameObject& label) {
  const auto* rect = label.GetComponent<engine::RectTransform>();
  const engine::Camera* camera = engine::Camera::Main(e);
  const engine::Mat4 toWorld = label.GetTransform().LocalToWorld();
  Vec2 lo(1e9f), hi(-1e9f);
  for (const Vec2& corner : {Vec2(0, 0), Vec2(1, 0), Vec2(0, 1), Vec2(1, 1)}) {
    const Vec2 local = (corner - rect->pivot) * rect->Size();
    const Vec3 p = camera->WorldToScreenPoint(Vec3(toWorld * engine::Vec4(local, 0.0f, 1.0f)));
    lo = glm::min(lo, Vec2(p));
    hi = glm::max(hi, Vec2(p));
  }
  return ScreenRect{lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

// ---- One label in front of a camera, far and near.

/// A camera at the origin looking along +z (60 degrees of view, up and down) over a 390 x 844
/// screen, and a 260 x 110 label at a scale of 0.01: 1.1 m tall, so 844 / (2 tan 30°) × 1.1 / d,
/// about 804 / d pixels at a distance d.
class WorldLabelBandTest : public test::SceneFixture {
 protected:
  void SetUp() override {
    engine.GetScreen().SetSize(390, 844);
    engine::GameObject& eye = Spawn("Camera");
    eye.SetTag("MainCamera");
    eye.AddComponent<engine::Camera>().fieldOfView = 60.0f;
    label = &Spawn("Label");
    label->AddComponent<engine::Canvas>().renderMode = engine::CanvasRenderMode::WorldSpace;
    auto& rect = label->AddComponent<engine::RectTransform>();
    rect.sizeDelta = Vec2(260, 110);
    label->GetTransform().SetLocalScale(Vec3(0.01f));
    fit = &label->AddComponent<WorldLabelFit>();
  }
  engine::GameObject* label = nullptr;
  WorldLabelFit* fit = nullptr;
};

TEST_F(WorldLabelBandTest, ALabelStaysInsideItsBandHoweverFarTheCameraStands) {
  struct Distance {
    float metres;
    float height;  // pixels on screen
    float scale;   // the label's scale afterwards
  };
  const float natural30 = 844.0f / (2.0f * std::tan(glm::radians(30.0f))) * 1.1f / 30.0f;
  const float cap = 0.075f * 390.0f;  // 29.25
  const Distance distances[] = {
      {1000.0f, 24.0f, 0.01f * 24.0f / (804.05f / 1000.0f)},  // pulled far back: raised to 24 px
      {100.0f, 24.0f, 0.01f * 24.0f / 8.0405f},
      {30.0f, natural30, 0.01f},                              // 26.8 px: left as it is
      {10.0f, cap, 0.01f * cap / 80.405f},                    // close: cut to the cap
      {2.0f, cap, 0.01f * cap / 402.03f},
  };
  for (const Distance& d : distances) {
    label->GetTransform().SetPosition(Vec3(0, 0, d.metres));
    Step();
    EXPECT_NEAR(fit->ScreenBounds().height, d.height, 0.05f) << d.metres << " m";
    EXPECT_NEAR(Drawn(engine, *label).height, d.height, 0.05f) << d.metres << " m, as drawn";
    EXPECT_NEAR(label->GetTransform().LocalScale().x / d.scale, 1.0f, 1e-3f) << d.metres << " m";
    EXPECT_NEAR(fit->ScreenBounds().width / fit->ScreenBounds().height, 260.0f / 110.0f, 1e-3f) << "not stretched";
  }
  // Behind the camera it is not measured: it keeps the scale it was made with.
  label->GetTransform().SetPosition(Vec3(0, 0, -10));
  Step();
  EXPECT_EQ(fit->ScreenBounds(), ScreenRect{});
  EXPECT_FLOAT_EQ(label->GetTransform().LocalScale().x, 0.01f);
}

TEST_F(WorldLabelBandTest, TheBandIsInTheHudsPointsCutOnASmallScreenAndTheCapWinsOnATinyOne) {
  label->GetTransform().SetPosition(Vec3(0, 0, 2));
  // The HUD's scale comes from the goal pins' canvas.
  engine::GameObject& pins = Spawn("Goal pins");
  auto& hud = pins.AddComponent<engine::Canvas>();
  pins.AddComponent<engine::RectTransform>();
  pins.AddComponent<GoalMarkers>();
  struct ScreenCase {
    int width, height;
    float hudScale;
    float smallest, tallest;
  };
  const ScreenCase screens[] = {
      {390, 844, 1.0f, 24.0f, 29.25f},  // 7.5 % of 390 under 32 points
      {844, 390, 1.0f, 24.0f, 29.25f},
      {1280, 720, 1.0f, 24.0f, 32.0f},
      {2560, 1440, 1.0f, 24.0f, 32.0f},
      {2560, 1440, 2.5f, 60.0f, 80.0f},  // a HUD drawn 2.5 times as large: so are the labels
      {200, 300, 1.0f, 15.0f, 15.0f},    // 7.5 % of 200 is 15 px: too small for 24, the cap wins
  };
  for (const ScreenCase& s : screens) {
    engine.GetScreen().SetSize(s.width, s.height);
    hud.scaleFactor = s.hudScale;
    Step();
    const Vec2 band = fit->HeightBand();
    EXPECT_FLOAT_EQ(band.x, s.smallest) << s.width << " x " << s.height;
    EXPECT_FLOAT_EQ(band.y, s.tallest) << s.width << " x " << s.height;
    EXPECT_NEAR(fit->ScreenBounds().height, s.tallest, 0.05f) << "close up: the cap, " << s.width << " x " << s.height;
  }
}

// ---- The shipped game.

/// The shipped scene on one shipped town, from a fresh profile, at one screen size.
class ShippedGame {
 public:
  ShippedGame(int level, int width, int height, bool autopilot) : engine(Options()) {
    engine.GetScreen().SetSize(width, height);
    auto input = engine::InputSettings::LoadIfPresent(engine.Assets());
    EXPECT_TRUE(input.Ok());
    if (input.Ok()) engine.Input().SetSettings(input.Value());
    engine.Preferences().SetInt("GAME_LEVEL", level);
    auto scene = engine.Assets().LoadTemplate("scenes/main.json");
    EXPECT_TRUE(scene.Ok()) << (scene.Ok() ? "" : scene.Error().ToString());
    if (!scene.Ok()) return;
    engine::GameObject& root = engine.Instantiate(*scene.Value());
    if (autopilot) root.AddComponent<Source::Controllers::AutoPilot>();
    engine.Step(test::kFrame);
  }
  static engine::EngineOptions Options() {
    engine::EngineOptions options;
    options.seed = 7;
    options.assetsRoot = TRADESFOLK_ASSETS;
    return options;
  }
  void Step(int frames = 1) {
    for (int i = 0; i < frames; ++i) engine.Step(test::kFrame);
  }
  /// Steps until the level's opening look (the view's glide to the first goal and back) is over and
  /// the view stands still, so that a label put at a point of the screen stays there; false when it
  /// has not come to rest within ten seconds.
  bool StepUntilTheViewRests() {
    engine::Camera* camera = engine::Camera::Main(engine);
    if (!camera) return false;
    const auto* framing = camera->GetGameObject().GetComponent<Source::CameraFraming>();
    Vec3 last = camera->GetTransform().Position();
    for (int i = 0; i < 600; ++i) {
      Step();
      const Vec3 now = camera->GetTransform().Position();
      const bool lookOver = !framing || framing->_openingLook == Source::CameraFraming::OpeningLook::Done;
      if (lookOver && glm::length(now - last) < 1e-4f) return true;
      last = now;
    }
    return false;
  }
  GameController& Game() { return *GameController::Instance(engine); }
  GoalMarkers& Pins() { return *GoalMarkers::Find(engine); }

  /// What the HUD shows now, element by element: every text and image drawn under the elements the
  /// pins keep clear of, and under the tutorial's card when it is up.
  std::vector<ScreenRect> HudRects() {
    std::vector<ScreenRect> rects;
    std::vector<const engine::GameObject*> roots;
    for (const auto& element : Pins().keepClearOf) {
      if (element) roots.push_back(&element->GetGameObject());
    }
    const auto& tutorial = *Game().tutorialController;
    if (tutorial.isEnabled && tutorial.PanelOf(tutorial.state)) roots.push_back(tutorial.PanelOf(tutorial.state));
    for (const engine::GameObject* root : roots) AddDrawn(root->GetTransform(), rects);
    return rects;
  }
  /// The world labels on screen now, with how visible they are.
  struct Label {
    const engine::GameObject* object;
    ScreenRect drawn;
    float alpha;
    bool button;
  };
  std::vector<Label> Labels() {
    std::vector<Label> out;
    for (WorldLabelFit* fit : engine.GetScene().FindAll<WorldLabelFit>()) {
      const engine::GameObject& o = fit->GetGameObject();
      const auto* canvas = o.GetComponent<engine::Canvas>();
      const Vec3 centre = engine::Camera::Main(engine)->WorldToScreenPoint(o.GetTransform().Position());
      const float alpha = canvas->Enabled() ? o.GetComponent<engine::CanvasGroup>()->alpha : 0.0f;
      const ScreenRect r = Drawn(engine, o);
      const ScreenRect screen{0, 0, float(engine.GetScreen().Width()), float(engine.GetScreen().Height())};
      if (centre.z <= 0.0f || !Overlap(r, screen) || !Shows(o)) continue;
      out.push_back({&o, r, alpha, o.GetComponent<engine::Button>() != nullptr});
    }
    return out;
  }
  /// Each drawn pin's parts: the badge's square (44 points round its centre, the tip included) and its word.
  std::vector<std::vector<ScreenRect>> PinParts() {
    std::vector<std::vector<ScreenRect>> pins;
    for (const engine::Transform* child : Pins().GetTransform().Children()) {
      const engine::GameObject& pin = child->GetGameObject();
      const auto* view = pin.GetComponent<GoalMarkerView>();
      if (!view || !pin.ActiveInHierarchy()) continue;
      const Vec3 c = pin.GetTransform().Position();
      const float r = 44.0f * Pins().GetGameObject().GetComponent<engine::Canvas>()->scaleFactor;
      std::vector<ScreenRect> parts{ScreenRect{c.x - r, c.y - r, 2.0f * r, 2.0f * r}};
      if (view->caption && !view->caption->text.empty()) {
        parts.push_back(view->caption->GetGameObject().GetComponent<engine::RectTransform>()->Rect());
      }
      pins.push_back(parts);
    }
    return pins;
  }

  engine::Engine engine;

 private:
  /// Whether a label shows anything (a label over a store that earns nothing yet hides its text).
  static bool Shows(const engine::GameObject& label) {
    for (const engine::Transform* child : label.GetTransform().Children()) {
      const auto* text = child->GetGameObject().GetComponent<engine::Text>();
      if (text && text->IsActiveAndEnabled() && !text->text.empty()) return true;
    }
    return label.GetComponent<engine::Button>() != nullptr;
  }
  static void AddDrawn(const engine::Transform& t, std::vector<ScreenRect>& rects) {
    const engine::GameObject& o = t.GetGameObject();
    if (!o.ActiveInHierarchy()) return;
    for (const engine::Transform* up = &t; up; up = up->Parent()) {
      if (auto* canvas = up->GetGameObject().GetComponent<engine::Canvas>()) {
        if (!canvas->Enabled()) return;
        break;
      }
    }
    const auto* text = o.GetComponent<engine::Text>();
    const auto* image = o.GetComponent<engine::Image>();
    const bool draws = (text && text->Enabled() && !text->text.empty()) || (image && image->Enabled() && image->color.a > 0);
    if (draws) rects.push_back(o.GetComponent<engine::RectTransform>()->Rect());
    for (const engine::Transform* child : t.Children()) AddDrawn(*child, rects);
  }
};

struct BusyCase {
  int level;
  int width, height;
};

std::string Name(const ::testing::TestParamInfo<BusyCase>& info) {
  return "Level" + std::to_string(info.param.level) + "_" + std::to_string(info.param.width) + "x" +
         std::to_string(info.param.height);
}

class WorldLabelsOnShippedTownsTest : public ::testing::TestWithParam<BusyCase> {};

// The autopilot plays half a minute of a busy town (Stonebridge's farm, Grand Harbor's crowd of
// five hundred); every sixth frame, every label on screen keeps inside its band and off the HUD
// (or is fading out), and no two pins cover each other or the HUD.
TEST_P(WorldLabelsOnShippedTownsTest, LabelsKeepTheirSizeAndStayOffTheHudAndPinsOffEachOther) {
  const BusyCase& c = GetParam();
  ShippedGame game(c.level, c.width, c.height, true);
  const float shortSide = static_cast<float>(std::min(c.width, c.height));
  const float points = game.Pins().GetGameObject().GetComponent<engine::Canvas>()->scaleFactor;
  int labelsSeen = 0, pinPairsSeen = 0, fadedUnderHud = 0;
  for (int frame = 0; frame < 30 * 60; ++frame) {
    game.Step();
    if (frame % 6 != 0) continue;
    const std::vector<ScreenRect> hud = game.HudRects();
    for (const ShippedGame::Label& label : game.Labels()) {
      const float tallest = std::min(points * (label.button ? 44.0f : 32.0f), shortSide * (label.button ? 0.09f : 0.075f));
      const float smallest = std::min(points * (label.button ? 34.0f : 24.0f), tallest);
      EXPECT_LE(label.drawn.height, tallest + 0.5f) << label.object->Name() << " at frame " << frame;
      EXPECT_GE(label.drawn.height, smallest - 0.5f) << label.object->Name() << " at frame " << frame;
      const bool underHud =
          std::any_of(hud.begin(), hud.end(), [&](const ScreenRect& r) { return Overlap(r, label.drawn); });
      if (label.alpha > 0.0f) ++labelsSeen;
      if (underHud) {
        ++fadedUnderHud;
        EXPECT_LT(label.alpha, 1.0f) << label.object->Name() << " over the HUD at " << Describe(label.drawn)
                                     << ", frame " << frame;
      }
    }
    const auto pins = game.PinParts();
    for (size_t i = 0; i < pins.size(); ++i) {
      for (const ScreenRect& part : pins[i]) {
        for (const ScreenRect& r : hud) EXPECT_FALSE(Overlap(part, r)) << "a pin over the HUD, frame " << frame;
        for (size_t j = i + 1; j < pins.size(); ++j) {
          for (const ScreenRect& other : pins[j]) {
            EXPECT_FALSE(Overlap(part, other))
                << "pins " << i << " and " << j << ": " << Describe(part) << " over " << Describe(other) << ", frame "
                << frame;
          }
        }
      }
      pinPairsSeen += static_cast<int>(pins.size() - 1 - i);
    }
  }
  EXPECT_GT(labelsSeen, 0) << "some label was on screen";
  EXPECT_GT(pinPairsSeen, 0) << "at times two pins or more were up";
  RecordProperty("pinPairs", pinPairsSeen);
  RecordProperty("labelsUnderHud", fadedUnderHud);
}

INSTANTIATE_TEST_SUITE_P(Screens, WorldLabelsOnShippedTownsTest,
                         ::testing::Values(BusyCase{3, 360, 640}, BusyCase{3, 390, 844}, BusyCase{3, 844, 390},
                                           BusyCase{3, 1280, 720}, BusyCase{3, 2560, 1440}, BusyCase{7, 360, 640},
                                           BusyCase{7, 390, 844}, BusyCase{7, 844, 390}, BusyCase{7, 1280, 720},
                                           BusyCase{7, 2560, 1440}),
                         Name);

// A building's label placed where the pause button is: it fades out within its fade (0.15 s),
// takes no tap there, and is back, whole, once it stands clear.
TEST(WorldLabelUnderTheHudTest, ALabelUnderThePauseButtonFadesOutAndComesBackWhenClear) {
  ShippedGame game(3, 390, 844, false);
  ASSERT_TRUE(game.StepUntilTheViewRests()) << "the label is put on screen once: the view must stand still";
  engine::GameObject* pause = game.engine.GetScene().Find("Pause");
  ASSERT_NE(pause, nullptr);
  const ScreenRect button = pause->GetComponent<engine::RectTransform>()->Rect();
  auto labels = game.engine.GetScene().FindAll<WorldLabelFit>();
  ASSERT_FALSE(labels.empty());
  engine::GameObject& label = labels.front()->GetGameObject();
  engine::Camera& camera = *engine::Camera::Main(game.engine);
  const auto placeAt = [&](const Vec2& screenPoint) {
    const engine::Ray ray = camera.ScreenPointToRay(screenPoint, 390.0f, 844.0f);
    label.GetTransform().SetPosition(ray.origin + ray.direction * 20.0f);
  };
  const Vec2 underPause(button.x + 0.5f * button.width, button.y + 0.5f * button.height);
  placeAt(underPause);
  game.Step();
  EXPECT_TRUE(Overlap(Drawn(game.engine, label), button));
  EXPECT_LT(label.GetComponent<engine::CanvasGroup>()->alpha, 1.0f) << "fading";
  game.Step(9);  // 0.167 s
  EXPECT_FALSE(label.GetComponent<engine::Canvas>()->Enabled()) << "gone";

  placeAt(Vec2(195, 300));
  game.Step();
  EXPECT_TRUE(label.GetComponent<engine::Canvas>()->Enabled());
  game.Step(9);
  EXPECT_FLOAT_EQ(label.GetComponent<engine::CanvasGroup>()->alpha, 1.0f) << "back";
}

// A store that earns nothing yet hides its label: the shipped label then draws nothing at all, no
// empty plate either.
TEST(ShippedMoneyLabelTest, AHiddenStoreLabelDrawsNothing) {
  engine::Engine e(ShippedGame::Options());
  auto made = e.Assets().LoadTemplate("templates/ui/money_progress.json");
  ASSERT_TRUE(made.Ok()) << made.Error().ToString();
  auto* view = e.Instantiate(*made.Value()).GetComponent<Source::MoneyProgressView>();
  ASSERT_NE(view, nullptr);
  engine::UiDrawList list;
  view->Show(false);
  engine::UiDrawList::Build(e, nullptr, list);
  EXPECT_EQ(list.QuadCount(), 0u);
  EXPECT_EQ(list.Stats().textsWithoutFont, 0) << "no text asked to be drawn";
  view->SetProgress(10, 60);
  view->Show(true);
  engine::UiDrawList::Build(e, nullptr, list);
  EXPECT_GT(list.QuadCount(), 0u) << "the plate";
  EXPECT_EQ(list.Stats().textsWithoutFont, 1) << "and the text";
}

}  // namespace
