// Where the tutorial's arrow stands on a screen of uneven size: bobbing above a target in view,
// held inside the 64-pixel margin and turned towards a target out of view or within the margin.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "GameFixture.h"
#include "engine/loop/Engine.h"
#include "engine/render/Camera.h"
#include "engine/ui/RectTransform.h"

namespace {

using engine::Vec2;
using engine::Vec3;
using Source::Controllers::ETutorialState;

constexpr int kWidth = 1171;
constexpr int kHeight = 2011;
constexpr float kMargin = 64.0f;

class TutorialArrowTest : public test::GameFixture {
 protected:
  void SetUp() override {
    engine.GetScreen().SetSize(kWidth, kHeight);
    StartGame();
    Advance(6.5);  // past the first level's welcome
    Tutorial().isEnabled = false;
    Tutorial().objectToPoint.Reset();
    Step();
  }
  void Point(ETutorialState s, engine::GameObject& target) {
    Tutorial().isEnabled = false;
    Tutorial().SetState(s);
    Tutorial().objectToPoint = engine::Ref<engine::GameObject>(&target);
    Tutorial().Show(true);
  }
  engine::Camera& MainCamera() { return *engine::Camera::Main(engine); }
  Vec3 ScreenPoint(const Vec3& world) { return MainCamera().WorldToScreenPoint(world, kWidth, kHeight); }
  /// A target seen at `pixels` from the screen's centre, 25 m in front of the camera: at a fixed depth
  /// the projection is linear along the camera's own axes, so a metre is measured on each.
  engine::GameObject& TargetAt(Vec2 pixels) {
    const engine::Transform& cam = MainCamera().GetTransform();
    const Vec3 centre = cam.Position() + cam.Rotation() * Vec3(0.0f, 0.0f, 25.0f);
    const Vec3 side = cam.Rotation() * Vec3(1.0f, 0.0f, 0.0f), up = cam.Rotation() * Vec3(0.0f, 1.0f, 0.0f);
    const float perMetreX = ScreenPoint(centre + side).x - ScreenPoint(centre).x;
    const float perMetreY = ScreenPoint(centre + up).y - ScreenPoint(centre).y;
    engine::GameObject& target = Spawn("target");
    target.GetTransform().SetPosition(centre + side * (pixels.x / perMetreX) + up * (pixels.y / perMetreY));
    return target;
  }
  Vec3 Arrow() { return Tutorial().arrowRectTransform->GetGameObject().GetTransform().Position(); }
  /// The arrow's turn about the screen's z axis, in degrees.
  float ArrowTurn() {
    const Vec3 x = Tutorial().arrowRectTransform->GetGameObject().GetTransform().LocalRotation() * Vec3(1, 0, 0);
    return glm::degrees(std::atan2(x.y, x.x));
  }
};

/// The angle between two turns, in degrees from 0 to 180.
float TurnApart(float a, float b) {
  const float d = std::fmod(std::fabs(a - b), 360.0f);
  return std::min(d, 360.0f - d);
}

TEST_F(TutorialArrowTest, OverATargetInViewItBobsBetween12And52PixelsWithAPeriodOfPiSeconds) {
  engine::GameObject& target = TargetAt(Vec2(-137.0f, -211.0f));
  Point(ETutorialState::MOVE_HERE, target);
  // Sampled at uneven frames over a little more than one bob.
  float lowest = 1e9f, highest = -1e9f;
  for (int frame = 0; frame < 210; frame += 11) {
    Step(11);
    const double t = engine.GetTime().GameTime();
    const Vec3 p = ScreenPoint(target.GetTransform().Position());
    const float lift = Arrow().y - p.y;
    EXPECT_NEAR(lift, 32.0f + 20.0f * std::sin(2.0f * static_cast<float>(t)), 0.05f) << "at " << t << " s";
    EXPECT_NEAR(Arrow().x, p.x, 0.01f);
    EXPECT_NEAR(ArrowTurn(), 0.0f, 0.01f);
    lowest = std::min(lowest, lift), highest = std::max(highest, lift);
  }
  EXPECT_LT(lowest, 14.0f) << "the bob comes down to 12 pixels";
  EXPECT_GT(highest, 50.0f) << "and goes up to 52";
}

TEST_F(TutorialArrowTest, ForATargetOutOfViewOrWithinTheMarginItIsHeldAtTheMarginTurnedTowardsIt) {
  const float right = kWidth - kMargin, top = kHeight - kMargin;
  const struct {
    const char* name;
    Vec2 fromCentre;
    float x, y;  // where the arrow stands; NAN: at the target's own x or y
  } cases[] = {
      {"far right", {5000.0f, 37.0f}, right, NAN},
      {"far left", {-5000.0f, -41.0f}, kMargin, NAN},
      {"far above", {-23.0f, 5000.0f}, NAN, top},
      {"30 pixels under the top", {101.0f, kHeight * 0.5f - 30.0f}, NAN, top},
      {"40 pixels from the right", {kWidth * 0.5f - 40.0f, 57.0f}, right, NAN},
      {"30 pixels from the left", {-kWidth * 0.5f + 30.0f, -3.0f}, kMargin, NAN},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    engine::GameObject& target = TargetAt(c.fromCentre);
    Point(ETutorialState::FIND_A_TAXI, target);
    Step();
    const Vec3 p = ScreenPoint(target.GetTransform().Position());
    EXPECT_NEAR(Arrow().x, std::isnan(c.x) ? p.x : c.x, 0.01f);
    EXPECT_NEAR(Arrow().y, std::isnan(c.y) ? p.y : c.y, 0.01f) << "held, not bobbing";
    // Turned by the direction from the screen's centre to the target, a quarter on: it points down unturned.
    const float turn = glm::degrees(std::atan2(p.y - kHeight * 0.5f, p.x - kWidth * 0.5f)) + 90.0f;
    EXPECT_LT(TurnApart(ArrowTurn(), turn), 0.5f) << ArrowTurn() << " degrees, not " << turn;
    Scene().Destroy(target);
    Step();
  }
}

TEST_F(TutorialArrowTest, WhereverTheTargetIsTheArrowKeepsTheMarginAndPointsAtIt) {
  // Thirteen directions far off screen, and targets in each margin band, the bottom's among them.
  std::vector<Vec2> offsets;
  for (int i = 0; i < 13; ++i) {
    const float a = 2.0f * glm::pi<float>() * (static_cast<float>(i) + 0.25f) / 13.0f;
    offsets.push_back(4000.0f * Vec2(std::cos(a), std::sin(a)));
  }
  offsets.push_back({-31.0f, -kHeight * 0.5f + 40.0f});
  offsets.push_back({kWidth * 0.5f - 20.0f, -kHeight * 0.5f + 25.0f});
  offsets.push_back({-kWidth * 0.5f + 10.0f, kHeight * 0.5f - 10.0f});
  for (const Vec2& o : offsets) {
    SCOPED_TRACE(::testing::Message() << "target at (" << o.x << ", " << o.y << ") from the centre");
    engine::GameObject& target = TargetAt(o);
    Point(ETutorialState::FIND_A_TAXI, target);
    Step();
    const Vec3 tip = Arrow();
    EXPECT_GE(tip.x, kMargin - 0.01f);
    EXPECT_LE(tip.x, kWidth - kMargin + 0.01f);
    EXPECT_GE(tip.y, kMargin - 0.01f);
    EXPECT_LE(tip.y, kHeight - kMargin + 0.01f);
    // Unturned it points down; turned by a, along (sin a, -cos a).
    const float a = glm::radians(ArrowTurn());
    const Vec3 p = ScreenPoint(target.GetTransform().Position());
    const Vec2 towards = glm::normalize(Vec2(p.x - tip.x, p.y - tip.y));
    EXPECT_GT(glm::dot(Vec2(std::sin(a), -std::cos(a)), towards), 0.9f);
    Scene().Destroy(target);
    Step();
  }
}

}  // namespace
