// The small effects as shipped: the win screen's entrance played from its own template, and every
// effect found on the object of the scene, template or level that it belongs to, with its fields
// set, so that content which loses one fails here rather than going quietly still.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "FinishFX.h"
#include "ItemPulse.h"
#include "PulseFinish.h"
#include "Rotation.h"
#include "ScreenSafeArea.h"
#include "Source/UI/CoinFlight.h"
#include "Source/UI/ConfettiBurst.h"
#include "Source/UI/TextChangePulse.h"
#include "TextPulse.h"
#include "Visual/Scripts/ArrowAnimation.h"
#include "engine/core/GameObject.h"
#include "engine/loop/Engine.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "support/SceneFixture.h"

namespace {

using engine::GameObject;

/// The object named `name` under `root` (depth first), or null.
GameObject* Find(GameObject& root, const std::string& name) {
  // The search is pre-order and counts the root itself, so with duplicate names the object nearest
  // the start of the tree wins. Callers that need a particular one narrow the root first, as the
  // arrow test does by going from the overlay to "Arrow" and then to "Head".
  if (root.Name() == name) return &root;
  for (engine::Transform* child : root.GetTransform().Children())
    if (GameObject* found = Find(child->GetGameObject(), name)) return found;
  return nullptr;
}

// The walk begins at the parent, so an object is not under itself. Ancestors are compared by
// address, not by name, so another object with the same name does not count.
bool IsUnder(const GameObject& object, const GameObject& ancestor) {
  for (const engine::Transform* t = object.GetTransform().Parent(); t; t = t->Parent())
    if (&t->GetGameObject() == &ancestor) return true;
  return false;
}

// Runs an engine on the shipped assets with no game started: each test makes the one template it
// needs and steps the frames itself, so that timings can be stated exactly.
class ShippedEffectsTest : public ::testing::Test {
 protected:
  // The screen size is set before a test makes any template, so everything it builds sees 780 x
  // 1688. The safe area test divides by that same height.
  ShippedEffectsTest() : e(Options()) { e.GetScreen().SetSize(780, 1688); }
  // Static because it is called to construct the engine member, before the fixture is complete.
  static engine::EngineOptions Options() {
    engine::EngineOptions o = test::TestEngineOptions();
    o.assetsRoot = TRADESFOLK_ASSETS;
    return o;
  }
  GameObject& Make(const std::string& path) {
    auto t = e.Assets().LoadTemplate(path);
    EXPECT_TRUE(t.Ok()) << (t.Ok() ? "" : t.Error().ToString());
    return e.Instantiate(*t.Value());
  }
  // Adding 0.5 before the cast rounds to the nearest whole frame; plain truncation could lose a
  // frame when the division lands just under a whole number. At 60 frames a second, 0.5 s gives
  // 30.5 and so 30 frames.
  void Advance(double seconds) {
    const int frames = static_cast<int>(seconds / test::kFrame + 0.5);
    for (int i = 0; i < frames; ++i) e.Step(test::kFrame);
  }
  engine::Engine e;
};

// The steps add up along one timeline, with f for a frame: 0.5 + f, 0.8, 1.25, 1.35 + f and 2.5 +
// f seconds. Changing one Advance shifts every later check, so the next one has to make up for it,
// as the second takes back the first's extra frame.
TEST_F(ShippedEffectsTest, TheWinScreensEntrancePlaysInFullFromItsTemplate) {
  GameObject& screen = Make("templates/ui/win_screen.json");
  FinishFX& fx = *screen.GetComponent<FinishFX>();
  // This stops the test on an unset reference, since everything below dereferences these fields.
  ASSERT_TRUE(fx.background && fx.levelNum && fx.complete && fx.buildingText && fx.buildingImage && fx.rays &&
              fx.confettiFX && fx.coins && fx.buttons)
      << "every element of the entrance is set";
  // The template's starting look: faded-in elements start clear, the confetti waits.
  for (engine::Graphic* g : {static_cast<engine::Graphic*>(fx.background.Get()), static_cast<engine::Graphic*>(fx.rays.Get()),
                             static_cast<engine::Graphic*>(fx.buildingImage.Get()), static_cast<engine::Graphic*>(fx.buildingText.Get()),
                             static_cast<engine::Graphic*>(fx.levelNum.Get()), static_cast<engine::Graphic*>(fx.complete.Get())})
    EXPECT_EQ(g->color.a, 0.0f) << g->GetGameObject().Name();
  EXPECT_FALSE(fx.confettiFX->ActiveSelf());
  const float buttonsStartY = fx.buttons->GetTransform().LocalPosition().y;
  EXPECT_LT(buttonsStartY, 0.0f) << "the buttons rise into place";
  // Only x is read, so a swell is taken to be the same on all axes.
  auto scale = [](engine::Component* c) { return c->GetTransform().LocalScale().x; };
  auto raysTurn = [&] { return glm::degrees(glm::eulerAngles(fx.rays->GetTransform().LocalRotation()).z); };
  // Taken before the first step, so the turn measured at the end covers the whole entrance up to
  // then.
  const float raysStart = raysTurn();

  // The extra frame carries the clock past the end of the fade, so that what follows it, the
  // confetti's activation, has happened too.
  Advance(0.5 + test::kFrame);
  EXPECT_NEAR(fx.background->color.a, 0.92f, 1e-4f) << "the dim is in after 0.5 s";
  EXPECT_TRUE(fx.confettiFX->ActiveSelf()) << "then the confetti bursts";
  auto* confetti = fx.confettiFX->GetComponent<Source::UI::ConfettiBurst>();
  ASSERT_NE(confetti, nullptr);

  // 0.5 + 0.15 + 0.15: the title and level number at the top of their swell.
  Advance(0.3 - test::kFrame);
  // The swell goes from 1 to 1.3 and back to 1, so the clock has to stand at its peak here; the
  // tolerance allows for a frame that falls slightly beside it.
  EXPECT_NEAR(scale(fx.levelNum.Get()), 1.3f, 0.02f);
  EXPECT_NEAR(scale(fx.complete.Get()), 1.3f, 0.02f);
  EXPECT_GT(confetti->PiecesInFlight(), 0);

  // 0.5 + 0.45 + 0.3: the buttons are home.
  Advance(0.45);
  EXPECT_NEAR(fx.buttons->GetTransform().LocalPosition().y, 0.0f, 1e-3f);
  // 0.5 + 0.35 + 0.5: rays, badge and words are in.
  Advance(0.1 + test::kFrame);
  // The rays settle at three quarters of full opacity, unlike the badge and the words, which end
  // at 1.
  EXPECT_NEAR(fx.rays->color.a, 0.75f, 1e-4f);
  EXPECT_NEAR(fx.buildingImage->color.a, 1.0f, 1e-4f);
  EXPECT_NEAR(fx.buildingText->color.a, 1.0f, 1e-4f);
  EXPECT_NEAR(fx.levelNum->color.a, 1.0f, 1e-4f);
  // Every swell has come back to where it started; the reward has grown to full size.
  EXPECT_FLOAT_EQ(scale(fx.levelNum.Get()), 1.0f);
  EXPECT_FLOAT_EQ(scale(fx.complete.Get()), 1.0f);
  EXPECT_FLOAT_EQ(scale(fx.buildingText.Get()), 1.0f);
  EXPECT_FLOAT_EQ(scale(fx.buildingImage.Get()), 1.0f);
  EXPECT_FLOAT_EQ(fx.coins->GetTransform().LocalScale().x, 1.0f);
  EXPECT_GT(std::abs(raysTurn() - raysStart), 10.0f) << "the rays turn slowly all along";

  // Two seconds after the burst nothing moves but the rays, so a player can read the screen.
  Advance(2.0 - 0.85);
  EXPECT_EQ(confetti->PiecesInFlight(), 0) << "the confetti is gone: the screen comes to rest";
}

// The safe area starts 68 pixels up and is 1532 high, so its top edge is at 1600. As fractions of
// the screen's height the anchors are 68 / 1688 = 0.040 and 1600 / 1688 = 0.948.
TEST_F(ShippedEffectsTest, TheWinScreensCardSitsInTheSafeArea) {
  // Set before the template is made. No frame is stepped in this test, so the anchors have to be
  // right as soon as the screen exists.
  e.GetScreen().SetSafeArea(engine::ScreenRect{0, 68, 780, 1688 - 68 - 88});
  GameObject& screen = Make("templates/ui/win_screen.json");
  auto* safe = screen.GetComponent<ScreenSafeArea>();
  ASSERT_TRUE(safe && safe->rectSafeArea);
  GameObject& card = *Find(screen, "Card");
  EXPECT_TRUE(IsUnder(card, safe->rectSafeArea->GetGameObject()));
  EXPECT_FLOAT_EQ(safe->rectSafeArea->anchorMin.y, 68.0f / 1688.0f);
  EXPECT_FLOAT_EQ(safe->rectSafeArea->anchorMax.y, (1688.0f - 88.0f) / 1688.0f);
}

TEST_F(ShippedEffectsTest, TheTutorialArrowLiftsItsPicturesOffItsTipAndBackWhileItsPlaceStaysPut) {
  GameObject& tutorial = Make("templates/ui/tutorial.json");
  // The arrow alone: the tutorial would place and hide it by its own rules.
  for (engine::Component* c : tutorial.GetComponents<engine::Component>()) c->SetEnabled(false);
  GameObject& overlay = *Find(tutorial, "Tutorial overlay");
  // Both the overlay and the arrow are switched on, because an object under an inactive parent
  // does not run.
  overlay.SetActive(true);
  GameObject& arrow = *Find(overlay, "Arrow");
  arrow.SetActive(true);
  GameObject& head = *Find(arrow, "Head");
  const float toMove = Find(arrow, "Nudge")->GetComponent<Visual::Scripts::ArrowAnimation>()->toMove;
  arrow.GetTransform().SetPosition(engine::Vec3(300, 900, 0));
  e.Step(test::kFrame);
  // The resting place is read after one step rather than at once, so it already includes the new
  // position and the first frame of the swing. The tolerances below absorb that small lead.
  const engine::Vec3 rest = head.GetTransform().Position();
  float lowest = rest.y, highest = rest.y;
  // At 60 frames a second, 90 frames are 1.5 s, well past the 0.6 s the swing takes to reach its
  // far end.
  for (int frame = 0; frame < 90; ++frame) {
    // The arrow is placed again before each step, as an owner that positions it every frame would
    // do, so the nudge has to work on top of that.
    arrow.GetTransform().SetPosition(engine::Vec3(300, 900, 0));
    e.Step(test::kFrame);
    const engine::Vec3 p = head.GetTransform().Position();
    EXPECT_NEAR(p.x, rest.x, 0.01f) << "the nudge runs along the arrow, not across it";
    lowest = std::min(lowest, p.y);
    highest = std::max(highest, p.y);
  }
  // Nothing places the arrow after the last step, so an animation that moved the arrow itself
  // would show here.
  EXPECT_NEAR(arrow.GetTransform().Position().y, 900.0f, 0.01f) << "the arrow's own place is the tutorial's";
  // Up, away from the tip, so that it never pushes onto what lies under its target.
  EXPECT_NEAR(lowest, rest.y, 0.1f) << "its first frame has barely begun the swing";
  // The difference is signed: the pictures must go up by toMove, and the same distance downwards
  // would fail.
  EXPECT_NEAR(highest - rest.y, toMove, 0.5f) << "as far as toMove, in 0.6 s";
}

// Where each effect lives in the shipped content, and what makes it do something.
struct Placement {
  // The struct holds bare pointers and owns no text, so the strings must outlive every test that
  // uses the list.
  const char* file;
  const char* object;
  // The root is passed along for checks that compare the object with others elsewhere in the same
  // file.
  std::function<void(GameObject& object, GameObject& root)> check;
};

class ShippedPlacementTest : public ShippedEffectsTest, public ::testing::WithParamInterface<Placement> {};

// No frame is stepped between making the template and the check, so the fields are read before any
// frame has animated them.
TEST_P(ShippedPlacementTest, TheEffectIsOnItsObjectWithItsFieldsSet) {
  GameObject& root = Make(GetParam().file);
  GameObject* object = Find(root, GetParam().object);
  // The checks take references, so a missing object has to end the test here.
  ASSERT_NE(object, nullptr) << GetParam().object << " in " << GetParam().file;
  GetParam().check(*object, root);
}

void FinishGlows(GameObject& activeView, GameObject&) {
  auto* pulse = activeView.GetComponent<PulseFinish>();
  ASSERT_NE(pulse, nullptr);
  ASSERT_TRUE(pulse->glow) << "a glow whose alpha pulses";
  EXPECT_TRUE(IsUnder(pulse->glow->GetGameObject(), activeView)) << "shown with the active finish";
  EXPECT_TRUE(pulse->glow->sharedMaterial) << "drawn with a material";
  EXPECT_LT(pulse->glow->color.a, 0.85f) << "the pulse has somewhere to go";
}

void TextPulses(GameObject& counter, GameObject&) {
  auto* pulse = counter.GetComponent<TextPulse>();
  ASSERT_NE(pulse, nullptr);
  EXPECT_EQ(pulse->progressText.Get(), counter.GetComponent<engine::Text>()) << "its own number pulses";
  EXPECT_NE(pulse->colorTo, pulse->progressText->color) << "it flashes a colour of its own";
  auto* trigger = counter.GetComponent<Source::UI::TextChangePulse>();
  ASSERT_NE(trigger, nullptr) << "something plays the pulse when the number changes";
  // The trigger must point at this counter's own pulse; one wired to another counter would flash
  // the wrong number.
  EXPECT_EQ(trigger->pulse.Get(), pulse);
}

void Breathes(GameObject& object, GameObject&) {
  auto* pulse = object.GetComponent<ItemPulse>();
  ASSERT_NE(pulse, nullptr);
  EXPECT_GT(pulse->toScale, object.GetTransform().LocalScale().x) << "it swells past its own size";
}

void SafeArea(GameObject& canvas, GameObject&) {
  auto* safe = canvas.GetComponent<ScreenSafeArea>();
  ASSERT_NE(safe, nullptr);
  ASSERT_TRUE(safe->rectSafeArea);
}

std::vector<Placement> Placements() {
  std::vector<Placement> list;
  // Static because each Placement keeps a c_str() pointer into these strings, which must stay
  // valid after this function returns. The vector is filled completely before any pointer is
  // taken, since growing it could move the strings.
  static const std::vector<std::string> levels = [] {
    std::vector<std::string> l;
    // Covers level_0 to level_7; a further level is checked only once this bound is raised.
    for (int i = 0; i < 8; ++i) l.push_back("levels/level_" + std::to_string(i) + ".json");
    return l;
  }();
  for (const std::string& level : levels) list.push_back({level.c_str(), "Active view", FinishGlows});
  list.push_back({"scenes/main.json", "Money count", TextPulses});
  list.push_back({"scenes/main.json", "Crowd count", TextPulses});
  // The safe area is looked up from the scene's root, and the HUD entry itself only proves that an
  // object of that name exists.
  list.push_back({"scenes/main.json", "HUD", [](GameObject& hud, GameObject& root) {
                    GameObject* safe = Find(root, "Safe area");
                    ASSERT_NE(safe, nullptr);
                    SafeArea(*safe, root);
                    EXPECT_TRUE(IsUnder(*Find(root, "Money count"), *safe));
                    (void)hud;
                  }});
  list.push_back({"templates/ui/pickup_zone.json", "Ring", Breathes});
  list.push_back({"templates/ui/goal_marker.json", "Caption", Breathes});
  list.push_back({"templates/ui/tutorial.json", "Tutorial overlay", [](GameObject& overlay, GameObject& root) {
                    SafeArea(overlay, root);
                    // This is the rectangle fitted to the safe area, not the overlay that carries
                    // the component; the arrow may sit in the overlay but must stay outside this
                    // rectangle.
                    GameObject& safe = overlay.GetComponent<ScreenSafeArea>()->rectSafeArea->GetGameObject();
                    EXPECT_TRUE(IsUnder(*Find(root, "Welcome"), safe)) << "the cards keep clear of a notch";
                    EXPECT_FALSE(IsUnder(*Find(root, "Arrow"), safe)) << "the arrow is placed in screen pixels";
                  }});
  list.push_back({"templates/ui/tutorial.json", "Arrow", [](GameObject& arrow, GameObject&) {
                    // The animation belongs one level down, on "Nudge", so that placing the arrow
                    // and swinging its pictures act on different transforms.
                    EXPECT_EQ(arrow.GetComponent<Visual::Scripts::ArrowAnimation>(), nullptr)
                        << "the arrow itself is placed by the tutorial";
                    GameObject* nudge = Find(arrow, "Nudge");
                    ASSERT_NE(nudge, nullptr);
                    auto* animation = nudge->GetComponent<Visual::Scripts::ArrowAnimation>();
                    ASSERT_NE(animation, nullptr);
                    EXPECT_NE(animation->toMove, 0.0f);
                    EXPECT_NE(Find(*nudge, "Head"), nullptr) << "the arrow's pictures move with the nudge";
                  }});
  list.push_back({"templates/ui/win_screen.json", "Rays", [](GameObject& rays, GameObject&) {
                    auto* rotation = rays.GetComponent<Rotation>();
                    ASSERT_NE(rotation, nullptr);
                    EXPECT_NE(rotation->rotateVector.z, 0.0f) << "turning in the screen's plane";
                    EXPECT_TRUE(rays.GetComponent<engine::Image>()->sprite) << "a picture of rays";
                  }});
  list.push_back({"templates/ui/win_screen.json", "Confetti", [](GameObject& confetti, GameObject&) {
                    auto* burst = confetti.GetComponent<Source::UI::ConfettiBurst>();
                    ASSERT_NE(burst, nullptr);
                    EXPECT_GT(burst->count, 0);
                    EXPECT_GE(burst->colors.size(), 2u);
                  }});
  list.push_back({"templates/ui/money_pickup.json", "Money pickup", [](GameObject& label, GameObject&) {
                    auto* coins = label.GetComponent<Source::UI::CoinFlight>();
                    ASSERT_NE(coins, nullptr);
                    EXPECT_TRUE(coins->coinTemplate);
                    EXPECT_GT(coins->coinCount, 1);
                  }});
  return list;
}

// Test names may hold only letters, digits and underscores and must be unique.
// "levels/level_0.json" with "Active view" becomes "levels_level_0_json_Active_view". Two entries
// with the same file and object would clash.
INSTANTIATE_TEST_SUITE_P(Content, ShippedPlacementTest, ::testing::ValuesIn(Placements()),
                         [](const auto& info) {
                           std::string name = std::string(info.param.file) + "_" + info.param.object;
                           for (char& c : name)
                             if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                           return name;
                         });

}  // namespace
