// The shipped HUD laid out on the real main scene at a busy moment of a level (every task listed, a
// trade carried, five-digit money and crowd counts, the find-car hint, each tutorial card in turn),
// on phones in both orientations, a notched phone, a laptop and a large monitor. Whatever the
// numbers of the layout, these must hold for a player:
//   - no two HUD elements overlap, and none overlaps the tutorial card on screen;
//   - every element lies inside the screen's safe area;
//   - no text is clipped: laid out in its rectangle, every label fits it;
//   - the HUD's letters are at least 4 % of the screen's short side (legible on a phone, not tiny on
//     a monitor), and nothing of it or of a card covers the leader.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "Source/Controllers/GameController.h"
#include "Source/Controllers/TutorialController.h"
#include "Source/Controllers/UIController.h"
#include "Source/PlayerProfile.h"
#include "Source/UI/TaskView.h"
#include "engine/core/GameObject.h"
#include "engine/loop/Engine.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/FontAtlas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/TextLayout.h"

namespace {

using engine::GameObject;
using engine::ScreenRect;
using engine::Transform;
using Source::Controllers::ETutorialState;
using Source::Controllers::GameController;

constexpr float kTolerance = 0.5f;  // pixels: rounding of the layout

const engine::FontAtlas* UiFont() {
  static const engine::FontAtlas* font = [] {
    auto file = engine::FontAtlas::FindDefaultFontFile(TRADESFOLK_ASSETS);
    if (!file.Ok()) return static_cast<engine::FontAtlas*>(nullptr);
    auto loaded = engine::FontAtlas::Load(file.Value(), nullptr);
    return loaded.Ok() ? new engine::FontAtlas(std::move(loaded.Value())) : nullptr;
  }();
  return font;
}

struct ScreenCase {
  const char* name;
  int width, height;
  // A notch and a home indicator (in landscape the notch is at a side).
  float insetTop = 0.0f, insetBottom = 0.0f, insetSide = 0.0f;
};

struct Box {
  std::string name;
  ScreenRect rect;
};

bool Overlap(const ScreenRect& a, const ScreenRect& b) {
  return a.x + kTolerance < b.x + b.width && b.x + kTolerance < a.x + a.width && a.y + kTolerance < b.y + b.height &&
         b.y + kTolerance < a.y + a.height;
}

bool Inside(const ScreenRect& inner, const ScreenRect& outer) {
  return inner.x >= outer.x - kTolerance && inner.y >= outer.y - kTolerance &&
         inner.x + inner.width <= outer.x + outer.width + kTolerance &&
         inner.y + inner.height <= outer.y + outer.height + kTolerance;
}

std::string Describe(const ScreenRect& r) {
  return "(" + std::to_string(int(r.x)) + ", " + std::to_string(int(r.y)) + ", " + std::to_string(int(r.width)) +
         " x " + std::to_string(int(r.height)) + ")";
}

ScreenRect RectOf(GameObject& object) { return object.GetComponent<engine::RectTransform>()->Rect(); }

Transform* FindDeep(Transform& root, const std::string& name) {
  for (Transform* child : root.Children()) {
    if (child->GetGameObject().Name() == name) return child;
    if (Transform* found = FindDeep(*child, name)) return found;
  }
  return nullptr;
}

/// The live texts under `root`, hidden ones left out.
void CollectTexts(Transform& root, std::vector<engine::Text*>& out) {
  if (!root.GetGameObject().ActiveInHierarchy()) return;
  if (auto* text = root.GetGameObject().GetComponent<engine::Text>(); text && text->Enabled() && !text->text.empty())
    out.push_back(text);
  for (Transform* child : root.Children()) CollectTexts(*child, out);
}

class HudFixture : public ::testing::Test {
 protected:
  /// Starts the shipped game on `level` on a screen of this case, then makes the HUD as full as it gets.
  void StartBusy(const ScreenCase& screen, int level) {
    engine::EngineOptions options;
    options.seed = 3;
    options.assetsRoot = TRADESFOLK_ASSETS;
    engine_ = std::make_unique<engine::Engine>(options);
    engine::Engine& e = *engine_;
    e.GetScreen().SetSize(screen.width, screen.height);
    e.GetScreen().SetSafeArea(ScreenRect{screen.insetSide, screen.insetBottom,
                                         float(screen.width) - 2.0f * screen.insetSide,
                                         float(screen.height) - screen.insetTop - screen.insetBottom});
    ASSERT_NE(UiFont(), nullptr) << "the UI font";
    e.SetUiFont(UiFont());
    e.Preferences().SetInt(Source::PlayerProfile::GAME_LEVEL_KEY, level);
    auto scene = e.Assets().LoadTemplate("scenes/main.json");
    ASSERT_TRUE(scene.Ok()) << scene.Error().ToString();
    e.Instantiate(*scene.Value());
    Step(3);
    game_ = GameController::Instance(e);
    ASSERT_NE(game_, nullptr);
    game_->ChangePlayerPickupType(Source::Enums::EWorkerTypes::BUILDER);
    game_->GetPlayerProfile()->SetMoney(99999);
    Step(2);
  }

