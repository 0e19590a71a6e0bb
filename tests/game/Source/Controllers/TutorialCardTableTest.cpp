// The shipped tutorial through the first two towns as a player meets it, one row per step and per
// way the leader can stand with its builders: what the card says, whether the leader can walk, what a
// tap does and where the arrow points. Each row is also checked for agreement: a card that speaks of
// walking only while the leader can walk, a tap that does something only where the card says so, and
// an arrow only on the thing the card names, drawn clear of the card, the HUD and the screen's edges.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "FinishView.h"
#include "Source/Building.h"
#include "Source/ColorPickupView.h"
#include "Source/Controllers/CrowdController.h"
#include "Source/Controllers/GameController.h"
#include "Source/Controllers/PlayerController.h"
#include "Source/Controllers/TutorialController.h"
#include "Source/Controllers/UIController.h"
#include "Source/Level.h"
#include "Source/PlayerView.h"
#include "Source/UI/GoalMarkers.h"
#include "engine/input/InputSettings.h"
#include "engine/input/InputSystem.h"
#include "engine/input/Pointer.h"
#include "engine/loop/Engine.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiElementFrame.h"

namespace {

using engine::ScreenRect;
using engine::Vec2;
using Source::Building;
using Source::Controllers::ETutorialState;
using Source::Controllers::GameController;
using Source::Enums::EWorkerTypes;
using Source::Structs_and_enums::EFollowState;

constexpr int kWidth = 390;
constexpr int kHeight = 844;
constexpr float kFrame = 1.0f / 60.0f;

/// What happens in the game before a row is read.
enum class Event {
  FirstTownOpens,
  NothingMore,  // the tap of the row before
  LeaderWalks,
  BuilderTradePicked,
  BuilderFollows,
  FollowerLost,
  FirstFloorBuilt,  // the stage takes its builders and resets the leader's trade
  BuildersFollowAgain,
  SecondFloorBuilt,  // the top floor, the house's last stage, stands
  TasksDone,
  RideEndsTownTwoOpens,
  FarmsLastStageStands,
  FarmComplete,
  FarmMoneyCollected,
};

enum class Tap { Nothing, HidesCard, MovesOn };
enum class Pointee { None, BuildersAnchor, BuilderZone, House, Finish, Farm };

struct Row {
  Event event;
  ETutorialState state;
  const char* card;  // "" when no card shows
  const char* hint;  // a hint outside the card, "" for none
  bool canWalk;
  Tap tap;
  Pointee arrow;
};

// Worked out from the tutorial's steps: modal steps (welcome, the house's last floor, time to move,
// the farm's two cards, money collected) hold the leader and are tapped away or on; the others leave
// it free. Where the arrow points is what the card asks the player to reach.
const Row kRows[] = {
    {Event::FirstTownOpens, ETutorialState::WELCOME, "Welcome to town! Let's help it grow.", "", false, Tap::HidesCard,
     Pointee::None},
    {Event::NothingMore, ETutorialState::WELCOME, "", "Drag anywhere to walk", true, Tap::Nothing, Pointee::None},
    {Event::LeaderWalks, ETutorialState::MOVE_HERE, "Walk over here to become a builder!", "", true, Tap::Nothing,
     Pointee::BuildersAnchor},
    {Event::BuilderTradePicked, ETutorialState::FIND_BUILDERS, "Now walk up to the builders to gather them.", "", true,
     Tap::Nothing, Pointee::None},
    {Event::BuilderFollows, ETutorialState::BRING_BUILDERS, "Lead your builders to the house!", "", true, Tap::Nothing,
     Pointee::House},
    {Event::FollowerLost, ETutorialState::BRING_BUILDERS, "Walk up to the builders to gather them!", "", true,
     Tap::Nothing, Pointee::None},
    {Event::FirstFloorBuilt, ETutorialState::BRING_BUILDERS, "Step on the builder spot again!", "", true, Tap::Nothing,
     Pointee::BuilderZone},
    {Event::BuildersFollowAgain, ETutorialState::BRING_BUILDERS, "Lead your builders to the house!", "", true,
     Tap::Nothing, Pointee::House},
    {Event::SecondFloorBuilt, ETutorialState::BUILD_MORE_HOUSES, "Great job! Now bring builders for the top floor.", "",
     false, Tap::HidesCard, Pointee::None},
    {Event::TasksDone, ETutorialState::HAVE_MONEY_TO_MOVE, "All done! The car will take you to the next town.", "",
     false, Tap::MovesOn, Pointee::Finish},
    {Event::NothingMore, ETutorialState::FIND_A_TAXI, "Find the car and hop in!", "", true, Tap::Nothing,
     Pointee::Finish},
    {Event::RideEndsTownTwoOpens, ETutorialState::FIND_A_TAXI, "", "", true, Tap::Nothing, Pointee::None},
    {Event::FarmsLastStageStands, ETutorialState::FARM_ALMOST_COMPLETE,
     "The farm is almost done! Bring it the workers it needs.", "", false, Tap::HidesCard, Pointee::None},
    {Event::FarmComplete, ETutorialState::FARM_WILL_WORK, "The farm is ready! It earns money for you now.", "", false,
     Tap::MovesOn, Pointee::None},
    {Event::NothingMore, ETutorialState::GO_TO_THE_FARM, "Step out of the farm and back in for its money!", "", true,
     Tap::Nothing, Pointee::Farm},
    {Event::FarmMoneyCollected, ETutorialState::COLLECT_MONEY_TO_COMPLETE,
     "Nice! Keep collecting money to finish your tasks.", "", false, Tap::HidesCard, Pointee::None},
    {Event::NothingMore, ETutorialState::COLLECT_MONEY_TO_COMPLETE, "", "", true, Tap::Nothing, Pointee::None},
};

std::string Lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}
bool Says(const std::string& text, const char* words) { return Lower(text).find(words) != std::string::npos; }

