#include "SeeThrough.h"

#include <gtest/gtest.h>

#include <tuple>

#include "CrowdSceneFixture.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "engine/render/ShaderProperty.h"

namespace {

using engine::Vec3;

// A 6 x 4 x 6 m building on the ground at the origin, and the shipped camera offset (0, 11, -9.5).
// A leader at (0, 0, 4.5) is seen from (0, 11, -5): the line to its chest (0, 0.9, 4.5) drops
// 10.1 m over 9.5 m, so at the back wall (z = 3) it is 11 - 10.1 x 8 / 9.5 = 2.49 m up, inside.
TEST(SeeThroughTest, ABuildingCoversALeaderBehindItOrInsideItButNotBesideOrInFrontOrFarBehind) {
  const Box building = Box::FromCenterSize(Vec3(0, 2, 0), Vec3(6, 4, 6));
  const Vec3 offset(0, 11, -9.5f);
  struct Case {
    const char* what;
    Vec3 leader;
    bool covered;
  };
  for (const Case k : {
           Case{"just behind: the line to the chest crosses the back wall at 2.49 m", Vec3(0, 0, 4.5f), true},
           Case{"inside the footprint", Vec3(1, 0, 1), true},
           Case{"on the footprint's edge", Vec3(3, 0, -3), true},
           Case{"beside it: the camera is 5 m to the side as well", Vec3(5, 0, 0), false},
           Case{"in front of it", Vec3(0, 0, -5), false},
           // Seen from (0, 11, -0.5), the line to the top of the sign (0, 2.4, 9) is 11 - 8.6 x 3.5 / 9.5
           // = 7.8 m up at the back wall and the one to the chest 7.3 m: both pass over the roof.
           Case{"far behind: the view passes over the roof", Vec3(0, 0, 9), false},
       }) {
    EXPECT_EQ(SeeThrough::Covers(building, k.leader + offset, k.leader), k.covered) << k.what;
  }
  // A tall hospital (8 m) covers the far leader: the line to the chest is 7.3 m up at the back wall.
  EXPECT_TRUE(SeeThrough::Covers(Box::FromCenterSize(Vec3(0, 4, 0), Vec3(6, 8, 6)), Vec3(0, 11, -0.5f), Vec3(0, 0, 9)));
}

/// Buildings on the crowd scene's ground (x from -5 to 25, z from -5 to 5), seen by the fixture's
/// camera at the leader plus (0, 14, -12): a 6 x 4 x 6 m block at (10, 0, 0) with a roof on it,
/// and a second one at (20, 0, 0) that stands in nobody's way.
class SeeThroughSceneTest : public test::CrowdSceneFixture {
 protected:
  void SetUp() override {
    StartCrowdScene({});
    near = &Building("Near", Vec3(10, 0, 0));
    far = &Building("Far", Vec3(20, 0, 0));
    Step();
  }
  engine::GameObject& Building(const std::string& name, const Vec3& at) {
    engine::GameObject& root = Spawn(name);
    root.GetTransform().SetPosition(at);
    for (const auto& [part, y, height] : {std::tuple{"Walls", 1.5f, 3.0f}, std::tuple{"Roof", 3.5f, 1.0f}}) {
      engine::GameObject& o = Spawn(part, &root);
      o.GetTransform().SetLocalPosition(Vec3(0, y, 0));
      o.GetTransform().SetLocalScale(Vec3(6, height, 6));
      o.AddComponent<engine::MeshRenderer>().mesh = "Cube";
    }
    root.AddComponent<SeeThrough>().fadedAmount = 0.6f;
    return root;
  }
  /// The fade each renderer of a building draws with.
  std::vector<float> Fades(engine::GameObject& building) {
    std::vector<float> out;
    for (engine::Transform* part : building.GetTransform().Children()) {
      const auto& block = part->GetGameObject().GetComponent<engine::MeshRenderer>()->PropertyBlock();
      out.push_back(block.GetFloat(engine::ShaderProperty::PropertyToID("_DitherFade")).value_or(0.0f));
    }
    return out;
  }
  void PutLeader(const Vec3& p) {
    Game().playerController->ResetPlayer(p);
    Advance(0.5);
  }
  engine::GameObject* near = nullptr;
  engine::GameObject* far = nullptr;
};

TEST_F(SeeThroughSceneTest, OnlyTheBuildingThatCoversTheLeaderFadesAndAllOfItsRenderersDo) {
  // Seen from (10, 14, -7.5), the line to the chest (10, 0.9, 4.5) is 14 - 13.1 x 10.5 / 12 = 2.5 m
  // up at the back wall (z = 3): inside the 4 m block.
  struct Case {
    const char* what;
    Vec3 leader;
    float nearFade;
  };
  for (const Case k : {Case{"behind the near building", Vec3(10, 0, 4.5f), 0.6f},
                       Case{"inside the near building", Vec3(11, 0, 1), 0.6f},
                       Case{"between the two, beside both", Vec3(15, 0, 0), 0.0f},
                       Case{"in front of the near building", Vec3(10, 0, -4), 0.0f}}) {
    SCOPED_TRACE(k.what);
    PutLeader(k.leader);
    EXPECT_EQ(Fades(*near), std::vector<float>(2, k.nearFade));
    EXPECT_EQ(Fades(*far), std::vector<float>(2, 0.0f));
  }
}

TEST_F(SeeThroughSceneTest, AStageCountsOnlyAsHighAsItsRevealShowsIt) {
  // Revealed to 1 m, the walls stand below the line to the chest (2.5 m up at the back wall), and
  // the roof, above its cut, is not shown at all.
  for (engine::Transform* part : near->GetTransform().Children()) {
    part->GetGameObject().GetComponent<engine::MeshRenderer>()->GetMaterial().SetFloat("_DiscardFactor", 1.0f);
  }
  PutLeader(Vec3(10, 0, 4.5f));
  EXPECT_EQ(Fades(*near), std::vector<float>(2, 0.0f)) << "behind a low stage";
  PutLeader(Vec3(11, 0, 1));
  EXPECT_EQ(Fades(*near), std::vector<float>(2, 0.6f)) << "inside it still reads as going in";
}

TEST_F(SeeThroughSceneTest, NothingFadesOnTheWayIntoTheFinishCar) {
  PutLeader(Vec3(11, 0, 1));
  ASSERT_EQ(Fades(*near), std::vector<float>(2, 0.6f));
  // Walking out of the block's far side to a car beyond it.
  Game().playerController->GoTo(Vec3(11, 0, 4.9f));
  Step(6);
  EXPECT_LT(Fades(*near)[0], 0.6f) << "it clears as soon as the walk starts";
  Advance(0.5);
  EXPECT_EQ(Fades(*near), std::vector<float>(2, 0.0f));
}

TEST_F(SeeThroughSceneTest, TheFadeComesInAndGoesOutOverAQuarterOfASecond) {
  // A frame of 1/60 s moves the fade by a fifteenth of the way.
  Game().playerController->ResetPlayer(Vec3(11, 0, 1));
  Step(6);
  EXPECT_NEAR(Fades(*near)[0], 0.6f * 6.0f / 15.0f, 1e-4f);
  Step(9);
  EXPECT_NEAR(Fades(*near)[0], 0.6f, 1e-4f);
  Game().playerController->ResetPlayer(Vec3(15, 0, 0));
  Step(6);
  EXPECT_NEAR(Fades(*near)[0], 0.6f * 9.0f / 15.0f, 1e-4f);
  near->SetActive(false);
  near->SetActive(true);
  EXPECT_EQ(Fades(*near), std::vector<float>(2, 0.0f)) << "switched off, it is solid again";
}

}  // namespace
