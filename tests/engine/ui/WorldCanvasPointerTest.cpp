#include <gtest/gtest.h>

#include <map>
#include <string>

#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiPointer.h"
#include "support/PointerFixture.h"

namespace {

using engine::Vec2;
using engine::Vec3;

/// Taps on buttons drawn in the world. The numbers are easy to work by hand: a 400 × 400 screen
/// and a main camera at the origin looking along +z with a 90° field of view, so a point X metres
/// right and Y metres up at depth Z is drawn at (200 + 200·X/Z, 200 + 200·Y/Z). Canvases are
/// scaled 0.01 (a canvas unit is a centimetre); a button is 200 × 100 units, 2 m × 1 m.
class WorldCanvasPointerTest : public test::PointerFixture {
 protected:
  WorldCanvasPointerTest() {
    engine.GetScreen().SetSize(400, 400);
    mainCamera = &SpawnCamera("main camera", Vec3(0));
    mainCamera->GetGameObject().SetTag("MainCamera");
  }

  engine::Camera& SpawnCamera(const std::string& name, const Vec3& at) {
    engine::GameObject& o = Spawn(name);
    o.GetTransform().SetPosition(at);
    auto& camera = o.AddComponent<engine::Camera>();
    camera.fieldOfView = 90.0f;
    return camera;
  }

  engine::Canvas& WorldCanvas(const std::string& name, const Vec3& at, const Vec3& euler = Vec3(0)) {
    engine::GameObject& o = Spawn(name);
    o.GetTransform().SetPosition(at);
    o.GetTransform().SetEulerAngles(euler);
    o.GetTransform().SetLocalScale(Vec3(0.01f));
    auto& canvas = o.AddComponent<engine::Canvas>();
    canvas.renderMode = engine::CanvasRenderMode::WorldSpace;
    o.AddComponent<engine::RectTransform>().sizeDelta = Vec2(400, 400);
    return canvas;
  }

  /// A 200 × 100 button at the middle of the canvas that counts its clicks in `clicks[name]`.
  engine::Button& ButtonOn(engine::Canvas& canvas, const std::string& name) {
    engine::GameObject& o = Spawn(name, &canvas.GetGameObject());
    o.AddComponent<engine::RectTransform>().sizeDelta = Vec2(200, 100);
    o.AddComponent<engine::Image>();
    auto& button = o.AddComponent<engine::Button>();
    button.onClick.AddListener([this, name] { ++clicks[name]; });
    return button;
  }

  void Tap(Vec2 at) {
    Down(at);
    Up(at);
  }

