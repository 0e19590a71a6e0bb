/*
 * Turns the game's analytics events, money flights and world positions into strings, pointers and
 * pixel pairs that tests can compare directly.
 */
#include "GameFixture.h"

#include <fmt/format.h>

#include "engine/render/Camera.h"

namespace test {

std::string Describe(const engine::AnalyticsEvent& e) {
  // A progression event shows only status and text, even if it carries a value; a value in turn
  // hides the fields.
  if (e.kind == "progression") return e.status + " " + e.text;
  if (e.value) return fmt::format("{}={}", e.text, *e.value);
  std::string s = e.text;
  for (auto& [k, v] : e.fields) s += " " + k + "=" + v;
  return s;
}

std::vector<std::string> GameFixture::EventTexts() {
  std::vector<std::string> out;
  for (auto& e : Analytics().Events()) out.push_back(Describe(e));
  return out;
}

std::vector<Source::MoneyPickupView*> GameFixture::Flights() {
  std::vector<Source::MoneyPickupView*> out;
  engine::GameObject* canvas = Game().uiController->canvasTransform.Get();
  if (!canvas) return out;
  for (engine::Transform* child : canvas->GetTransform().Children()) {
    if (auto* flight = child->GetGameObject().GetComponent<Source::MoneyPickupView>()) out.push_back(flight);
  }
  return out;
}

engine::Vec2 GameFixture::ScreenPointOf(const engine::Vec3& world) {
  engine::Camera* camera = engine::Camera::Main(engine);
  EXPECT_NE(camera, nullptr) << "the fixture scene has a main camera";
  // EXPECT_NE does not leave the function, so the null case needs its own return; the test has
  // failed by then.
  if (!camera) return engine::Vec2(0.0f);
  const engine::Vec3 p = camera->WorldToScreenPoint(world);
  return engine::Vec2(p.x, p.y);
}

}  // namespace test
