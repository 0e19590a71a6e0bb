#include "FaceCamera.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/loop/Engine.h"

namespace {

using engine::Vec3;

// Where the object's forward and up point once it faces cameras of the game's kind (pitched down,
// never rolled). Worked by hand: a camera pitched 48 degrees at yaw y looks along
// (sin y cos 48, -sin 48, cos y cos 48); the object takes its flat part, then leans down by lean x 48.
TEST(FaceCameraTest, TheObjectTurnsAboutTheUprightToTheCameraAndLeansBackByItsShareOfTheCamerasPitch) {
  const float s24 = std::sin(glm::radians(24.0f)), c24 = std::cos(glm::radians(24.0f));
  const float s48 = std::sin(glm::radians(48.0f)), c48 = std::cos(glm::radians(48.0f));
  const struct {
    const char* what;
    Vec3 cameraEuler;
    float lean;
    Vec3 forward, up;
  } cases[] = {
      {"camera behind, upright", Vec3(48, 0, 0), 0.0f, Vec3(0, 0, 1), Vec3(0, 1, 0)},
      {"camera to the left", Vec3(48, 90, 0), 0.0f, Vec3(1, 0, 0), Vec3(0, 1, 0)},
      {"camera in front", Vec3(48, 180, 0), 0.0f, Vec3(0, 0, -1), Vec3(0, 1, 0)},
      {"half the pitch", Vec3(48, 0, 0), 0.5f, Vec3(0, -s24, c24), Vec3(0, c24, s24)},
      {"squarely, as the camera", Vec3(48, 0, 0), 1.0f, Vec3(0, -s48, c48), Vec3(0, c48, s48)},
      {"camera straight down: the top of the screen stands in", Vec3(90, 0, 0), 0.0f, Vec3(0, 0, 1), Vec3(0, 1, 0)},
  };
  for (const auto& c : cases) {
    const engine::Quat q = FaceCamera::Facing(engine::QuatFromEuler(c.cameraEuler), c.lean);
    const Vec3 forward = q * Vec3(0, 0, 1), up = q * Vec3(0, 1, 0);
    EXPECT_LT(glm::length(forward - c.forward), 1e-4f) << c.what;
    EXPECT_LT(glm::length(up - c.up), 1e-4f) << c.what;
  }
}

TEST(FaceCameraTest, ALeanOutsideZeroToOneOrANegativeStandOffIsRefusedNamingTheField) {
  engine::Engine engine;
  const struct {
    const char* fields;
    const char* field;
  } cases[] = {{R"("lean": 1.5)", "lean"}, {R"("lean": -0.25)", "lean"}, {R"("towardCamera": -1)", "towardCamera"}};
  for (const auto& c : cases) {
    auto r = engine.Assets().LoadTemplateFromText(
        "sign.json", std::string(R"({"components": [{"type": "FaceCamera", "fields": {)") + c.fields + "}}]}");
    ASSERT_FALSE(r.Ok()) << c.fields;
    const std::string error = r.Error().ToString();
    EXPECT_NE(error.find(c.field), std::string::npos) << error;
    EXPECT_NE(error.find("sign.json"), std::string::npos) << error;
  }
}

}  // namespace
