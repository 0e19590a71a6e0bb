#include "Source/CameraFraming.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "CrowdSceneFixture.h"
#include "Source/ColorPickupView.h"
#include "Source/Controllers/TutorialController.h"
#include "Source/PlayerProfile.h"
#include "Source/Structs_and_enums/FollowCounts.h"
#include "engine/input/ScriptedInputSource.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"

namespace {

using engine::Vec2;
using engine::Vec3;
using Source::Enums::EWorkerTypes;

/// The shipped scene's camera arrangement on the fixture scene: the player controller's camera is
/// the rig (14 m up, 12 m back, pitched 45 degrees), and the drawn camera is its child with the
/// framing. Its tunings are the test's own, so that the expected values follow from them.
Source::CameraFraming& AddDrawnCamera(engine::Engine& engine, engine::GameObject& rig) {
  rig.SetTag("Untagged");
  engine::GameObject& drawn = engine.GetScene().CreateObject("Drawn camera", &rig.GetTransform());
  drawn.SetTag("MainCamera");
  drawn.AddComponent<engine::Camera>().fieldOfView = 50.0f;
  auto& framing = drawn.AddComponent<Source::CameraFraming>();
  framing.minViewWidth = 0.0f;
  framing.viewAhead = 0.0f;
  framing.pullBackPerFollower = 0.5f;
  framing.maxPullBack = 8.0f;
  framing.lookAheadDistance = 2.5f;
  return framing;
}

// The leader's depth in the rig's view: the offset (0, 14, -12) along the forward of a 45 degree
// pitch, (0, -0.7071, 0.7071): 14 x 0.7071 + 12 x 0.7071.
constexpr float kRigDepth = 18.385f;
// Where the rig's view meets the ground beyond what it is on: 14 m up at 45 degrees it meets the
// ground 14 m ahead, and it stands 12 m back.
constexpr Vec3 kRigAim{0, 0, 2};

/// Helpers that read the drawn view the way a player sees it.
struct View {
  engine::Engine& engine;
  const engine::Transform& Drawn() { return engine::Camera::Main(engine)->GetTransform(); }
  /// The leader's distance from the drawn camera along its view axis.
  float DepthOf(const Vec3& leader) { return glm::dot(leader - Drawn().Position(), Drawn().Forward()); }
  /// What the view is on: the point of the ground at height `y` that the rig would aim past by
  /// kRigAim to put it where the rig puts the leader.
  Vec3 OnGround(float y) {
    const Vec3 c = Drawn().Position(), f = Drawn().Forward();
    return c + f * ((y - c.y) / f.y) - kRigAim;
  }
};

class FramingTest : public test::CrowdSceneFixture {
 protected:
  void SetUp() override {
    StartCrowdScene({{EWorkerTypes::COOK, 12}, {EWorkerTypes::FARMER, 8}});
    framing = &AddDrawnCamera(engine, Game().playerController->playerCamera->GetGameObject());
    stick = &engine.Input().AddSource<engine::ScriptedInputSource>();
    Step();
  }
  int Following() {
    Source::Structs_and_enums::FollowCounts counts;
    for (const auto& r : Crowd().GetCrowdPoints()) counts.Count(r);
    return counts.followers;
  }
  View view{engine};
  Source::CameraFraming* framing = nullptr;
  engine::ScriptedInputSource* stick = nullptr;
};

TEST_F(FramingTest, TheCameraStandsBackAsFollowersGatherAndComesBackWhenTheyLeave) {
  EXPECT_NEAR(view.DepthOf(Leader().Position()), kRigDepth, 0.01f) << "no crowd: the drawn camera is the rig's";
  Game().playerController->ChangePickupType(EWorkerTypes::COOK);
  std::vector<PointTransformData> records;
  for (int i = 0; i < 12; ++i) {
    const float a = static_cast<float>(i) * 0.5236f;
    records.push_back(Worker(EWorkerTypes::COOK, EFollowState::FollowPlayer, Vec3(std::sin(a), 0, std::cos(a)) * 1.5f));
  }
  for (int i = 0; i < 8; ++i) {
    records.push_back(Worker(EWorkerTypes::FARMER, EFollowState::FreeRide, Vec3(22, 0, -4 + i), 2));
  }
  PlaceCrowd(records);
  Advance(4.0);
  ASSERT_EQ(Following(), 12) << "the cooks keep following a cook";
  // 12 followers at 0.5 m each.
  EXPECT_NEAR(view.DepthOf(Leader().Position()), kRigDepth + 6.0f, 0.1f);

  Game().playerController->ChangePickupType(EWorkerTypes::NONE);
  Step();
  ASSERT_EQ(Following(), 0) << "without the trade nobody follows";
  Advance(5.0);
  EXPECT_NEAR(view.DepthOf(Leader().Position()), kRigDepth, 0.1f);
}

TEST_F(FramingTest, OnANarrowScreenTheCameraStandsBackUntilTheGroundFitsAcross) {
  framing->minViewWidth = 11.0f;
  struct Case {
    int width, height;
    float depth;  // 11 m / (2 tan(25 degrees) x aspect), or the rig's own depth when that is nearer
  };
  for (const Case k : {Case{390, 844, 25.525f}, Case{540, 960, 20.969f}, Case{844, 390, kRigDepth}}) {
    SCOPED_TRACE(::testing::Message() << k.width << " x " << k.height);
    engine.GetScreen().SetSize(k.width, k.height);
    Advance(5.0);
    EXPECT_NEAR(view.DepthOf(Leader().Position()), k.depth, 0.05f);
  }
}

TEST_F(FramingTest, TheViewLeadsTheLeadersWalkAndDoesNotSwayWithStickNoise) {
  const auto centreOffset = [&] { return view.OnGround(0.0f) - Leader().Position(); };
  EXPECT_LT(glm::length(centreOffset()), 0.01f) << "a standing leader is in the middle";

  stick->Hold(Vec2(1, 0));
  Advance(2.5);
  const Vec3 ahead = centreOffset();
  EXPECT_NEAR(ahead.x, 2.5f, 0.1f) << "full speed leads by the whole look-ahead";
  EXPECT_NEAR(ahead.z, 0.0f, 0.05f);

  stick->Hold(Vec2(0));
  Advance(3.0);
  EXPECT_LT(glm::length(centreOffset()), 0.05f) << "stopped: back on the leader";

  // A trembling thumb: the stick jumps by up to 5 % of its range every frame.
  std::mt19937 random(7);
  std::uniform_real_distribution<float> noise(-0.05f, 0.05f);
  float widest = 0.0f;
  for (int i = 0; i < 180; ++i) {
    stick->Hold(Vec2(noise(random), noise(random)));
    Step();
    widest = std::max(widest, glm::length(centreOffset()));
  }
  EXPECT_LT(widest, 0.1f);
}

/// The building level, whose one task builds the site at (20, 0, 20): it needs builders, and its
/// builders' zone stands 3 m to its +x side, at (23, 0, 20). The leader starts at the origin.
class OpeningLookTest : public test::GameFixture {
 protected:
  /// Starts the level as the stored level `stored` (0: the tutorial's level).
  void Start(int stored) {
    engine.Preferences().SetInt(Source::PlayerProfile::GAME_LEVEL_KEY, stored);
    auto scene = engine.Assets().LoadTemplate("game/scenes/main.json");
    ASSERT_TRUE(scene.Ok()) << scene.Error().ToString();
    engine.Instantiate(*scene.Value());
    auto level = engine.Assets().LoadTemplate("game/levels/buildings.json");
    ASSERT_TRUE(level.Ok()) << level.Error().ToString();
    Game().gameSettings->levelsList = {engine::TemplateRef<Source::Level>(level.Value()),
                                       engine::TemplateRef<Source::Level>(level.Value())};
    AddDrawnCamera(engine, Game().playerController->playerCamera->GetGameObject());
    stick = &engine.Input().AddSource<engine::ScriptedInputSource>();
    Step();
  }
  Vec3 Leader() { return Game().playerController->GetPlayerPosition(); }
  Vec3 Centre() { return view.OnGround(0.0f); }
  static constexpr Vec3 kZone{23, 0, 20};
  View view{engine};
  engine::ScriptedInputSource* stick = nullptr;
};

TEST_F(OpeningLookTest, AtTheStartTheViewGlidesToTheFirstGoalAndBack) {
  Start(1);
  std::vector<Vec3> zones;
  for (auto* z : engine.GetScene().FindAll<Source::ColorPickupView>()) zones.push_back(z->GetTransform().Position());
  ASSERT_EQ(zones.size(), 1u);
  ASSERT_LT(glm::length(zones[0] - kZone), 1e-3f);

  Advance(1.4);
  EXPECT_LT(glm::length(Centre() - Leader()), 0.05f) << "the player first sees the leader";
  Advance(1.8);
  EXPECT_LT(glm::length(Centre() - kZone), 0.5f) << "then the builders' zone";
  Advance(2.8);
  EXPECT_LT(glm::length(Centre() - Leader()), 0.1f) << "then the leader again";
  EXPECT_LT(glm::length(Leader()), 1e-3f) << "the look never moves the leader";
}

TEST_F(OpeningLookTest, ATouchOnTheWorldOrAPushOfTheStickDropsTheLook) {
  struct Case {
    const char* what;
    double at;  // seconds into the level
    bool finger;
  };
  for (const Case k : {Case{"the stick, before the look", 0.5, false}, Case{"the stick, during the look", 2.0, false},
                       Case{"a finger, during the look", 2.0, true}}) {
    SCOPED_TRACE(k.what);
    engine.GetScene().DestroyAllNow();
    Start(1);
    Advance(k.at);
    engine::PointerQueue& pointers = engine.Input().Pointers();
    if (k.finger) {
      pointers.Push(engine::PointerEvent{engine::PointerPhase::Down, 3, Vec2(100, 300), false});
    } else {
      stick->Hold(Vec2(0.5f, 0));
    }
    Step();
    if (k.finger) {
      pointers.Push(engine::PointerEvent{engine::PointerPhase::Up, 3, Vec2(100, 300), false});
    } else {
      stick->Hold(Vec2(0));
    }
    Advance(4.0 - k.at);
    EXPECT_LT(glm::length(Centre() - Leader()), 0.2f) << "the view is back on the leader, not on the goal";
  }
}

TEST_F(OpeningLookTest, TheTutorialsWelcomeCardComesFirstAndTheLookFollowsOnceItIsTappedAway) {
  Start(0);
  Source::Controllers::TutorialController& tutorial = Tutorial();
  Advance(3.2);
  ASSERT_TRUE(tutorial.isEnabled) << "the welcome card shows and holds the leader";
  EXPECT_LT(glm::length(Centre() - Leader()), 0.05f) << "no look under the card";
  Advance(4.0);
  tutorial.tapToContinueButton->onClick.Invoke();
  Step();
  ASSERT_FALSE(tutorial.isEnabled);
  Advance(1.6);
  EXPECT_LT(glm::length(Centre() - kZone), 0.5f) << "once the card is gone the view shows the zone";
}

}  // namespace
