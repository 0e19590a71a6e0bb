#pragma once
/// One stage of a building. It asks for workers of one or more trades, takes them in from the
/// crowd one at a time, reveals itself as they arrive, and when its demand is met is replaced in
/// place by its successor stage (same id, same stored money), waits for its upgrade to be bought,
/// or, as the final stage, stays complete. Some stages store money for the leader to collect and
/// some release workers back into the crowd.
///
/// Every stage is its own template; each names its successor in `_nextLevelBuilding`.

#include <cstdint>
#include <vector>

#include "Source/Structs_and_enums/PointTransformData.h"
#include "Source/WorkersData.h"
#include "engine/assets/Template.h"
#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/routines/RoutineRunner.h"

namespace engine {
class Button;
class GameObject;
class Renderer;
class Text;
}  // namespace engine

namespace Source {

class ColorPickupView;
class MoneyProgressView;
namespace UI {
class WorkersProgress;
}

class Building final : public engine::Component {
 public:
  using PointTransformData = Source::Structs_and_enums::PointTransformData;
  /// Where a worker counted into a building waits, hidden, until a producing building frees it.
  static constexpr engine::Vec3 kParkingPoint{100.0f, 0.0f, 100.0f};

  // Configuration, in the editor's order.
  engine::Ref<engine::GameObject> zoneGlowFx;
  engine::Ref<engine::GameObject> spawnAnchor;
  engine::Ref<engine::GameObject> buildFx;
  int32_t addMoneyOnBuild = 0;
  int32_t buildingLevel = 0;
  bool isTutorialObjective = false;
  bool isCompletedBuildingForm = false;
  bool canPurchaseUpgrade = false;
  engine::Ref<engine::Button> upgradeButton;
  engine::Ref<engine::Text> upgradeButtonText;
  int32_t upgradePrice = 0;
  bool isMoneyGeneratingBuilding = false;
  int32_t maxMoney = 0;
  int32_t moneyIncomeRate = 0;
  engine::TemplateRef<ColorPickupView> _colorPickupViewTemplate;
  engine::TemplateRef<UI::WorkersProgress> _progressTemplate;
  engine::TemplateRef<MoneyProgressView> _moneyProgressTemplate;
  int32_t _id = 0;
  float _colorChangerHeight = 0.0f;
  float _colorChangerDist = 0.0f;
  std::vector<WorkersData> _workers;
  engine::TemplateRef<Building> _nextLevelBuilding;
  std::vector<Source::Enums::EWorkerTypes> _spawn;
  float _spawnCooldown = 2.0f;
  std::vector<engine::Ref<engine::Renderer>> ProgressRenderers;
  float _minProgressLevelHeight = 0.35f;
  float _targetProgressLevelHeight = 1.85f;

  // Run time.
  std::vector<engine::Ref<engine::GameObject>> _misc;
  float _spawnTimer = 0.0f;
  int32_t _currentMoney = 0;
  bool _canGenerateMoney = false;
  engine::RoutineHandle _moneyIncomeRoutine;
  engine::Ref<MoneyProgressView> _moneyProgressView;
  float _growFactor = 0.0f;
  float _currentGrowFactor = 0.0f;
  bool _enoughWorkers = false;
  engine::Event OnMoneyChange;

  // Queries.
  /// RemainCount of the first demand record of this trade; 0 when there is none.
  int32_t RemainCount(Source::Enums::EWorkerTypes color);
  /// The demand records still needing workers, in order (the records themselves).
  std::vector<WorkersData*> GetNeededWorkers();
  /// Every demand record: one a trade, with how many of its workers are inside and wanted.
  const std::vector<WorkersData>& Workers() const { return _workers; }
  bool IsSpawningBuilding() const { return !_spawn.empty(); }
  bool IsBuildingComplete() const { return isCompletedBuildingForm && _enoughWorkers; }
  bool IsBuildingAlmostComplete() const { return isCompletedBuildingForm; }
  int32_t GetBuildingLevel() const { return buildingLevel; }
  void SetID(int32_t id) { _id = id; }
  int32_t GetID() const { return _id; }
  void Init(int32_t id, int32_t money) {
    _id = id;
    _currentMoney = money;
  }

  /// The intake check, run on the crowd's live array after every steering step (the crowd hands
  /// its own records, and they are changed in place).
  void CrowdCheck(std::vector<PointTransformData>& data);
  /// The completion check, run at the end of every intake check.
  void WorkersCheck();
  /// The leader carries a trade this stage still needs.
  bool NeedShowZoneGlow();
  /// Pays the upgrade price and puts the successor in this stage's place.
  void BuyUpgradeBuilding();
  /// The reveal value written to the progress renderers.
  float RevealValue() const;

  void Start() override;
  void Update() override;
  void OnDisable() override;
  void OnDestroy() override;
  void OnTriggerEnter(engine::Collider& other) override;
  void OnTriggerExit(engine::Collider& other) override;
  void Reflect(engine::FieldVisitor& v) override;

 private:
  void CreateDemandViews();
  void SetupMoney();
  void SetupUpgradeButton();
  engine::Routine MoneyIncomeRoutine();
  void DestroyMisc();
  /// Creates the successor stage in this one's place and retires this one.
  void ReplaceWithSuccessor();
  void Unsubscribe();
  /// The money indicator object, when there is one.
  engine::GameObject* MoneyViewObject() const;

  engine::ListenerId _crowdListener = 0;
  bool _subscribed = false;
  bool _warnedMissingTemplate = false;
};

}  // namespace Source
