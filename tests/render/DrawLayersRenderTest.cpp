// Draw layers with real GL: a mesh drawn over the scene shows through a wall in front of it and
// through a wall that cuts it, while a plain mesh there is hidden; among themselves over-scene
// meshes still hide one another by depth, whatever order they were made in. A mark drawn over the
// ground shows on a yard laid above it, and hides under what stands on it. The shipped leader's
// sign is one of the former.

#include <gtest/gtest.h>

#include "Source/PlayerView.h"
#include "Source/SignView.h"
#include "Source/UI/TradeDropMessage.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "render/RenderFixture.h"

namespace {

using engine::Color;
using engine::Vec3;

const Color kBoard{0.9f, 0.1f, 0.8f};   // magenta
const Color kPaper{1.0f, 0.85f, 0.0f};  // yellow
const Color kWall{0.55f, 0.55f, 0.55f};
const Color kLawn{0.2f, 0.7f, 0.2f};
const Color kCrate{0.9f, 0.15f, 0.1f};

class DrawLayersRenderTest : public test::RenderFixture {
 protected:
  // The game's follow camera, looking down at 48 degrees along +z at a spot by the origin.
  void SetUp() override {
    RenderFixture::SetUp();
    Reset();
  }
  // An empty scene again: only the camera and the lawn.
  void Reset() {
    engine.GetScene().DestroyAllNow();
    SpawnCamera(Vec3(0, 11, -9.5f), Vec3(48, 0, 0));
    engine::GameObject& lawn = SpawnMesh("Lawn", "Plane", "Ground", kLawn);
    lawn.GetTransform().SetLocalScale(Vec3(10, 1, 10));
  }
  engine::GameObject& SpawnIn(const std::string& name, const std::string& mesh, const std::string& shader,
                              const Color& color, const std::string& layer, const Vec3& position, const Vec3& scale) {
    engine::GameObject& o = SpawnMesh(name, mesh, shader, color);
    o.GetComponent<engine::MeshRenderer>()->GetMaterial().layer = layer;
    o.GetTransform().SetPosition(position);
    o.GetTransform().SetLocalScale(scale);
    return o;
  }
  // A sign 2.2 m up at the origin, facing the camera: a board with a paper sheet on its front.
  void SpawnSign(const std::string& layer, bool paperFirst) {
    auto board = [&] { SpawnIn("Board", "Cube", "Lit", kBoard, layer, Vec3(0, 2.2f, 0), Vec3(0.9f, 0.6f, 0.05f)); };
    auto paper = [&] { SpawnIn("Paper", "Quad", "Lit", kPaper, layer, Vec3(0, 2.2f, -0.03f), Vec3(0.8f, 0.5f, 1)); };
    if (paperFirst) paper();
    board();
    if (!paperFirst) paper();
  }
  const uint8_t* PixelAt(const engine::ImageRGBA& image, const Vec3& world) {
    const engine::Vec2 p = ToImage(world);
    return image.At(static_cast<int>(p.x), static_cast<int>(p.y));
  }
};

TEST_F(DrawLayersRenderTest, ASignOverTheSceneShowsThroughAWallBeforeItOrThroughItWhereAPlainOneIsHidden) {
  const struct {
    const char* wall;
    Vec3 position, scale;
    Vec3 probe;  // a point of the paper that the wall hides from the camera
  } walls[] = {
      // Between the camera and the sign: the line of sight to the sign crosses z = -1 at 3.1 m up.
      {"before", Vec3(0, 2, -1), Vec3(4, 4, 0.3f), Vec3(0, 2.2f, -0.03f)},
      // A building's side that the sign's right half stands in, 2 m deep.
      {"through", Vec3(1.05f, 2, 0), Vec3(1.9f, 4, 4), Vec3(0.25f, 2.2f, -0.03f)},
  };
  for (const auto& w : walls) {
    for (const char* layer : {"Scene", "OverScene"}) {
      Reset();
      SpawnIn("Wall", "Cube", "Lit", kWall, "Scene", w.position, w.scale);
      SpawnSign(layer, false);
      const engine::ImageRGBA image = RenderFrames(1);
      ASSERT_EQ(gl->ErrorCount(), 0) << gl->LastError();
      Keep(image, std::string("draw_layers_wall_") + w.wall + "_" + layer);
      const bool overScene = std::string(layer) == "OverScene";
      EXPECT_EQ(test::HueNear(PixelAt(image, w.probe), kPaper), overScene)
          << "wall " << w.wall << ", layer " << layer << ": the paper is " << (overScene ? "shown" : "hidden");
    }
  }
}

TEST_F(DrawLayersRenderTest, OverTheSceneThePaperInFrontOfTheBoardShowsWhicheverWasMadeFirst) {
  for (bool paperFirst : {false, true}) {
    Reset();
    SpawnIn("Wall", "Cube", "Lit", kWall, "Scene", Vec3(0, 2, -1), Vec3(4, 4, 0.3f));
    SpawnSign("OverScene", paperFirst);
    const engine::ImageRGBA image = RenderFrames(1);
    ASSERT_EQ(gl->ErrorCount(), 0) << gl->LastError();
    EXPECT_TRUE(test::HueNear(PixelAt(image, Vec3(0, 2.2f, -0.03f)), kPaper)) << "paper made first: " << paperFirst;
    // The board's rim, outside the sheet (0.45 m against 0.4 m from the middle).
    EXPECT_TRUE(test::HueNear(PixelAt(image, Vec3(0.43f, 2.2f, -0.03f)), kBoard)) << "paper made first: " << paperFirst;
  }
}

TEST_F(DrawLayersRenderTest, AMarkOverTheGroundShowsOnAYardAboveItAndHidesUnderWhatStandsOnIt) {
  for (const char* layer : {"Scene", "OverGround"}) {
    Reset();
    // A paved yard 5 cm up, over the lawn; the mark 3 cm up, so a plain mark lies under the yard.
    SpawnIn("Yard", "Plane", "Ground", kWall, "Scene", Vec3(0, 0.05f, 0), Vec3(0.5f, 1, 0.5f));
    SpawnIn("Mark", "Ring", "Unlit", Color(1, 1, 1, 0.95f), layer, Vec3(0, 0.03f, 0), Vec3(2.1f, 1, 2.1f));
    // A crate on the mark's near side, between it and the camera.
    SpawnIn("Crate", "Cube", "Lit", kCrate, "Scene", Vec3(0, 0.25f, -0.95f), Vec3(0.5f, 0.5f, 0.5f));
    const engine::ImageRGBA image = RenderFrames(1);
    ASSERT_EQ(gl->ErrorCount(), 0) << gl->LastError();
    Keep(image, std::string("draw_layers_mark_") + layer);
    const bool overGround = std::string(layer) == "OverGround";
    // The ring's band, 0.84 to 1.05 m from its middle, on the right.
    const test::Hsv band = test::ToHsv(PixelAt(image, Vec3(0.95f, 0.05f, 0)));
    EXPECT_EQ(band.v > 0.9f && band.s < 0.15f, overGround) << "layer " << layer << ": the white ring on the yard";
    EXPECT_TRUE(test::HueNear(PixelAt(image, Vec3(0, 0.03f, -0.95f)), kCrate))
        << "layer " << layer << ": the crate hides the ring";
  }
}

TEST_F(DrawLayersRenderTest, TheShippedLeadersSignStaysWholeWhereItStandsInABuildingsWall) {
  auto leaderTemplate = engine.Assets().LoadTemplate("templates/leader.json");
  ASSERT_TRUE(leaderTemplate.Ok()) << leaderTemplate.Error().ToString();
  engine::GameObject& leader = engine.Instantiate(*leaderTemplate.Value());
  auto* view = leader.GetComponent<Source::PlayerView>();
  ASSERT_NE(view, nullptr);
  view->SetType(Source::Enums::EWorkerTypes::BUILDER);
  // A building's side, 1.9 m wide and 4 m deep, 4.4 m high, that the right edge of the board stands in.
  const Vec3 wallCentre(1.2f, 2.2f, 0.0f), wallHalf(0.95f, 2.2f, 2.0f);
  SpawnIn("Wall", "Cube", "Lit", kWall, "Scene", wallCentre, wallHalf * 2.0f);
  RenderFrames(50);  // the sign's pose blends in over 0.75 s
  engine::Renderer& board = *view->signView->signRenderer;
  // The board's rim, right of the paper sheet, in the middle of its height, on the camera's side.
  const Vec3 rim = board.GetTransform().TransformPoint(Vec3(0.48f, 0.0f, -0.5f));
  const Vec3 inWall = glm::abs(rim - wallCentre);
  ASSERT_TRUE(inWall.x < wallHalf.x && inWall.y < wallHalf.y && inWall.z < wallHalf.z) << "the rim is inside the wall";
  const engine::ImageRGBA image = RenderFrames(1);
  ASSERT_EQ(gl->ErrorCount(), 0) << gl->LastError();
  Keep(image, "draw_layers_leader_sign_in_wall");
  const Color boardBrown{0.55f, 0.38f, 0.22f};
  EXPECT_TRUE(test::HueNear(PixelAt(image, rim), boardBrown)) << "the wall does not cut the sign";
}

// The message over the leader stands off towards the camera: the wall beside the leader, which the
// message's right end would be inside of, does not cut it.
TEST_F(DrawLayersRenderTest, TheShippedLeadersMessageIsNotCutByAWallBesideTheLeader) {
  auto leaderTemplate = engine.Assets().LoadTemplate("templates/leader.json");
  ASSERT_TRUE(leaderTemplate.Ok()) << leaderTemplate.Error().ToString();
  engine::GameObject& leader = engine.Instantiate(*leaderTemplate.Value());
  Source::UI::TradeDropMessage& message = *leader.GetComponent<Source::PlayerView>()->tradeDropMessage;
  const Vec3 wallCentre(2.15f, 2.2f, 0.0f), wallHalf(1.45f, 2.2f, 2.0f);
  SpawnIn("Wall", "Cube", "Lit", kWall, "Scene", wallCentre, wallHalf * 2.0f);
  RenderFrames(2);
  // A point of the message's pill, right of its text: 1.8 m right of where the message is placed,
  // 2.6 m over the leader.
  const Vec3 pill(1.8f, 2.6f, 0.0f);
  const engine::ImageRGBA before = RenderFrames(1);
  message.Tell(Source::Enums::EWorkerTypes::BUILDER, false);
  RenderFrames(30);  // popped up
  const Vec3 shown = message.GetTransform().TransformPoint(Vec3(212.0f, 0.0f, 0.0f));
  const engine::ImageRGBA after = RenderFrames(1);
  ASSERT_EQ(gl->ErrorCount(), 0) << gl->LastError();
  Keep(after, "draw_layers_leader_message_by_wall");
  const Vec3 inWall = glm::abs(pill - wallCentre);
  ASSERT_TRUE(inWall.x < wallHalf.x && inWall.y < wallHalf.y && inWall.z < wallHalf.z)
      << "in its place the pill's end would be inside the wall";
  const float v0 = test::ToHsv(PixelAt(before, shown)).v, v1 = test::ToHsv(PixelAt(after, shown)).v;
  EXPECT_LT(v1, v0 - 0.2f) << "the dark pill is drawn there, over the wall";
}

}  // namespace
