/*
 * Runs the game's flow from town to town and steps the tutorial of the first two. Start loads the
 * profile and calls StartLevel, which tears down the old town, instantiates the one PlayedLevel
 * names, then sets up tutorial, HUD, leader, money and crowd in that order. Restarting, advancing
 * and replaying first settle which town is to be played and then go through StartLevel again. Game
 * events move the tutorial depending on its current step, and FixedUpdate polls for the rest, such
 * as the first builder following the leader.
 */
#include "Source/Controllers/GameController.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "FinishView.h"
#include "Source/Building.h"
#include "Source/ColorPickupView.h"
#include "Source/Configuration/GameSettings.h"
#include "Source/Feedback/GameFeedback.h"
#include "Source/Controllers/CrowdController.h"
#include "Source/Controllers/PlayerController.h"
#include "Source/Controllers/TutorialController.h"
#include "Source/Controllers/UIController.h"
#include "Source/Level.h"
#include "Source/PlayerProfile.h"
#include "Source/PlayerView.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/FieldVisitor.h"
#include "engine/core/Log.h"
#include "engine/loop/Engine.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"

ENGINE_REGISTER_COMPONENT_AS(Source::Controllers::GameController, "GameController")

namespace Source::Controllers {

using Source::Enums::EWorkerTypes;
using Source::Structs_and_enums::EFollowState;

// The instance is a plain pointer, so it must be kept true by hand: Awake sets it and OnDestroy
// clears it, and the static getters rely on both.
struct GameController::RunState {
  GameController* instance = nullptr;
  engine::BasicEvent<std::vector<PointTransformData>&> onCrowdUpdate;
};

GameController::RunState& GameController::State(engine::Engine& engine) { return engine.GameService<RunState>(); }

GameController* GameController::Instance(engine::Engine& engine) { return State(engine).instance; }

engine::BasicEvent<std::vector<GameController::PointTransformData>&>& GameController::OnCrowdUpdate(
    engine::Engine& engine) {
  return State(engine).onCrowdUpdate;
}

GameController::GameController() = default;
// Defined here, where PlayerProfile is a complete type: the header only declares it, and the
// unique_ptr member needs the full type to delete it.
GameController::~GameController() = default;

void GameController::Reflect(engine::FieldVisitor& v) {
  v.Field("gameSettings", gameSettings);
  v.Field("playerController", playerController);
  v.Field("crowdController", crowdController);
  v.Field("uiController", uiController);
  v.Field("tutorialController", tutorialController);
  v.Field("rstButton", rstButton);
  v.Method("RestartLVL", [this] { RestartLVL(); });
  v.Method("NextLevel", [this] { NextLevel(); });
  v.Method("HideTutorial", [this] { HideTutorial(); });
}

Configuration::GameSettings* GameController::GetGameSettings(engine::Engine& engine) {
  GameController* game = Instance(engine);
  return game ? game->gameSettings.Get() : nullptr;
}
CrowdController* GameController::GetCrowdController(engine::Engine& engine) {
  GameController* game = Instance(engine);
  return game ? game->crowdController.Get() : nullptr;
}
PlayerController* GameController::GetPlayerController(engine::Engine& engine) {
  GameController* game = Instance(engine);
  return game ? game->playerController.Get() : nullptr;
}
// Null also between Awake and Start: the instance is registered in Awake, but the profile is
// loaded in Start.
PlayerProfile* GameController::GetProfile(engine::Engine& engine) {
  GameController* game = Instance(engine);
  return game ? game->_playerProfile.get() : nullptr;
}
engine::Vec3 GameController::PlayerPosition(engine::Engine& engine) {
  PlayerController* p = GetPlayerController(engine);
  return p ? p->GetPlayerPosition() : engine::Vec3(0.0f);
}

// A negative stored level (an edited save) is read as the first level, so that the first level's
// tutorial, events and win screen see the level that is played; the stored value stays as it is
// until a win writes the next one.
int GameController::StoredLevel() const { return _playerProfile ? std::max(_playerProfile->GameLevel(), 0) : 0; }

// With five levels, 7 becomes 4 and -1 becomes 0. The inner max keeps the upper bound at 0 for an
// empty list, since std::clamp must not get a high bound below its low one. That 0 is then no
// valid index, so the callers that load a level check for an empty list first.
int GameController::LevelInList(int level) const {
  const int count = gameSettings ? static_cast<int>(gameSettings->levelsList.size()) : 0;
  return std::clamp(level, 0, std::max(count - 1, 0));
}

void GameController::Awake() {
  engine::Engine& e = GetEngine();
  e.Settings().vSyncCount = 0;
  e.Settings().multiTouchEnabled = false;
  e.GetScreen().SetSleepTimeout(engine::Screen::kNeverSleep);
  // Rounded rather than cut off, so that a screen reporting 59.94 Hz gets a target of 60 and not
  // 59.
  if (!e.Settings().isEditor) e.Settings().targetFrameRate = static_cast<int>(std::lround(e.GetScreen().RefreshRate()));
  // A reference to the pointer in RunState, so the assignment below registers this controller for
  // the whole run.
  GameController*& instance = State(e).instance;
  if (instance == nullptr) {
    instance = this;
  } else if (instance != this) {
    // A duplicate leaves before KeepAcrossLoads. Start, FixedUpdate and LateUpdate compare
    // themselves with Instance too, so it does nothing if they still run before it is gone.
    e.GetScene().Destroy(GetGameObject());
    return;
  }
  e.GetScene().KeepAcrossLoads(GetGameObject());
}

void GameController::OnDestroy() {
  GameController*& instance = State(GetEngine()).instance;
  // Only the registered controller clears the entry; a duplicate being destroyed must leave the
  // first one in place.
  if (instance == this) instance = nullptr;
}

void GameController::Start() {
  if (Instance(GetEngine()) != this) return;  // a second controller, on its way out
  engine::Engine& e = GetEngine();
  e.Analytics().Initialize();
  // Must come before StartLevel, which takes the stored level from the profile and writes the
  // starting money to it.
  _playerProfile = std::make_unique<PlayerProfile>(PlayerProfile::LoadProfile(e.Preferences(), e.Analytics()));
  StartLevel();
  if (rstButton) {
    // Listeners already on the button are dropped first, so that a press restarts the level once.
    rstButton->onClick.RemoveAllListeners();
    rstButton->onClick.AddListener(engine::WhileAlive(this, &GameController::RestartLVL));
  }
}

void GameController::BuildingReplaced(const engine::GameObject& stage, engine::GameObject& nextStage) {
  if (tutorialController && tutorialController->objectToPoint.Get() == &stage) {
    tutorialController->objectToPoint = engine::Ref<engine::GameObject>(&nextStage);
  }
  // Checked apart from the arrow: while builders are being brought, the arrow may point at a
  // pickup zone or at nothing, yet the house must still be followed to its new stage because
  // FollowBuilderLead and BuilderPickup start from it.
  if (_tutorialHouse.Get() == &stage) _tutorialHouse = engine::Ref<engine::GameObject>(&nextStage);
}

// A null `pointTo` leaves the arrow without a target. Show comes last so that the card appears
// with the new state and target already in place.
void GameController::MoveTutorial(ETutorialState state, engine::GameObject* pointTo, bool show) {
  if (!tutorialController) return;
  tutorialController->isEnabled = false;
  tutorialController->SetState(state);
  tutorialController->objectToPoint = engine::Ref<engine::GameObject>(pointTo);
  if (show) tutorialController->Show(true);
}

// The old town is torn down before the new one is loaded, so the early returns below leave no town
// running. Callers choose the town beforehand through _replayedLevel or the stored level; there is
// no parameter for it.
void GameController::StartLevel() {
  engine::Engine& e = GetEngine();
  // Undoes an EnableUserInput(false) left over from the previous town.
  if (playerController) playerController->canMove = true;
  // IsSet stays true for a reference whose object is gone. RestartLVL destroys the level but keeps
  // the reference, so the crowd is still cleared here, while the inner test skips a level that no
  // longer exists. NextLevel resets the reference after doing both jobs itself, and this block is
  // then skipped.
  if (_currentLevelObject.IsSet()) {
    if (crowdController) crowdController->ClearCrowd();
    if (_currentLevelObject) e.GetScene().Destroy(_currentLevelObject->GetGameObject());
  }
  if (!gameSettings || gameSettings->levelsList.empty()) {
    engine::Log::Error("GameController: the game settings list no levels; nothing to start");
    return;
  }
  const auto& levels = gameSettings->levelsList;
  const int played = PlayedLevel();
  const int index = LevelInList(played);
  if (index != played) {
    // A stored level outside the list (an edited or older save) is played as the nearest level;
    // the stored value itself is left alone.
    engine::Log::Error(
        fmt::format("GameController: the stored game level {} is not in the level list (0 to {}); "
                    "playing level {}",
                    played, levels.size() - 1, index));
  }
  // The level's file is read the first time it is played, and checked then.
  auto loaded = gameSettings->LoadLevel(static_cast<size_t>(index));
  if (!loaded) {
    ReportBrokenLevel(index, loaded.Error().ToString());
    return;
  }
  const engine::Template& levelTemplate = *loaded.Value();
  engine::GameObject& levelObject = e.Instantiate(levelTemplate);
  _currentLevelObject = engine::Ref<Level>(levelObject.GetComponent<Level>());
  Level& level = *_currentLevelObject;

  // Tests the level number and not the list index: with a single town in the list and a stored
  // level of 3, index is 0 but played is 3, and the welcome step is not shown.
  if (played == 0) MoveTutorial(ETutorialState::WELCOME, nullptr, true);
  if (uiController) {
    uiController->SetTasksText(level.GetTaskStrings());
    if (uiController->levelNameText) uiController->levelNameText->SetText(level.levelName);
    if (uiController->gameCanvas) uiController->gameCanvas->SetEnabled(true);
    if (uiController->pauseCanvas) uiController->pauseCanvas->SetEnabled(true);
  }
  if (playerController) {
    // A level without a start point puts the leader at the origin.
    engine::Vec3 start =
        level.playerStartPoint ? level.playerStartPoint->GetTransform().Position() : engine::Vec3(0.0f);
    playerController->ResetPlayer(start);
  }
  // Replaces the balance instead of adding to it, so each start of a town begins with the same
  // money, whatever the last attempt left.
  _playerProfile->SetMoney(level.startMoney);
  if (crowdController) crowdController->Setup(level.crowdSpawnDescriptions, level.startBounds);
  // Analytics gets the number as stored or replayed, while the music below gets the index clamped
  // to the list.
  e.Analytics().ProgressionEvent(engine::ProgressionStatus::Start, fmt::format("Level {0} started", played));
  Feedback::GameFeedback::Of(e).StartTownMusic(index);
}

// Reads the preference store directly because the profile is not loaded until Start. It applies
// the same two limits as StartLevel, so both settle on the same town: a stored -3 becomes 0, and a
// value past the end becomes the last index. An empty list gives no error here; StartLevel logs
// that case.
std::string GameController::ReadStartLevel() {
  if (!gameSettings || gameSettings->levelsList.empty()) return {};
  const engine::PreferenceStore& store = GetEngine().Preferences();
  const int stored = store.HasKey(PlayerProfile::GAME_LEVEL_KEY) ? store.GetInt(PlayerProfile::GAME_LEVEL_KEY) : 0;
  auto level = gameSettings->LoadLevel(static_cast<size_t>(LevelInList(std::max(stored, 0))));
  return level ? std::string() : level.Error().ToString();
}

// Leaves _replayedLevel alone, so restarting during a replay starts the replayed town again. The
// tutorial goes back to WELCOME on any town, but only level 0 shows that step.
void GameController::RestartLVL() {
  if (tutorialController) {
    tutorialController->SetState(ETutorialState::WELCOME);
    tutorialController->objectToPoint.Reset();
    tutorialController->isEnabled = false;
  }
  // The new town is made of new building objects, and its farm step must be able to show again.
  completedBuildings.clear();
  if (_currentLevelObject) GetEngine().GetScene().Destroy(_currentLevelObject->GetGameObject());
  StartLevel();
}

void GameController::ReportBrokenLevel(int index, const std::string& error) {
  engine::Log::Error(fmt::format("GameController: not starting level {}: {}", index, error));
  if (uiController && uiController->levelNameText) {
    // Towns are counted from 1 on the screen: index 0 reads "Town 1".
    uiController->levelNameText->SetText(fmt::format("Town {} cannot be opened", index + 1));
  }
}

// Advances after a win, or ends a replay. The next town is test-loaded before anything is torn
// down or stored, so a failure can still fall back to the current one.
void GameController::NextLevel() {
  // A next town whose file turns out broken is not moved to: the stored level stays the town just
  // won, which is played again, and the broken town is named in the log and on the screen.
  std::optional<int> broken;
  std::string error;
  if (!_replayedLevel && gameSettings && !gameSettings->levelsList.empty()) {
    // The inner call brings the stored value into the list and the outer one keeps the step inside
    // it. With five towns, 2 gives 3, 4 gives 5 and then 4 again, and a stored 9 gives 4: the last
    // town repeats.
    const int next = LevelInList(LevelInList(StoredLevel()) + 1);
    if (auto loaded = gameSettings->LoadLevel(static_cast<size_t>(next)); !loaded) {
      broken = next;
      error = loaded.Error().ToString();
    }
  }
  if (broken) {
    // The restart goes first because StartLevel writes the town's name into the same text that
    // ReportBrokenLevel then overwrites with its message.
    RestartLVL();
    ReportBrokenLevel(*broken, error);
    return;
  }
  if (crowdController) crowdController->ClearCrowd();
  if (_currentLevelObject) GetEngine().GetScene().Destroy(_currentLevelObject->GetGameObject());
  // Tells StartLevel that the teardown is already done.
  _currentLevelObject.Reset();
  if (_replayedLevel) {
    // A town played again leaves the stored level where it was: the game goes back to it.
    _replayedLevel.reset();
    StartLevel();
    // Raised after StartLevel, so listeners find IsReplaying false and the stored town already
    // started.
    onReplayEnded.Invoke();
    return;
  }
  // Counted from the level that was played (the stored value clamped to the list, as StartLevel
  // does), so that no stored value can overflow or take several wins to come back into the list.
  _playerProfile->SetGameLevel(LevelInList(LevelInList(StoredLevel()) + 1));
  // The stored level has to be written before this call, which reads it back through PlayedLevel.
  StartLevel();
}

// With a stored level of 3, indexes 0 to 2 are accepted. A refused index changes nothing, and the
// running town goes on.
void GameController::ReplayLevel(int index) {
  if (index < 0 || index >= StoredLevel()) {
    engine::Log::Error(fmt::format("GameController: town {} cannot be replayed: only the towns before the stored "
                                   "level {} are won",
                                   index, StoredLevel()));
    return;
  }
  // Set before the restart, since StartLevel asks PlayedLevel which town to load.
  _replayedLevel = index;
  RestartLVL();
}

// Unlike continuing from a replay's win in NextLevel, this does not raise onReplayEnded.
void GameController::EndReplay() {
  if (!_replayedLevel) return;
  _replayedLevel.reset();
  RestartLVL();
}

int GameController::PlayedLevel() const { return _replayedLevel ? *_replayedLevel : StoredLevel(); }

// Only announces the win. The stored level does not move here but in NextLevel, so until then
// PlayedLevel still names the town just won.
void GameController::Win() {
  Feedback::GameFeedback::Of(GetEngine()).StopMusic();
  Feedback::GameFeedback::Of(GetEngine()).Play(Feedback::EFeedbackEvent::WIN);
  GetEngine().Analytics().ProgressionEvent(engine::ProgressionStatus::Complete,
                                           fmt::format("Level {0} completed", PlayedLevel()));
  if (uiController && _currentLevelObject) uiController->ShowWinScreen(_currentLevelObject->rewardMoney, PlayedLevel());
}

// The state test also makes this happen once: the move leaves BUILD_MORE_HOUSES, so a repeated
// call finds another step and does nothing.
void GameController::TasksComplete() {
  if (PlayedLevel() == 0 && tutorialController && tutorialController->state == ETutorialState::BUILD_MORE_HOUSES) {
    engine::GameObject* finish = nullptr;
    if (_currentLevelObject && _currentLevelObject->finishView)
      finish = &_currentLevelObject->finishView->GetGameObject();
    MoveTutorial(ETutorialState::HAVE_MONEY_TO_MOVE, finish, true);
  }
}

// Only buildings marked isTutorialObjective count. On level 1 a building in its completed form
// that is not yet complete gives the "almost" step, and a complete one gives the "will work" step.
void GameController::BuildingComplete(Building& b) {
  if (!tutorialController) return;
  const int level = PlayedLevel();
  if (level == 0 && tutorialController->state == ETutorialState::BRING_BUILDERS && b.isTutorialObjective) {
    MoveTutorial(ETutorialState::BUILD_MORE_HOUSES, nullptr, true);
  }
  if (level == 1 && tutorialController->state != ETutorialState::FARM_ALMOST_COMPLETE && b.isTutorialObjective &&
      b.isCompletedBuildingForm && !b.IsBuildingComplete()) {
    MoveTutorial(ETutorialState::FARM_ALMOST_COMPLETE, nullptr, true);
  }
  if (level == 1 && tutorialController->state != ETutorialState::FARM_WILL_WORK && b.isTutorialObjective &&
      b.IsBuildingComplete()) {
    engine::Ref<Building> ref(&b);
    // The state test above is not enough: once the tutorial has gone on to GO_TO_THE_FARM, another
    // call for the same building would pull it back. Remembering the building stops that.
    if (std::find(completedBuildings.begin(), completedBuildings.end(), ref) == completedBuildings.end()) {
      completedBuildings.push_back(ref);
      MoveTutorial(ETutorialState::FARM_WILL_WORK, nullptr, true);
    }
  }
}

// Acts on the first move only, because MoveTutorial takes the tutorial out of WELCOME.
void GameController::UserStartedMove() {
  if (PlayedLevel() != 0 || !tutorialController || tutorialController->state != ETutorialState::WELCOME) return;
  engine::GameObject* anchor = nullptr;
  if (_currentLevelObject && !_currentLevelObject->buildings.empty()) {
    anchor = _currentLevelObject->buildings.front().buildersTypePickerAnchor.Get();
  } else {
    engine::Log::Error("GameController: the first level has no building description for the tutorial to point at");
  }
  MoveTutorial(ETutorialState::MOVE_HERE, anchor, true);
}

void GameController::AddMoney(int value, std::optional<engine::Vec3> from) {
  _playerProfile->SetMoney(_playerProfile->Money() + value);
  if (uiController) uiController->ShowMoneyPickup(value, from);
  // Only money given without a source position moves this step on; with a position, just the
  // balance and the HUD change.
  if (!from && PlayedLevel() == 1 && tutorialController &&
      tutorialController->state == ETutorialState::GO_TO_THE_FARM) {
    MoveTutorial(ETutorialState::COLLECT_MONEY_TO_COMPLETE, nullptr, true);
  }
}

void GameController::ChangePlayerPickupType(EWorkerTypes color) {
  if (playerController) playerController->ChangePickupType(color);
  if (color != EWorkerTypes::NONE) Feedback::GameFeedback::Of(GetEngine()).Play(Feedback::EFeedbackEvent::TRADE_PICKED);
  // SetState is called directly instead of MoveTutorial, so isEnabled is left as it is and Show is
  // not called. The arrow loses its target because the pickup zone has been reached.
  if (tutorialController && tutorialController->state == ETutorialState::MOVE_HERE && PlayedLevel() == 0) {
    tutorialController->SetState(ETutorialState::FIND_BUILDERS);
    tutorialController->objectToPoint.Reset();
  }
}

// Goes straight to the leader, not through ChangePlayerPickupType, whose tutorial step would
// otherwise move on from MOVE_HERE when a trade is merely dropped.
void GameController::ResetPlayerPickupType() {
  if (playerController) playerController->ChangePickupType(EWorkerTypes::NONE);
}

void GameController::ResetPlayerPickupType(const Building& finished) {
  if (!playerController) return;
  // Read before the reset, which leaves NONE behind and would lose which trade to name.
  const EWorkerTypes carried = playerController->GetPickupType();
  ResetPlayerPickupType();
  // Say over the leader why its sign went down: the stage took the leader's workers in, or it was
  // done without them.
  if (carried == EWorkerTypes::NONE || !playerController->playerView) return;
  // One worker of the carried trade in the finished stage is enough to say that the workers went
  // in.
  const bool workersWentIn = std::any_of(finished._workers.begin(), finished._workers.end(),
                                         [carried](const WorkersData& w) { return w.Color == carried; });
  playerController->playerView->TellTradeDropped(carried, workersWentIn);
}

EWorkerTypes GameController::GetPlayerPickupType() const {
  return playerController ? playerController->GetPickupType() : EWorkerTypes::NONE;
}

void GameController::ChangeTargetBuilding(Building* data, const engine::Vec3& position, int id) {
  if (crowdController) crowdController->SetCurrentBuilding(data, position, id);
}

// Returns a reference and so has no way to say "no crowd": crowdController must be set before this
// is called.
std::vector<GameController::PointTransformData>& GameController::GetCrowdPoints() {
  return crowdController->GetCrowdPoints();
}

void GameController::AddCrowdLimit(int value) {
  if (crowdController) crowdController->crowdLimit += value;
}

void GameController::EnableUserInput(bool value) {
  if (playerController) playerController->canMove = value;
}

void GameController::HideTutorial() {
  if (tutorialController) tutorialController->isEnabled = false;
}

// The order matters for the tutorial: the step to BRING_BUILDERS is taken before FollowBuilderLead
// is considered, and _lastTutorialState is updated only after it has been compared.
void GameController::FixedUpdate() {
  if (Instance(GetEngine()) != this) return;
  if (_currentLevelObject && uiController) {
    _currentLevelObject->GetTasksCompletionState(_taskStates);
    uiController->SetTasksState(_taskStates);
  }
  if (crowdController && uiController && uiController->crowdCountText) {
    // Reads as active over limit, such as "12/30".
    uiController->crowdCountText->SetText(
        fmt::format("{0}/{1}", crowdController->GetCurrentActiveCrowdCount(), crowdController->crowdLimit));
  }
  if (!tutorialController) return;
  const int level = PlayedLevel();
  if (level == 0 && _currentLevelObject && crowdController &&
      tutorialController->state == ETutorialState::FIND_BUILDERS) {
    auto followers = crowdController->GetPlayerFollowingPoints();
    // A single builder among the leader's followers is enough to move on.
    bool builder = std::any_of(followers.begin(), followers.end(),
                               [](const PointTransformData& r) { return r.Type == EWorkerTypes::BUILDER; });
    if (builder) {
      engine::GameObject* target =
          _currentLevelObject->buildings.empty() ? nullptr : _currentLevelObject->buildings.front().building.Get();
      _tutorialHouse = engine::Ref<engine::GameObject>(target);
      // Has to match the arrow target set on the next line, since FollowBuilderLead touches the
      // arrow only when the lead differs from this value.
      tutorialController->builderLead = EBuilderLead::LEADING;
      MoveTutorial(ETutorialState::BRING_BUILDERS, target, true);
    }
  }
  if (level == 0 && _currentLevelObject && crowdController &&
      tutorialController->state == ETutorialState::BRING_BUILDERS) {
    FollowBuilderLead();
  }
  // The tap that turns "the farm will work" into "go to the farm" leaves the arrow with nothing to
  // point at: it points at the farm the card names.
  if (level == 1 && tutorialController->state == ETutorialState::GO_TO_THE_FARM &&
      _lastTutorialState == ETutorialState::FARM_WILL_WORK && !completedBuildings.empty() &&
      completedBuildings.back()) {
    // Reached only in the fixed step that first sees the change of state, so later moves of the
    // arrow are not overwritten. The last entry is the farm whose completion showed the previous
    // card.
    tutorialController->objectToPoint = engine::Ref<engine::GameObject>(&completedBuildings.back()->GetGameObject());
  }
  // Kept for the next step's comparison, so it must stay below the check above.
  _lastTutorialState = tutorialController->state;
  if (level == 0 && _currentLevelObject && tutorialController->isEnabled && uiController && uiController->gameCanvas) {
    // Relies on the numeric order of ETutorialState: while a card is enabled on level 0, the HUD
    // is hidden up to BRING_BUILDERS (3) and shown from BUILD_MORE_HOUSES (4) on.
    uiController->gameCanvas->SetEnabled(tutorialController->state > ETutorialState::BRING_BUILDERS);
  }
}

// Called only from FixedUpdate, which has already checked tutorialController, crowdController and
// the level; they are used here without another test.
void GameController::FollowBuilderLead() {
  TutorialController& tutorial = *tutorialController;
  // Builders walking into the house still count as led: they were brought.
  const auto led = [](const PointTransformData& r) {
    return r.Type == EWorkerTypes::BUILDER &&
           (r.FollowState == EFollowState::FollowPlayer || r.FollowState == EFollowState::FollowBuilding ||
            r.FollowState == EFollowState::FollowInsideBuilding);
  };
  const auto& crowd = crowdController->GetCrowdPoints();
  EBuilderLead lead = EBuilderLead::LEADING;
  engine::GameObject* target = _tutorialHouse.Get();
  // The trade is checked first, so a leader without it is sent to the pickup zone even while some
  // builders still count as led.
  if (GetPlayerPickupType() != EWorkerTypes::BUILDER) {
    lead = EBuilderLead::NO_TRADE;
    target = BuilderPickup();
  } else if (std::none_of(crowd.begin(), crowd.end(), led)) {
    // The free builders are everywhere: the card tells the leader to walk up to them.
    lead = EBuilderLead::NO_FOLLOWERS;
    target = nullptr;
  }
  // Only a change moves the arrow, as the tutorial's other events do; but a pickup zone that went
  // with its stage is followed to the next stage's.
  const bool zoneGone = lead == EBuilderLead::NO_TRADE && tutorial.objectToPoint.IsSet() && !tutorial.objectToPoint;
  // If the lead stays NO_TRADE and the zone still exists, nothing changes. If the zone was
  // destroyed with its stage, the reference is set but empty, and the target just found by
  // BuilderPickup replaces it.
  if (lead == tutorial.builderLead && !zoneGone) return;
  tutorial.builderLead = lead;
  tutorial.objectToPoint = engine::Ref<engine::GameObject>(target);
}

// Picks the active builder zone closest to the tutorial house. With no house, or no such zone, it
// falls back to the anchor of the level's first building, which may itself be null.
engine::GameObject* GameController::BuilderPickup() const {
  engine::GameObject* nearest = nullptr;
  if (const engine::GameObject* house = _tutorialHouse.Get()) {
    const engine::Vec3 at = house->GetTransform().Position();
    float best = 0.0f;
    for (ColorPickupView* zone : GetEngine().GetScene().FindAll<ColorPickupView>()) {
      // Zones of other trades and hidden zones are passed over, so the arrow does not lead to a
      // pickup that cannot be used now.
      if (zone->_currentColor != EWorkerTypes::BUILDER || !zone->GetGameObject().ActiveInHierarchy()) continue;
      const float d = glm::distance(zone->GetTransform().Position(), at);
      // The first zone found is taken whatever its distance, so the initial 0 in `best` is not
      // compared with anything.
      if (!nearest || d < best) nearest = &zone->GetGameObject(), best = d;
    }
  }
  if (nearest || !_currentLevelObject || _currentLevelObject->buildings.empty()) return nearest;
  return _currentLevelObject->buildings.front().buildersTypePickerAnchor.Get();
}

void GameController::LateUpdate() {
  if (Instance(GetEngine()) != this || !uiController || !uiController->findCarText) return;
  // While a tutorial card shows, it speaks for itself: the HUD's hint would repeat it beside it. Once
  // the leader is on the way to the car, the car is found.
  const bool cardShown = tutorialController && tutorialController->isEnabled;
  // Without a level there is no ride, and the hint then depends on the tutorial card alone.
  const bool riding = _currentLevelObject && _currentLevelObject->_rideStarted;
  // Switches the text object's graphics and not the object itself, so it stays active and its
  // other components keep their state. The cast picks out the components that draw.
  for (const auto& component : uiController->findCarText->Components()) {
    if (auto* graphic = dynamic_cast<engine::Graphic*>(component.get())) graphic->SetEnabled(!cardShown && !riding);
  }
}

}  // namespace Source::Controllers
