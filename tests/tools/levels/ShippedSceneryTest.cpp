// The scenery of the shipped levels (written by tools/levels/dress_level.py) is only something to
// look at: it adds nothing the game reacts to, and nothing tall between the follow camera and a
// leader walking a path.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/render/MeshLibrary.h"

namespace {

using nlohmann::json;

json Read(const std::filesystem::path& path) {
  std::ifstream in(path);
  return json::parse(in);
}

const json* FindKey(const json& node, const std::string& key) {
  if (node.is_object()) {
    if (node.contains(key)) return &node[key];
    for (const auto& [k, v] : node.items()) {
      if (const json* found = FindKey(v, key)) return found;
    }
  } else if (node.is_array()) {
    for (const auto& v : node) {
      if (const json* found = FindKey(v, key)) return found;
    }
  }
  return nullptr;
}

struct Prop {
  std::string label, mesh, material;
  float x = 0, z = 0, scaleX = 1, scaleY = 1, scaleZ = 1;
};

std::vector<Prop> SceneryOf(const json& level) {
  std::vector<Prop> props;
  for (const auto& child : level["children"]) {
    if (child.value("id", "") != "scenery") continue;
    for (const auto& o : child["children"]) {
      Prop p;
      p.label = o.value("name", "");
      const json& t = o["transform"];
      p.x = t["position"][0];
      p.z = t["position"][2];
      p.scaleX = t["scale"][0];
      p.scaleY = t["scale"][1];
      p.scaleZ = t["scale"][2];
      const json& fields = o["components"][0]["fields"];
      p.mesh = fields["mesh"];
      p.material = fields["material"]["asset"];
      props.push_back(p);
    }
  }
  return props;
}

class ShippedSceneryTest : public ::testing::TestWithParam<int> {
 protected:
  std::filesystem::path Assets() const { return TRADESFOLK_ASSETS; }
  json Level() const { return Read(Assets() / fmt::format("levels/level_{}.json", GetParam())); }
};

TEST_P(ShippedSceneryTest, IsOnlyMeshesAddingNoColliderAreaOrTemplate) {
  const json level = Level();
  int sceneries = 0;
  for (const auto& child : level["children"]) {
    if (child.value("id", "") != "scenery") continue;
    ++sceneries;
    ASSERT_FALSE(child["children"].empty());
    for (const auto& o : child["children"]) {
      SCOPED_TRACE(o.value("name", ""));
      EXPECT_FALSE(o.contains("template")) << "a template could bring triggers or areas";
      EXPECT_FALSE(o.contains("children"));
      ASSERT_EQ(o["components"].size(), 1u);
      EXPECT_EQ(o["components"][0]["type"], "MeshRenderer");
      EXPECT_NE(engine::MeshLibrary::Find(o["components"][0]["fields"]["mesh"].get<std::string>()), nullptr);
    }
  }
  EXPECT_EQ(sceneries, 1);
}

// The follow camera sits behind and above the leader; a prop between them that rises above the
// line from the camera to the leader's chest hides the leader. Checked for a leader anywhere along
// the middle of every path.
TEST_P(ShippedSceneryTest, NoTallPropHidesALeaderWalkingAPath) {
  const json scene = Read(Assets() / "scenes/main.json");
  const json* offset = FindKey(scene, "cameraPositionOffset");
  ASSERT_NE(offset, nullptr);
  const float cameraHeight = (*offset)[1], cameraBehind = -(*offset)[2].get<float>();
  ASSERT_GT(cameraBehind, 0.0f) << "the camera looks from behind, along +z";
  constexpr float kChest = 1.0f, kLeaderHalfWidth = 0.4f;

  const std::vector<Prop> props = SceneryOf(Level());
  struct Point {
    float x, z;
  };
  std::vector<Point> walk;
  for (const Prop& p : props) {
    if (p.label != "Path") continue;
    // A path slab: a unit cube stretched along x or z; its leader walks its middle line.
    const bool alongZ = p.scaleZ > p.scaleX;
    const float half = (alongZ ? p.scaleZ : p.scaleX) / 2;
    for (float t = -half; t <= half; t += 0.5f) walk.push_back(alongZ ? Point{p.x, p.z + t} : Point{p.x + t, p.z});
  }
  ASSERT_FALSE(walk.empty()) << "every town has paths";

  int tall = 0;
  for (const Prop& p : props) {
    const engine::MeshData* mesh = engine::MeshLibrary::Find(p.mesh);
    ASSERT_NE(mesh, nullptr);
    const float height = mesh->boundsMax.y * p.scaleY;
    if (height <= kChest) continue;
    ++tall;
    const float radius = std::max(mesh->boundsMax.x, -mesh->boundsMin.x) * p.scaleX;
    for (const Point& q : walk) {
      const float behind = q.z - p.z;  // how far the prop stands toward the camera from the leader
      if (behind <= 0.0f || behind >= cameraBehind) continue;
      const float sightHeight = kChest + behind * (cameraHeight - kChest) / cameraBehind;
      const bool inLine = std::abs(q.x - p.x) < radius + kLeaderHalfWidth;
      if (inLine && height > sightHeight + radius * 0.5f) {
        ADD_FAILURE() << p.label << " (" << p.mesh << ") at " << p.x << ", " << p.z << " hides a leader at " << q.x
                      << ", " << q.z;
        break;  // once per prop
      }
    }
  }
  EXPECT_GT(tall, 0) << "the check saw no tall prop at all";
}

INSTANTIATE_TEST_SUITE_P(Levels, ShippedSceneryTest, ::testing::Range(0, 8),
                         [](const auto& info) { return fmt::format("Level{}", info.param); });

}  // namespace