bool Overlap(const ScreenRect& a, const ScreenRect& b) {
  return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

class TutorialCardTableTest : public ::testing::Test {
 protected:
  TutorialCardTableTest() : engine(Options()) {}
  static engine::EngineOptions Options() {
    engine::EngineOptions options;
    options.seed = 7;
    options.jobs = engine::JobBackend::Inline;
    options.assetsRoot = TRADESFOLK_ASSETS;
    return options;
  }
  void SetUp() override {
    auto input = engine::InputSettings::LoadIfPresent(engine.Assets());
    ASSERT_TRUE(input.Ok());
    engine.Input().SetSettings(input.Value());
    engine.GetScreen().SetSize(kWidth, kHeight);
    auto scene = engine.Assets().LoadTemplate("scenes/main.json");
    ASSERT_TRUE(scene.Ok()) << scene.Error().ToString();
    engine.Instantiate(*scene.Value());
    Step(1);
  }
  void Step(int frames, float dt = kFrame) {
    for (int i = 0; i < frames; ++i) engine.Step(dt);
  }
  void Advance(double seconds) { Step(static_cast<int>(seconds / kFrame + 0.5)); }

  GameController& Game() { return *GameController::Instance(engine); }
  Source::Controllers::TutorialController& Tutorial() { return *Game().tutorialController; }
  Source::Level& Level() { return *Game()._currentLevelObject; }
  /// The stage that stands now for the level's first building.
  Building* FirstBuilding() {
    for (Building* b : engine.GetScene().FindAll<Building>()) {
      if (b->GetID() == Level().buildings.front().ID() && b->GetID() != 0) return b;
    }
    return nullptr;
  }
  /// Every demand of the stage met, as when its last worker walks in.
  void Finish(Building& stage) {
    for (auto& need : stage._workers) need.SetCurrentCount(need.TargetCount());
    stage.WorkersCheck();
    Step(5, 0.02f);
  }
  void SetBuilderFollowing(bool following) {
    auto& crowd = Game().GetCrowdPoints();
    auto builder =
        std::find_if(crowd.begin(), crowd.end(), [](const auto& r) { return r.Type == EWorkerTypes::BUILDER; });
    ASSERT_NE(builder, crowd.end());
    builder->FollowState = following ? EFollowState::FollowPlayer : EFollowState::FreeRide;
    // A follower walks beside its leader.
    if (following) Game().playerController->playerView->GetTransform().SetPosition(builder->CurrentPosition());
    Step(2, 0.02f);
  }

  /// Out by the finish, where no free builder walks near enough to follow of its own.
  void MoveLeaderAwayFromTheCrowd() {
    Game().playerController->playerView->GetTransform().SetPosition(Level().finishView->GetTransform().Position());
  }

  void Happen(Event e) {
    switch (e) {
      case Event::FirstTownOpens: break;
      case Event::NothingMore: break;
      case Event::LeaderWalks: Game().UserStartedMove(); break;
      case Event::BuilderTradePicked:
        MoveLeaderAwayFromTheCrowd();
        Game().ChangePlayerPickupType(EWorkerTypes::BUILDER);
        break;
      case Event::BuilderFollows: SetBuilderFollowing(true); break;
      case Event::FollowerLost:
        SetBuilderFollowing(false);
        MoveLeaderAwayFromTheCrowd();
        break;
      case Event::FirstFloorBuilt: Finish(*FirstBuilding()); break;
      case Event::BuildersFollowAgain:
        Game().ChangePlayerPickupType(EWorkerTypes::BUILDER);
        SetBuilderFollowing(true);
        break;
      case Event::SecondFloorBuilt: Finish(*FirstBuilding()); break;
      case Event::TasksDone: Game().TasksComplete(); break;
      case Event::RideEndsTownTwoOpens:
        Tutorial().isEnabled = false;  // the ride hides the tutorial
        Game().NextLevel();
        Step(2);
        break;
      case Event::FarmsLastStageStands: Finish(*FirstBuilding()); break;
      case Event::FarmComplete: Finish(*FirstBuilding()); break;
      case Event::FarmMoneyCollected: Game().AddMoney(20); break;
    }
    // Past a modal card's delay and the five seconds before it may be tapped.
    Advance(IsModal(Tutorial().state) ? 6.3 : 0.2);
    Step(1);
  }

  /// The words on the shown card, without its "Tap to continue".
  std::string CardText() {
    if (!Tutorial().tutorialParent->ActiveInHierarchy()) return "";
    engine::GameObject* panel = Tutorial().PanelOf(Tutorial().state);
    if (!panel || !panel->ActiveInHierarchy()) return "";
    std::string words;
    CollectTexts(panel->GetTransform(), words);
    return words;
  }
  void CollectTexts(engine::Transform& node, std::string& words) {
    for (const auto& hint : Tutorial().tapToContinueTexts) {
      if (hint.Get() == &node.GetGameObject()) return;
    }
    if (!node.GetGameObject().ActiveInHierarchy()) return;
    if (auto* text = node.GetGameObject().GetComponent<engine::Text>(); text && text->IsActiveAndEnabled()) {
      words += (words.empty() ? "" : " ") + text->text;
    }
    for (engine::Transform* child : node.Children()) CollectTexts(*child, words);
  }
  bool TapHintShown() {
    for (const auto& hint : Tutorial().tapToContinueTexts) {
      if (hint && hint->ActiveInHierarchy()) return true;
    }
    return false;
  }
  std::string WalkHintText() {
    engine::GameObject* hint = Tutorial().walkHint.Get();
    if (!hint || !hint->ActiveInHierarchy()) return "";
    std::string words;
    CollectTexts(hint->GetTransform(), words);
    return words;
  }

  /// The object the row's arrow should be on, found from the level as a player would see it.
  engine::GameObject* Expected(Pointee p) {
    switch (p) {
      case Pointee::None: return nullptr;
      case Pointee::BuildersAnchor: return Level().buildings.front().buildersTypePickerAnchor.Get();
      case Pointee::House:
      case Pointee::Farm: return FirstBuilding() ? &FirstBuilding()->GetGameObject() : nullptr;
      case Pointee::Finish: return &Level().finishView->GetGameObject();
      case Pointee::BuilderZone: {
        std::vector<engine::GameObject*> zones;
        for (Source::ColorPickupView* z : engine.GetScene().FindAll<Source::ColorPickupView>()) {
          if (z->_currentColor == EWorkerTypes::BUILDER && z->GetGameObject().ActiveInHierarchy())
            zones.push_back(&z->GetGameObject());
        }
        EXPECT_EQ(zones.size(), 1u) << "the town has one builder spot, by its house";
        return zones.empty() ? nullptr : zones.front();
      }
    }
    return nullptr;
  }
  /// What the arrow's card must name for the arrow to point there.
  static const char* NameOf(Pointee p) {
    switch (p) {
      case Pointee::BuildersAnchor:
      case Pointee::BuilderZone: return "builder";
      case Pointee::House: return "house";
      case Pointee::Finish: return "car";
      case Pointee::Farm: return "farm";
      case Pointee::None: return "";
    }
    return "";
  }
  bool ArrowDrawn() { return Tutorial().arrowRectTransform->GetGameObject().ActiveInHierarchy(); }
  /// The box the arrow's shapes cover as drawn (each placed with its turn and scale).
  ScreenRect ArrowBox() {
    const engine::Canvas& canvas = *Tutorial().tutorialParent->GetComponent<engine::Canvas>();
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    std::vector<engine::Transform*> open{&Tutorial().arrowRectTransform->GetTransform()};
    while (!open.empty()) {
      engine::Transform* t = open.back();
      open.pop_back();
      for (engine::Transform* c : t->Children()) open.push_back(c);
      engine::UiElementFrame f;
      if (!t->GetGameObject().GetComponent<engine::Image>() || !engine::UiElementFrame::Of(canvas, *t, f)) continue;
      const ScreenRect& r = f.rect;
      for (Vec2 corner :
           {Vec2(r.x, r.y), Vec2(r.x + r.width, r.y), Vec2(r.x, r.y + r.height), Vec2(r.x + r.width, r.y + r.height)}) {
        const Vec2 at = f.Place(corner);
        x0 = std::min(x0, at.x), y0 = std::min(y0, at.y), x1 = std::max(x1, at.x), y1 = std::max(y1, at.y);
      }
    }
    return ScreenRect{x0, y0, x1 - x0, y1 - y0};
  }
  /// The card and the HUD's top band, where shown.
  std::vector<std::pair<std::string, ScreenRect>> Drawn() {
    std::vector<std::pair<std::string, ScreenRect>> out;
    auto shown = [](const engine::GameObject& o) {
      if (!o.ActiveInHierarchy()) return false;
      for (const engine::Transform* t = &o.GetTransform(); t; t = t->Parent()) {
        if (auto* c = t->GetGameObject().GetComponent<engine::Canvas>(); c && !c->Enabled()) return false;
      }
      return true;
    };
    if (engine::GameObject* panel = Tutorial().PanelOf(Tutorial().state); panel && shown(*panel))
      out.emplace_back("the card", panel->GetComponent<engine::RectTransform>()->Rect());
    if (auto* markers = Source::UI::GoalMarkers::Find(engine)) {
      for (const auto& e : markers->keepClearOf) {
        if (!e || !shown(e->GetGameObject())) continue;
        // The top band: elements whose middle lies in the top fifth of the screen.
        const ScreenRect r = e->Rect();
        if (r.y + r.height / 2 > kHeight * 4 / 5) out.emplace_back(e->GetGameObject().Name(), r);
      }
    }
    return out;
  }
  void TapPlayArea() {
    const Vec2 point(kWidth * 0.5f, kHeight * 0.55f);
    engine.Input().Pointers().Push(engine::PointerEvent{engine::PointerPhase::Down, 1, point, false});
    engine.Input().Pointers().Push(engine::PointerEvent{engine::PointerPhase::Up, 1, point, false});
    Step(2);
  }

  engine::Engine engine;
};

TEST_F(TutorialCardTableTest, EachStepSaysWhatThePlayerCanDoThen) {
  int rowNumber = 0;
  for (const Row& row : kRows) {
    SCOPED_TRACE(::testing::Message() << "row " << rowNumber++ << " (" << engine::EnumName(row.state) << ")");
    Happen(row.event);
    ASSERT_EQ(Tutorial().state, row.state);
    const std::string card = CardText();
    const std::string hint = WalkHintText();
    const bool canWalk = Game().playerController->canMove;
    EXPECT_EQ(card, row.card);
    EXPECT_EQ(hint, row.hint);
    EXPECT_EQ(canWalk, row.canWalk);

    // The arrow: on the row's thing, named by the card, whole on screen and off the card and the
    // HUD's top band.
    engine::GameObject* expected = Expected(row.arrow);
    EXPECT_EQ(ArrowDrawn(), row.arrow != Pointee::None);
    if (row.arrow != Pointee::None) {
      EXPECT_EQ(Tutorial().objectToPoint.Get(), expected);
      EXPECT_TRUE(Says(card, NameOf(row.arrow))) << "the arrow is on something the card does not name";
      const ScreenRect box = ArrowBox();
      EXPECT_GE(box.x, 0.0f);
      EXPECT_GE(box.y, 0.0f);
      EXPECT_LE(box.x + box.width, kWidth);
      EXPECT_LE(box.y + box.height, kHeight);
      for (const auto& [name, rect] : Drawn())
        EXPECT_FALSE(Overlap(box, rect)) << "the arrow covers " << name << ": arrow " << box.x << "," << box.y << " "
                                         << box.width << "x" << box.height << " it " << rect.x << "," << rect.y << " "
                                         << rect.width << "x" << rect.height;
    }
    // Words about walking only while the leader can walk.
    for (const char* walking : {"walk", "drag", "step on", "lead"}) {
      if (Says(card + " " + hint, walking)) EXPECT_TRUE(canWalk) << "the card says '" << walking << "'";
    }
    // While a card shows, the HUD's find-the-car hint does not repeat it beside it.
    if (!card.empty()) {
      auto* findCar = Game().uiController->findCarText->GetComponent<engine::Text>();
      EXPECT_FALSE(findCar->IsActiveAndEnabled());
    }

    // A tap does something exactly where the card invites one.
    EXPECT_EQ(TapHintShown(), row.tap != Tap::Nothing);
    const ETutorialState before = Tutorial().state;
    const bool shownBefore = Tutorial().isEnabled;
    TapPlayArea();
    switch (row.tap) {
      case Tap::Nothing:
        EXPECT_EQ(Tutorial().state, before);
        EXPECT_EQ(Tutorial().isEnabled, shownBefore);
        break;
      case Tap::HidesCard:
        EXPECT_EQ(Tutorial().state, before);
        EXPECT_FALSE(Tutorial().isEnabled);
        break;
      case Tap::MovesOn:
        EXPECT_NE(Tutorial().state, before);
        EXPECT_TRUE(Tutorial().isEnabled);
        break;
    }
  }
}

}  // namespace