  engine::Camera* mainCamera;
  std::map<std::string, int> clicks;
};

TEST_F(WorldCanvasPointerTest, ATapClicksTheButtonWhereItIsDrawn) {
  struct Case {
    const char* where;
    Vec2 at;
    bool clicks;
  };
  // The button at 10 m spans x 180..220 and y 190..210 on screen.
  const Case cases[] = {
      {"its centre", {200, 200}, true},
      {"inside, near its top right corner", {218, 208}, true},
      {"just right of it (1.15 m out)", {223, 200}, false},
      {"just above it (0.6 m up)", {200, 212}, false},
      {"left of it", {170, 200}, false},
  };
  engine::Button& button = ButtonOn(WorldCanvas("panel", Vec3(0, 0, 10)), "buy");
  for (const Case& c : cases) {
    clicks.clear();
    Down(c.at);
    EXPECT_EQ(engine::UiPointer::HitTest(engine, c.at) == &button, c.clicks) << c.where;
    EXPECT_EQ(Joystick().active, !c.clicks) << c.where << ": a finger on the button is not the joystick's";
    Up(c.at);
    EXPECT_EQ(clicks["buy"], c.clicks ? 1 : 0) << c.where;
  }
}

TEST_F(WorldCanvasPointerTest, TheButtonIsHitAsItIsPlacedScaledAndTurnedOnItsCanvas) {
  struct Case {
    const char* element;
    Vec3 localPosition, localScale, localEuler;
    Vec2 at;
    bool clicks;
  };
  const Case cases[] = {
      // 0.75 m right of the middle is inside the plain button's 1 m half width...
      {"plain", Vec3(0), Vec3(1), Vec3(0), {215, 200}, true},
      {"plain, 0.9 m up", Vec3(0), Vec3(1), Vec3(0), {200, 218}, false},
      // ...a pulse to 1.5 widens it to 1.5 m...
      {"scaled 1.5, 1.1 m right", Vec3(0), Vec3(1.5f), Vec3(0), {222, 200}, true},
      {"scaled 1.5, 1.6 m right", Vec3(0), Vec3(1.5f), Vec3(0), {232, 200}, false},
      // ...a quarter turn makes it 1 m wide and 2 m tall...
      {"turned 90°, 0.9 m up", Vec3(0), Vec3(1), Vec3(0, 0, 90), {200, 218}, true},
      {"turned 90°, 0.75 m right", Vec3(0), Vec3(1), Vec3(0, 0, 90), {215, 200}, false},
      // ...and 300 units (3 m) to the right it spans x 240..280.
      {"moved 3 m right, at its centre", Vec3(300, 0, 0), Vec3(1), Vec3(0), {260, 200}, true},
      {"moved 3 m right, at the canvas middle", Vec3(300, 0, 0), Vec3(1), Vec3(0), {200, 200}, false},
  };
  engine::Canvas& canvas = WorldCanvas("panel", Vec3(0, 0, 10));
  engine::Transform& t = ButtonOn(canvas, "buy").GetTransform();
  for (const Case& c : cases) {
    t.SetLocalPosition(c.localPosition);
    t.SetLocalScale(c.localScale);
    t.SetLocalEulerAngles(c.localEuler);
    clicks.clear();
    Tap(c.at);
    EXPECT_EQ(clicks["buy"], c.clicks ? 1 : 0) << c.element;
  }
}

TEST_F(WorldCanvasPointerTest, ATiltedCanvasIsHitWhereTheRayMeetsItsPlane) {
  // Tilted 60° about x, the button's top edge (50 units along the canvas's tilted y axis) is
  // 0.25 m up at depth 10 ± 0.43, about 5 px above the middle, whichever way it leans.
  engine::Button& button = ButtonOn(WorldCanvas("panel", Vec3(0, 0, 10), Vec3(60, 0, 0)), "buy");
  // 3 px up: the ray meets the plane about 30 units up the canvas; 7 px: about 66 to 75.
  EXPECT_EQ(engine::UiPointer::HitTest(engine, Vec2(200, 203)), &button);
  EXPECT_EQ(engine::UiPointer::HitTest(engine, Vec2(200, 207)), nullptr)
      << "inside the button's outline if it stood upright, above it as it leans";
}

TEST_F(WorldCanvasPointerTest, NothingIsHitBehindTheCameraOrOnACanvasSeenEdgeOn) {
  struct Case {
    const char* canvas;
    Vec3 at, euler;
    bool clicks;
  };
  const Case cases[] = {
      {"in front", Vec3(0, 0, 10), Vec3(0), true},
      {"behind the camera", Vec3(0, 0, -10), Vec3(0), false},
      {"edge-on, turned 90° about y", Vec3(0, 0, 10), Vec3(0, 90, 0), false},
      {"edge-on, turned 90° about x", Vec3(0, 0, 10), Vec3(90, 0, 0), false},
  };
  for (const Case& c : cases) {
    engine::Canvas& canvas = WorldCanvas(c.canvas, c.at, c.euler);
    ButtonOn(canvas, c.canvas);
    Tap(Vec2(200, 200));
    EXPECT_EQ(clicks[c.canvas], c.clicks ? 1 : 0) << c.canvas;
    canvas.GetGameObject().SetActive(false);
  }
}

TEST_F(WorldCanvasPointerTest, TheNearerOfTwoWorldCanvasesTakesTheTapWhateverTheirOrder) {
  for (const bool nearerFirst : {true, false}) {
    SCOPED_TRACE(nearerFirst ? "the nearer made first" : "the nearer made last");
    engine::Canvas* nearer = nullptr;
    engine::Canvas* farther = nullptr;
    if (nearerFirst) nearer = &WorldCanvas("near", Vec3(0, 0, 5));
    farther = &WorldCanvas("far", Vec3(0, 0, 10));
    if (!nearerFirst) nearer = &WorldCanvas("near", Vec3(0, 0, 5));
    farther->sortingOrder = 10;  // the sorting order ranks screen canvases, not the world's
    ButtonOn(*nearer, "near");
    ButtonOn(*farther, "far");
    clicks.clear();
    // The near button (x 160..240, y 180..220 on screen) covers all of the far one (x 180..220).
    Tap(Vec2(200, 200));
    Tap(Vec2(216, 200));
    EXPECT_EQ(clicks["near"], 2);
    EXPECT_EQ(clicks["far"], 0);
    // Moved 5 m right, the near button is drawn at x 360..440: the far one takes the centre.
    nearer->GetTransform().SetPosition(Vec3(5, 0, 5));
    Tap(Vec2(200, 200));
    EXPECT_EQ(clicks["far"], 1);
    nearer->GetGameObject().SetActive(false);
    farther->GetGameObject().SetActive(false);
  }
}

TEST_F(WorldCanvasPointerTest, ALabelOnANearerCanvasDoesNotHideTheButtonBehindIt) {
  // A floating progress label, nearer the camera, over the button: labels take no pointers.
  engine::Canvas& label = WorldCanvas("progress", Vec3(0, 0, 5));
  engine::GameObject& text = Spawn("text", &label.GetGameObject());
  text.AddComponent<engine::RectTransform>().sizeDelta = Vec2(400, 400);
  text.AddComponent<engine::Text>().text = "3/5";
  ButtonOn(WorldCanvas("panel", Vec3(0, 0, 10)), "buy");
  Tap(Vec2(200, 200));
  EXPECT_EQ(clicks["buy"], 1);
}

TEST_F(WorldCanvasPointerTest, AScreenPanelOverTheWorldButtonTakesItsTap) {
  ButtonOn(WorldCanvas("panel", Vec3(0, 0, 10)), "buy");
  engine::GameObject& hud = Spawn("hud");
  auto& hudCanvas = hud.AddComponent<engine::Canvas>();
  hudCanvas.sortingOrder = -5;  // even below the world canvas's order, the screen lies on top
  hud.AddComponent<engine::RectTransform>();
  engine::GameObject& panel = Spawn("card", &hud);
  auto& rect = panel.AddComponent<engine::RectTransform>();
  rect.sizeDelta = Vec2(100, 100);
  rect.SetAnchoredPosition(Vec2(0));  // x 150..250, y 150..250: over the button
  panel.AddComponent<engine::Image>();

  Tap(Vec2(200, 200));
  EXPECT_EQ(clicks["buy"], 0) << "the card covers the button";
  EXPECT_FALSE(Joystick().active);
  panel.SetActive(false);
  Tap(Vec2(200, 200));
  EXPECT_EQ(clicks["buy"], 1) << "the card put away";
}

TEST_F(WorldCanvasPointerTest, TheCanvasesEventCameraTurnsTheTapIntoItsSpace) {
  // A second camera 5 m to the right, set as the canvas's event camera: through it the button at
  // x = 0 is drawn 5 m left of the middle, at x 200 - 200·5/10 = 100.
  engine::Canvas& canvas = WorldCanvas("panel", Vec3(0, 0, 10));
  ButtonOn(canvas, "buy");
  canvas.worldCamera = &SpawnCamera("side camera", Vec3(5, 0, 0));
  Tap(Vec2(100, 200));
  EXPECT_EQ(clicks["buy"], 1);
  Tap(Vec2(200, 200));
  EXPECT_EQ(clicks["buy"], 1) << "the main camera's view of it does not count";
  // Without an event camera the main camera's view is used; with no main camera, nothing is hit.
  canvas.worldCamera = nullptr;
  Tap(Vec2(200, 200));
  EXPECT_EQ(clicks["buy"], 2);
  mainCamera->GetGameObject().SetTag("Untagged");
  Tap(Vec2(200, 200));
  EXPECT_EQ(clicks["buy"], 2);
}

}  // namespace