  void Step(int frames) {
    for (int i = 0; i < frames; ++i) engine_->Step(1.0f / 60.0f);
  }

  /// Puts the busiest texts in place (the game rewrites the crowd count every fixed step) and lays
  /// the UI out as it is drawn.
  void LayOutBusy() {
    auto& ui = *game_->uiController;
    ui.crowdCountText->SetText("12345/12345");
    ui.findCarText->SetActive(true);
    engine::RectTransform::LayoutAll(engine_->GetScene());
  }

  GameObject& Hud() { return game_->uiController->gameCanvas->GetGameObject(); }
  /// An element of the HUD, or the pause button on its own canvas beside it.
  GameObject& Named(const std::string& name) {
    Transform* t = FindDeep(Hud().GetTransform(), name);
    if (!t && game_->uiController->pauseCanvas)
      t = FindDeep(game_->uiController->pauseCanvas->GetGameObject().GetTransform(), name);
    EXPECT_NE(t, nullptr) << name;
    return t->GetGameObject();
  }

  std::unique_ptr<engine::Engine> engine_;
  GameController* game_ = nullptr;
};

class HudLayoutTest : public HudFixture, public ::testing::WithParamInterface<int> {};

const ScreenCase kScreens[] = {
    {"360 x 640", 360, 640},
    {"390 x 844", 390, 844},
    {"390 x 844 with a notch", 390, 844, 47.0f, 34.0f},
    {"844 x 390", 844, 390},
    {"844 x 390 with a notch", 844, 390, 0.0f, 21.0f, 47.0f},
    {"1280 x 720", 1280, 720},
    {"2560 x 1440", 2560, 1440},
};

const ETutorialState kCards[] = {
    ETutorialState::WELCOME,           ETutorialState::MOVE_HERE,          ETutorialState::FIND_BUILDERS,
    ETutorialState::BRING_BUILDERS,    ETutorialState::BUILD_MORE_HOUSES,  ETutorialState::HAVE_MONEY_TO_MOVE,
    ETutorialState::FIND_A_TAXI,       ETutorialState::FARM_ALMOST_COMPLETE, ETutorialState::FARM_WILL_WORK,
    ETutorialState::GO_TO_THE_FARM,    ETutorialState::COLLECT_MONEY_TO_COMPLETE,
};

TEST_P(HudLayoutTest, TheBusyHudFitsTheSafeAreaWithoutOverlapsOrClippedText) {
  for (const ScreenCase& screen : kScreens) {
    SCOPED_TRACE(std::string("level ") + std::to_string(GetParam()) + " at " + screen.name);
    StartBusy(screen, GetParam());
    if (HasFatalFailure()) return;
    auto& ui = *game_->uiController;
    const engine::Screen& s = engine_->GetScreen();
    const ScreenRect safe = s.SafeArea();
    const float shortSide = float(std::min(s.Width(), s.Height()));
    ASSERT_TRUE(ui.displayedTasks && !ui.displayedTasks->empty()) << "the level's tasks";

    // Every card, then none: with no card the find-the-car hint shows under the tasks.
    std::vector<std::optional<ETutorialState>> steps(std::begin(kCards), std::end(kCards));
    steps.push_back(std::nullopt);
    for (std::optional<ETutorialState> card : steps) {
      SCOPED_TRACE(card ? "tutorial card " + std::to_string(int(*card)) : std::string("no card"));
      auto& tutorial = *game_->tutorialController;
      tutorial.state = card.value_or(ETutorialState::FIND_A_TAXI);
      tutorial.isEnabled = card.has_value();
      tutorial.objectToPoint = {};
      Step(1);
      LayOutBusy();

      // The elements a player reads, side by side; the card on screen joins them.
      std::vector<Box> top = {{"level name", RectOf(Named("Level name"))},
                              {"crowd pill", RectOf(Named("Crowd panel"))},
                              {"money pill", RectOf(Named("Money panel"))},
                              {"pause", RectOf(Named("Pause"))},
                              {"task list", RectOf(Named("Tasks"))}};
      std::vector<Box> cards;
      // The cards lie in the overlay's safe area.
      std::vector<Transform*> overlay = tutorial.tutorialParent->GetTransform().Children();
      for (Transform* child : tutorial.tutorialParent->GetTransform().Children())
        if (child->GetGameObject().Name() == "Safe area")
          overlay.insert(overlay.end(), child->Children().begin(), child->Children().end());
      for (Transform* child : overlay) {
        GameObject& o = child->GetGameObject();
        if (!o.ActiveInHierarchy() || o.Name() == "Background button" || o.Name() == "Arrow") continue;
        if (o.GetComponent<engine::Image>()) cards.push_back({"card " + o.Name(), RectOf(o)});
      }
      ASSERT_EQ(cards.size(), card ? 1u : 0u) << "one card shows for each step";
      std::vector<Box> all = top;
      all.insert(all.end(), cards.begin(), cards.end());
      for (size_t i = 0; i < all.size(); ++i) {
        EXPECT_TRUE(Inside(all[i].rect, safe)) << all[i].name << " " << Describe(all[i].rect) << " outside the safe area "
                                               << Describe(safe);
        for (size_t j = i + 1; j < all.size(); ++j) {
          EXPECT_FALSE(Overlap(all[i].rect, all[j].rect))
              << all[i].name << " " << Describe(all[i].rect) << " overlaps " << all[j].name << " " << Describe(all[j].rect);
        }
      }

      // Inside the pills and the list: the icon and the count side by side, the entries one under another.
      const ScreenRect crowd = RectOf(Named("Crowd panel"));
      const ScreenRect icon = RectOf(Named("Trade icon"));
      const ScreenRect count = RectOf(Named("Crowd count"));
      EXPECT_TRUE(Inside(icon, crowd) && Inside(count, crowd)) << "the trade icon and the count in the crowd pill";
      EXPECT_FALSE(Overlap(icon, count)) << "the icon beside the count";
      std::vector<Box> lines;
      for (const auto& task : *ui.displayedTasks) lines.push_back({"task", RectOf(task->GetGameObject())});
      // The hint, while the card speaks for it, is not drawn and takes no line.
      if (ui.findCarText->GetComponent<engine::Text>()->IsActiveAndEnabled())
        lines.push_back({"find the car", RectOf(*ui.findCarText)});
      const ScreenRect list = RectOf(Named("Tasks"));
      for (size_t i = 0; i < lines.size(); ++i) {
        EXPECT_TRUE(Inside(lines[i].rect, list)) << lines[i].name << " " << i << " on the list's backing";
        for (size_t j = i + 1; j < lines.size(); ++j)
          EXPECT_FALSE(Overlap(lines[i].rect, lines[j].rect)) << "lines " << i << " and " << j;
      }

      // Nothing covers the leader: a square of a tenth of the short side around where it is drawn.
      const engine::Vec3 p = engine::Camera::Main(*engine_)->WorldToScreenPoint(GameController::PlayerPosition(*engine_),
                                                                              float(s.Width()), float(s.Height()));
      const float half = shortSide * 0.05f;
      const ScreenRect leader{p.x - half, p.y - half, 2 * half, 2 * half};
      for (const Box& b : all) EXPECT_FALSE(Overlap(b.rect, leader)) << b.name << " covers the leader";

      // Every label fits its rectangle at its size; the HUD's are large enough to read.
      std::vector<engine::Text*> texts;
      CollectTexts(Hud().GetTransform(), texts);
      const size_t hudTexts = texts.size();
      CollectTexts(tutorial.tutorialParent->GetTransform(), texts);
      engine::TextLayout layout;
      for (size_t i = 0; i < texts.size(); ++i) {
        const engine::Text& text = *texts[i];
        const ScreenRect r = text.GetGameObject().GetComponent<engine::RectTransform>()->Rect();
        layout.Layout(*UiFont(), text.text, r, text.Style());
        const ScreenRect b = layout.Bounds();
        EXPECT_TRUE(layout.Fits() && b.width <= r.width + kTolerance && b.height <= r.height + kTolerance)
            << "\"" << text.text << "\" is clipped: " << b.width << " x " << b.height << " in " << Describe(r);
        if (i < hudTexts)
          EXPECT_GE(layout.FontSize(), 0.04f * shortSide) << "\"" << text.text << "\" is too small to read";
      }
    }
  }
}

TEST_F(HudFixture, EveryTownsNameFitsItsPlaceInBothOrientations) {
  const std::vector<std::string> names = {"Green Hollow", "Millbrook",  "Riverside",  "Stonebridge",
                                          "Hilltop",      "Two Rivers", "Meadowgate", "Grand Harbor"};
  for (const ScreenCase& screen : {kScreens[0], kScreens[3]}) {
    SCOPED_TRACE(screen.name);
    StartBusy(screen, 0);
    if (HasFatalFailure()) return;
    engine::Text& label = *game_->uiController->levelNameText;
    for (const std::string& name : names) {
      label.SetText(name);
      LayOutBusy();
      engine::TextLayout layout;
      layout.Layout(*UiFont(), name, RectOf(label.GetGameObject()), label.Style());
      EXPECT_TRUE(layout.Fits()) << name;
      EXPECT_GE(layout.FontSize(), 0.04f * float(std::min(screen.width, screen.height))) << name;
    }
  }
}

// A phone turned in play lays its HUD out as one that started in landscape: the scale, the
// placements of each orientation and the safe area all follow the new screen.
TEST_F(HudFixture, TurningThePhoneLaysTheHudOutAsStartingInLandscape) {
  const ScreenCase portrait = kScreens[2], landscape = kScreens[4];
  const std::vector<std::string> elements = {"Safe area", "Level name", "Crowd panel", "Trade icon",
                                             "Money panel", "Pause",  "Tasks"};
  auto rects = [&] {
    std::vector<ScreenRect> out;
    for (const std::string& name : elements) out.push_back(RectOf(Named(name)));
    return out;
  };
  StartBusy(portrait, 7);
  if (HasFatalFailure()) return;
  engine_->GetScreen().SetSize(landscape.width, landscape.height);
  engine_->GetScreen().SetSafeArea(ScreenRect{landscape.insetSide, landscape.insetBottom,
                                              float(landscape.width) - 2.0f * landscape.insetSide,
                                              float(landscape.height) - landscape.insetBottom});
  Step(2);
  LayOutBusy();
  const std::vector<ScreenRect> turned = rects();
  StartBusy(landscape, 7);
  if (HasFatalFailure()) return;
  LayOutBusy();
  const std::vector<ScreenRect> started = rects();
  for (size_t i = 0; i < elements.size(); ++i) {
    const ScreenRect &a = turned[i], &b = started[i];
    EXPECT_TRUE(std::abs(a.x - b.x) < kTolerance && std::abs(a.y - b.y) < kTolerance &&
                std::abs(a.width - b.width) < kTolerance && std::abs(a.height - b.height) < kTolerance)
        << elements[i] << ": turned " << Describe(a) << ", started " << Describe(b);
  }
}

// Millbrook (the second town, with its tutorial), Hilltop and Grand Harbor: the longest task lists.
INSTANTIATE_TEST_SUITE_P(Towns, HudLayoutTest, ::testing::Values(1, 4, 7));

}  // namespace
