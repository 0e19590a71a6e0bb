#pragma once
/// The one game-flow object: it owns the player's profile and the level being played; it starts,
/// restarts and advances levels, routes game events to the crowd, the leader and the HUD, and
/// moves the tutorial on through the first two levels. Everything else reaches the settings, the
/// crowd, the leader and the profile through its single instance, which the running game's engine
/// knows (Instance(engine)): one controller per run, never a process global.

#include <memory>
#include <optional>
#include <vector>

#include "Source/Controllers/ETutorialState.h"
#include "Source/Enums/EWorkerTypes.h"
#include "Source/Structs_and_enums/PointTransformData.h"
#include "engine/assets/Asset.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"

namespace engine {
class Button;
class Engine;
}  // namespace engine

namespace Source {
class Building;
class Level;
class PlayerProfile;
namespace Configuration {
class GameSettings;
}
}  // namespace Source

namespace Source::Controllers {

class CrowdController;
class PlayerController;
class TutorialController;
class UIController;

class GameController final : public engine::Component {
 public:
  using PointTransformData = Source::Structs_and_enums::PointTransformData;

  GameController();
  ~GameController() override;

  engine::AssetRef<Configuration::GameSettings> gameSettings;
  engine::Ref<PlayerController> playerController;
  engine::Ref<CrowdController> crowdController;
  engine::Ref<UIController> uiController;
  engine::Ref<TutorialController> tutorialController;
  engine::Ref<engine::Button> rstButton;
  std::unique_ptr<PlayerProfile> _playerProfile;
  engine::Ref<Level> _currentLevelObject;
  /// Final stages of game level 1 for which the "farm will work" step has been shown.
  std::vector<engine::Ref<Building>> completedBuildings;

  /// The single instance of the game that `engine` runs: the first game controller to wake (a later
  /// one destroys itself), or null before it wakes and after it is destroyed.
  static GameController* Instance(engine::Engine& engine);
  /// Raised by the crowd with its live records right after each steering step. One list of
  /// listeners for the whole run, held by the engine; they are called in the order added.
  static engine::BasicEvent<std::vector<PointTransformData>&>& OnCrowdUpdate(engine::Engine& engine);

  // The single instance's parts, or null (the origin for the position) while there is none.
  static Configuration::GameSettings* GetGameSettings(engine::Engine& engine);
  static CrowdController* GetCrowdController(engine::Engine& engine);
  static PlayerController* GetPlayerController(engine::Engine& engine);
  static PlayerProfile* GetProfile(engine::Engine& engine);
  static engine::Vec3 PlayerPosition(engine::Engine& engine);
  PlayerProfile* GetPlayerProfile() const { return _playerProfile.get(); }
  /// The level being played, or null before the first one starts and between two.
  Level* CurrentLevel() const { return _currentLevelObject.Get(); }

  void StartLevel();
  /// Reads the level the stored profile starts on, before the first frame starts it: the error
  /// (empty when it reads) names the level and what is wrong, so that the game need not open.
  std::string ReadStartLevel();
  void RestartLVL();
  void NextLevel();
  /// Plays a won town again (one before the stored level) without moving the stored level back:
  /// its win's continue button comes back to the stored level and raises onReplayEnded. The stored
  /// level itself, or any later one, is refused with an error.
  void ReplayLevel(int index);
  /// Leaves a replayed town for the stored level, which starts afresh (nothing when not replaying).
  void EndReplay();
  /// The town being played: the replayed one, else the stored level.
  int PlayedLevel() const;
  bool IsReplaying() const { return _replayedLevel.has_value(); }
  /// Raised when a replayed town's win has been continued from and the stored level is back.
  engine::Event onReplayEnded;
  void Win();
  void TasksComplete();
  void BuildingComplete(Building& b);
  /// A finished stage made way for the building's next stage, a new object: what pointed at the
  /// old one (the tutorial's arrow) points at the new one.
  void BuildingReplaced(const engine::GameObject& stage, engine::GameObject& nextStage);
  void UserStartedMove();
  void AddMoney(int value, std::optional<engine::Vec3> from = std::nullopt);
  void ChangePlayerPickupType(Source::Enums::EWorkerTypes color);
  void ResetPlayerPickupType();
  /// The same, because a stage of `finished` is done: the leader is told why its sign went down.
  void ResetPlayerPickupType(const Building& finished);
  Source::Enums::EWorkerTypes GetPlayerPickupType() const;
  void ChangeTargetBuilding(Building* data, const engine::Vec3& position, int id);
  std::vector<PointTransformData>& GetCrowdPoints();
  void AddCrowdLimit(int value);
  void EnableUserInput(bool value);
  void HideTutorial();

  void Awake() override;
  void Start() override;
  void FixedUpdate() override;
  void LateUpdate() override;
  void OnDestroy() override;
  void Reflect(engine::FieldVisitor& v) override;

 private:
  /// isEnabled off, the new state, the pointer target, and (when `show`) Show(true).
  void MoveTutorial(ETutorialState state, engine::GameObject* pointTo, bool show);
  /// Logs why level `index` cannot be played and says so where the level's name shows.
  void ReportBrokenLevel(int index, const std::string& error);
  int StoredLevel() const;
  /// `level` as an index into the level list: past its end the last level, before it the first
  /// (0 when the list is empty).
  int LevelInList(int level) const;
  /// While the first level's tutorial asks for builders at the house: when the leader's standing with
  /// its builders changes, says which message is true now and points the arrow at what the leader
  /// can do (the house, the builders' pickup zone, or nothing while it gathers free builders).
  void FollowBuilderLead();
  /// The builders' pickup zone of the house's current stage, else the level's builders anchor.
  engine::GameObject* BuilderPickup() const;

  /// The won town being played again, if any.
  std::optional<int> _replayedLevel;
  /// The house the tutorial's builders are brought to (its current stage).
  engine::Ref<engine::GameObject> _tutorialHouse;
  /// The tutorial's step at the end of the last fixed step.
  ETutorialState _lastTutorialState = ETutorialState::WELCOME;
  /// The tasks' ticks as the last fixed step found them, kept for the list's storage.
  std::vector<bool> _taskStates;

  /// What the engine holds for the game for the whole run: the single instance and the
  /// crowd-update listeners.
  struct RunState;
  static RunState& State(engine::Engine& engine);
};

}  // namespace Source::Controllers
