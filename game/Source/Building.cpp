/*
 * Runs one building stage: workers from the crowd are counted against its demand, and once every
 * record is met the stage can give way to its successor. Start hooks CrowdCheck to the crowd
 * update; it moves workers through their follow states and ends in WorkersCheck, which decides
 * progress and completion. Update turns those results into the reveal, glow, effects and button
 * state. A routine earns money, and the leader collects it by entering the trigger. The id ties
 * this together: workers target it, the successor inherits it, and 0 means inert.
 */
#include "Source/Building.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "BoundsData.h"
#include "Source/ColorPickupView.h"
#include "Source/Configuration/CharacterTypes.h"
#include "Source/Configuration/GameSettings.h"
#include "Source/Controllers/CrowdController.h"
#include "Source/Controllers/GameController.h"
#include "Source/Feedback/GameFeedback.h"
#include "Source/Extensions_And_Helpers/RandomHelpers.h"
#include "Source/MoneyProgressView.h"
#include "Source/PlayerProfile.h"
#include "Source/PlayerView.h"
#include "Source/UI/WorkersProgress.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/FieldVisitor.h"
#include "engine/assets/Template.h"
#include "engine/core/Log.h"
#include "engine/loop/Engine.h"
#include "engine/physics/Collider.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"

ENGINE_REGISTER_COMPONENT_AS(Source::Building, "Building")

namespace Source {

using Controllers::GameController;
using engine::Vec3;
using Source::Enums::EWorkerTypes;
using Source::Extensions_And_Helpers::RandomHelpers;
using Source::Structs_and_enums::EFollowState;

namespace {
// If several records share a colour, the first one is returned. The pointer leads into the vector
// itself, so it is valid only until the vector is resized.
WorkersData* FirstRecordOf(std::vector<WorkersData>& workers, EWorkerTypes color) {
  for (WorkersData& w : workers) {
    if (w.Color == color) return &w;
  }
  return nullptr;
}

/// The build money a stage template pays when it takes over: its root Building's
/// "addMoneyOnBuild", read from the template without making an instance.
int32_t BuildMoneyOf(const engine::Template& stage) {
  for (const engine::TemplateComponent& c : stage.RootComponents()) {
    if (c.type && c.type->IsA<Building>()) {
      return static_cast<int32_t>(c.IntegerField("addMoneyOnBuild").value_or(0));
    }
  }
  return 0;
}

// A missing profile counts as no money, so a button with a positive price stays disabled.
int32_t PlayerMoney(engine::Engine& engine) {
  PlayerProfile* profile = GameController::GetProfile(engine);
  return profile ? profile->Money() : 0;
}
}  // namespace

void Building::Reflect(engine::FieldVisitor& v) {
  v.Field("zoneGlowFx", zoneGlowFx);
  v.Field("spawnAnchor", spawnAnchor);
  v.Field("buildFx", buildFx);
  v.Field("addMoneyOnBuild", addMoneyOnBuild);
  v.Field("buildingLevel", buildingLevel);
  v.Field("isTutorialObjective", isTutorialObjective);
  v.Field("isCompletedBuildingForm", isCompletedBuildingForm);
  v.Field("canPurchaseUpgrade", canPurchaseUpgrade);
  v.Field("upgradeButton", upgradeButton);
  v.Field("upgradeButtonText", upgradeButtonText);
  v.Field("upgradePrice", upgradePrice);
  v.Field("isMoneyGeneratingBuilding", isMoneyGeneratingBuilding);
  v.Field("maxMoney", maxMoney);
  v.Field("moneyIncomeRate", moneyIncomeRate);
  v.Field("_colorPickupViewTemplate", _colorPickupViewTemplate);
  v.Field("_progressTemplate", _progressTemplate);
  v.Field("_moneyProgressTemplate", _moneyProgressTemplate);
  v.Field("_id", _id);
  v.Field("_colorChangerHeight", _colorChangerHeight);
  v.Field("_colorChangerDist", _colorChangerDist);
  v.Field("_workers", _workers);
  v.Field("_nextLevelBuilding", _nextLevelBuilding);
  v.Field("_spawn", _spawn);
  v.Field("_spawnCooldown", _spawnCooldown);
  v.Field("ProgressRenderers", ProgressRenderers);
  v.Field("_minProgressLevelHeight", _minProgressLevelHeight);
  v.Field("_targetProgressLevelHeight", _targetProgressLevelHeight);
  v.Method("BuyUpgradeBuilding", [this] { BuyUpgradeBuilding(); });
}

// ---- Queries.

int32_t Building::RemainCount(EWorkerTypes color) {
  WorkersData* w = FirstRecordOf(_workers, color);
  return w ? w->RemainCount() : 0;
}

std::vector<WorkersData*> Building::GetNeededWorkers() {
  std::vector<WorkersData*> out;
  for (WorkersData& w : _workers) {
    if (w.RemainCount() > 0) out.push_back(&w);
  }
  return out;
}

// ---- Start-up.

void Building::Start() {
  if (_id == 0) return;  // not numbered by a level: inert
  // The returned handle is kept for Unsubscribe. The callback holds a Ref, so a call that comes
  // after the building is gone does nothing.
  _crowdListener = GameController::OnCrowdUpdate(GetEngine())
                       .AddListener([life = engine::Ref<Building>(this)](std::vector<PointTransformData>& data) {
                         if (Building* b = life.Get()) b->CrowdCheck(data);
                       });
  _subscribed = true;
  engine::Log::Info("Start" + GetGameObject().Name());
  CreateDemandViews();
  if (isMoneyGeneratingBuilding) SetupMoney();
  if (canPurchaseUpgrade && _nextLevelBuilding && upgradeButton) SetupUpgradeButton();
}

// The zones and progress views are created under the building's parent, not under the building, so
// they do not go away with it. Each one is entered in _misc, from which DestroyMisc removes them.
void Building::CreateDemandViews() {
  engine::Engine& e = GetEngine();
  engine::Transform* parent = GetTransform().Parent();
  const Vec3 centre = GetTransform().Position();
  const size_t n = _workers.size();
  if (n > 0 && (!_colorPickupViewTemplate || !_progressTemplate) && !_warnedMissingTemplate) {
    engine::Log::Error("Building '" + GetGameObject().Name() + "': no " +
                       (!_colorPickupViewTemplate ? "_colorPickupViewTemplate" : "_progressTemplate") +
                       "; its demand is shown without it");
    _warnedMissingTemplate = true;
  }
  auto* settings = GameController::GetGameSettings(e);
  for (size_t i = 0; i < n; ++i) {
    WorkersData& record = _workers[i];
    engine::Log::Info("Workers cycle" + GetGameObject().Name());
    // The ring: record 0 on the +x side, the others evenly around.
    const float degrees = static_cast<float>(i) * 360.0f / static_cast<float>(n) + 90.0f;
    // With four records the angles are 90, 180, 270 and 360 degrees, which gives +x, -z, -x and
    // +z, because sine drives x and cosine drives z.
    const float a = glm::radians(degrees);
    const Vec3 zonePosition = centre + Vec3(std::sin(a), 0.0f, std::cos(a)) * (_colorChangerDist + 3.0f) +
                              Vec3(0.0f, _colorChangerHeight, 0.0f);
    ColorPickupView* zone = nullptr;
    if (_colorPickupViewTemplate) {
      engine::GameObject& o = e.Instantiate(*_colorPickupViewTemplate.Get(), parent);
      o.GetTransform().SetPosition(zonePosition);
      zone = o.GetComponent<ColorPickupView>();
      if (zone) zone->Setup(record.Color);
    }
    UI::WorkersProgress* progress = nullptr;
    if (_progressTemplate) {
      engine::GameObject& o = e.Instantiate(*_progressTemplate.Get(), parent);
      o.GetTransform().SetPosition(zonePosition + Vec3(0.0f, 4.0f, 0.0f));
      progress = o.GetComponent<UI::WorkersProgress>();
    }
    const Configuration::CharacterType* type =
        settings && settings->characterTypes ? settings->characterTypes->Find(record.Color) : nullptr;
    const engine::Color32 colour = (type ? type->EffectsColor : engine::Color::White()).ToColor32();
    if (progress) {
      // The listener keeps a reference to the record inside _workers, so that vector must not grow
      // or be reordered from here on. The view is held by a Ref, as it can be destroyed before the
      // record.
      record.OnChange.AddListener([view = engine::Ref<UI::WorkersProgress>(progress), &record, colour] {
        if (UI::WorkersProgress* p = view.Get()) p->SetProgress(record.CurrentCount(), record.TargetCount(), colour);
      });
    }
    // Set after the listener is attached, so the view is already listening when the count is put
    // to 0.
    record.SetCurrentCount(0);
    if (zone) _misc.emplace_back(&zone->GetGameObject());
    if (progress) _misc.emplace_back(&progress->GetGameObject());
  }
}

// ---- Intake.

void Building::CrowdCheck(std::vector<PointTransformData>& data) {
  // A replaced building has id 0 as well, so a check that still reaches it ends here.
  if (_id == 0) return;
  // True while no worker of this building is on its way in, which means the doorway is free.
  bool entry = std::none_of(data.begin(), data.end(), [&](const PointTransformData& r) {
    return r.TargetBuildingId == _id && r.FollowState == EFollowState::FollowInsideBuilding;
  });
  Controllers::CrowdController* crowd = GameController::GetCrowdController(GetEngine());
  // The delayed release below names its worker by index, and that index has a meaning only in the
  // controller's own array.
  const bool liveArray = crowd && &data == &crowd->GetCrowdPoints();
  for (size_t j = 0; j < data.size(); ++j) {
    // A copy: tests on r see the state from before this pass, so a worker sent in below is not
    // also counted in the same step. Writes go to data[j].
    const PointTransformData r = data[j];
    WorkersData* d = FirstRecordOf(_workers, r.Type);
    // A worker waiting at the building: one goes in at a time, and only while it is still needed.
    if (d && r.TargetBuildingId == _id && r.FollowState == EFollowState::FollowBuilding) {
      // The demand was met while this worker waited, so it is set free instead of queueing for
      // nothing.
      if (d->RemainCount() <= 0) {
        data[j].FollowState = EFollowState::FreeRide;
      } else {
        // The first waiting worker takes the doorway and closes it for the rest. With three
        // waiting and nobody walking in, one enters and two keep waiting for a later check.
        const bool wasClear = entry;
        entry = false;
        if (wasClear) data[j].FollowState = EFollowState::FollowInsideBuilding;
      }
    }
    // A worker that arrived inside: counted and parked.
    if (r.FollowState == EFollowState::InBuilding && d && r.TargetBuildingId == _id && d->RemainCount() > 0) {
      d->SetCurrentCount(d->CurrentCount() + 1);
      Feedback::GameFeedback::Of(GetEngine()).Play(Feedback::EFeedbackEvent::WORKER_ENTERED);
      // Disabled workers are also the stock that the release branch below draws from.
      data[j].FollowState = EFollowState::Disabled;
      data[j].SetCurrentPosition(kParkingPoint);
    }
    // A released worker is held at the spawn point, then walks off.
    if (data[j].SpawnBuildingId == _id && data[j].FollowState == EFollowState::Spawn && GetGameObject().Alive()) {
      data[j].SetCurrentPosition(spawnAnchor ? spawnAnchor->GetTransform().Position() : GetTransform().Position());
      if (liveArray) {
        // Bound to this crowd array: if the crowd is replaced meanwhile the release is dropped,
        // and the next check pins the worker again on the new array.
        const uint64_t generation = crowd->ArrayGeneration();
        GetEngine().Delays().InvokeDelayed(
            0.5, [crowdRef = engine::Ref<Controllers::CrowdController>(crowd), generation, j] {
              if (auto* c = crowdRef.Get()) c->SetFollowStateIfSameArray(generation, j, EFollowState::FreeRide);
            });
      }
    }
    // A producing building frees one parked worker of its trades per cooldown.
    if (!_spawn.empty() && _spawnTimer >= _spawnCooldown) {
      // The trade is drawn anew for each worker passed. With several trades a parked worker may be
      // passed over, and the timer then stays ready for the next worker or check.
      const size_t k = static_cast<size_t>(GetEngine().GetRandom().Range(0, static_cast<int>(_spawn.size())));
      if (data[j].Type == _spawn[k] && data[j].FollowState == EFollowState::Disabled) {
        PointTransformData& w = data[j];
        w.FollowState = EFollowState::Spawn;
        const Vec3 a = spawnAnchor ? spawnAnchor->GetTransform().Position() : GetTransform().Position();
        // Looked up at ground height. If no area is found, the worker keeps the bounds it had.
        if (BoundsData* area = BoundsData::GetClosestBounds(GetEngine(), Vec3(a.x, 0.0f, a.z))) {
          w.SetCurrentBounds(area->GetBounds());
          std::vector<BoundsData*> neighbours;
          area->OtherNeighbours(neighbours);
          // The worker heads for a random neighbouring area, or stays in its own when there is
          // none.
          w.TargetBounds = neighbours.empty()
                               ? area->GetBounds()
                               : RandomHelpers::RandomElement(GetEngine().GetRandom(), neighbours)->GetBounds();
        }
        w.SetCurrentPosition(Vec3(a.x, 0.0f, a.z));
        w.NeedToPlaySpawnFX = 1;
        // With this id and the Spawn state, the next check finds the worker in the branch above,
        // which holds it at the spawn point and schedules its release.
        w.SpawnBuildingId = _id;
        _spawnTimer = 0.0f;
        // One release ends the scan, so workers after j are handled in the next check.
        break;
      }
    }
  }
  // Comes last because it may replace this building and set its id to 0.
  WorkersCheck();
}

// ---- Completion.

void Building::WorkersCheck() {
  // Remembered so that the finishing sound can be tied to the change from unmet to met.
  const bool hadEnoughWorkers = _enoughWorkers;
  float target = 0.0f, current = 0.0f;
  for (const WorkersData& w : _workers) {
    target += static_cast<float>(w.TargetCount());
    current += static_cast<float>(w.CurrentCount());
  }
  if (target > 0.0f) {
    // Progress is taken over all records together: targets of 5 and 3 with 4 workers counted give
    // 4 / 8 = 0.5.
    _growFactor = current / target;
    _enoughWorkers = std::fabs(current - target) < 0.01f;
  } else {
    // Without demand the stage counts as staffed, and _growFactor is left as it was.
    _enoughWorkers = true;
  }
  if (_workers.empty()) _enoughWorkers = true;
  // Compared record by record, because sums can agree while records do not: counts of 3 and 1
  // against targets of 2 and 2 both add up to 4.
  for (const WorkersData& w : _workers) {
    if (w.TargetCount() != w.CurrentCount()) return;
  }
  // Heard once, when the last needed worker is counted in (a met final stage is checked every frame).
  if (target > 0.0f && !hadEnoughWorkers) Feedback::GameFeedback::Of(GetEngine()).Play(Feedback::EFeedbackEvent::STAGE_FINISHED);
  // A final stage gets here on every check, but after the first time _misc is empty and nothing is
  // left to destroy.
  DestroyMisc();
  // A last stage stays for good, and one with a purchasable upgrade waits for BuyUpgradeBuilding.
  if (!_nextLevelBuilding || canPurchaseUpgrade) return;
  GameController* game = GameController::Instance(GetEngine());
  const int32_t pay = BuildMoneyOf(*_nextLevelBuilding.Get());
  if (pay > 0 && game) game->AddMoney(pay, GetTransform().Position());
  // The money view hangs under the parent like the demand views, so it has to be removed
  // separately.
  if (engine::GameObject* view = MoneyViewObject()) GetEngine().GetScene().Destroy(*view);
  if (game) game->ResetPlayerPickupType(*this);
  ReplaceWithSuccessor();
}

// Puts the next stage in this one's place with the same parent, position and rotation, but always
// at scale 1. Callers must have checked that _nextLevelBuilding is set, since it is used here
// without a test.
void Building::ReplaceWithSuccessor() {
  engine::GameObject& next = GetEngine().Instantiate(*_nextLevelBuilding.Get(), GetTransform().Parent());
  next.GetTransform().SetPosition(GetTransform().Position());
  next.GetTransform().SetRotation(GetTransform().Rotation());
  next.GetTransform().SetLocalScale(Vec3(1.0f));
  if (Building* b = next.GetComponent<Building>()) {
    // Hands over the id, so workers already heading for it belong to the new stage, along with the
    // money not yet collected.
    b->Init(_id, _currentMoney);
  } else {
    engine::Log::Error("Building '" + GetGameObject().Name() + "': its successor template has no Building");
  }
  // Reported before the destruction is requested, so the controller is given both the old and the
  // new object.
  if (GameController* game = GameController::Instance(GetEngine())) game->BuildingReplaced(GetGameObject(), next);
  GetEngine().GetScene().Destroy(GetGameObject());
  // From here on CrowdCheck returns at once and the income loop ends, should either still run on
  // this object.
  _id = 0;
}

void Building::DestroyMisc() {
  for (auto& o : _misc) {
    if (engine::GameObject* g = o.Get()) GetEngine().GetScene().Destroy(*g);
  }
  _misc.clear();
}

// ---- Per frame.

void Building::Update() {
  engine::ProfileScope profile(GetEngine().Profiler(), "Buildings");
  const float dt = GetEngine().GetTime().DeltaTime();
  if (!_spawn.empty()) _spawnTimer += dt;
  // The shown growth follows the real one by at most dt per frame, so going from 0 to 0.5 takes
  // half a second. The last step lands exactly on the goal, which ends the movement without
  // overshooting.
  if (_currentGrowFactor != _growFactor) {
    const float step = _growFactor - _currentGrowFactor;
    _currentGrowFactor = std::fabs(step) <= dt ? _growFactor : _currentGrowFactor + std::copysign(dt, step);
  }
  // Both the income routine and the money view read this flag, so a building without a living
  // money view earns nothing.
  _canGenerateMoney = _moneyProgressView.Alive() && _enoughWorkers;
  if (upgradeButton) upgradeButton->GetGameObject().SetActive(_enoughWorkers && canPurchaseUpgrade);
  if (canPurchaseUpgrade && _nextLevelBuilding && upgradeButton) {
    // Tested every frame because the player's money also changes outside this building.
    upgradeButton->interactable = PlayerMoney(GetEngine()) >= upgradePrice;
  }
  if (buildFx) buildFx->SetActive(isCompletedBuildingForm && _enoughWorkers);
  if (zoneGlowFx) zoneGlowFx->SetActive(NeedShowZoneGlow());
  // SeeThrough::VisibleBounds reads the same property to leave out the part not yet revealed.
  const float reveal = RevealValue();
  for (auto& r : ProgressRenderers) {
    if (r) r->GetMaterial().SetFloat("_DiscardFactor", reveal);
  }
}

// Linear between the two heights: with a minimum of 1, a target of 5 and growth of 0.5 the result
// is 3. The clamp keeps it between those heights.
float Building::RevealValue() const {
  const float f = std::clamp(_currentGrowFactor, 0.0f, 1.0f);
  return _minProgressLevelHeight + (_targetProgressLevelHeight - _minProgressLevelHeight) * f;
}

// The zone glows only while the leader carries a colour that this building still needs. Without a
// controller the colour is NONE, so there is no glow.
bool Building::NeedShowZoneGlow() {
  GameController* game = GameController::Instance(GetEngine());
  const EWorkerTypes carried = game ? game->GetPlayerPickupType() : EWorkerTypes::NONE;
  if (carried == EWorkerTypes::NONE) return false;
  for (WorkersData& w : _workers) {
    if (w.Color == carried && w.RemainCount() > 0) return true;
  }
  return false;
}

// ---- Money.

void Building::SetupMoney() {
  if (!_moneyProgressView) {
    if (_moneyProgressTemplate) {
      engine::GameObject& o = GetEngine().Instantiate(*_moneyProgressTemplate.Get(), GetTransform().Parent());
      o.GetTransform().SetPosition(GetTransform().Position() + Vec3(0.0f, 7.0f, 0.0f));
      _moneyProgressView = o.GetComponent<MoneyProgressView>();
      if (_moneyProgressView) _moneyProgressView->SetProgress(_currentMoney, maxMoney);
    } else {
      engine::Log::Error("Building '" + GetGameObject().Name() + "': earns money but has no _moneyProgressTemplate");
    }
  }
  // Listeners and routine are both cleared before being set, so a repeated call leaves one of
  // each.
  OnMoneyChange.RemoveAllListeners();
  OnMoneyChange.AddListener([self = engine::Ref<Building>(this)] {
    Building* b = self.Get();
    if (!b) return;
    if (MoneyProgressView* view = b->_moneyProgressView.Get()) {
      view->Show(b->_canGenerateMoney);
      view->SetProgress(b->_currentMoney, b->maxMoney);
    }
  });
  if (_moneyIncomeRoutine.IsSet()) StopRoutine(_moneyIncomeRoutine);
  _moneyIncomeRoutine = StartRoutine(MoneyIncomeRoutine());
}

engine::Routine Building::MoneyIncomeRoutine() {
  // With no capacity or no rate there is nothing to earn, so the routine ends before its first
  // round.
  if (maxMoney == 0 || moneyIncomeRate == 0) co_return;
  while (_id != 0 && isMoneyGeneratingBuilding) {
    // Capped at the capacity: 95 plus a rate of 10 with maxMoney 100 gives 100.
    if (_canGenerateMoney) _currentMoney = std::min(_currentMoney + moneyIncomeRate, maxMoney);
    // Raised even when nothing was earned, because the listener also shows or hides the view
    // according to _canGenerateMoney.
    OnMoneyChange.Invoke();
    co_await engine::WaitForSecondsRealtime{1.0f};
  }
}

engine::GameObject* Building::MoneyViewObject() const {
  MoneyProgressView* view = _moneyProgressView.Get();
  return view ? &view->GetGameObject() : nullptr;
}

// ---- Upgrade.

void Building::SetupUpgradeButton() {
  upgradeButton->interactable = PlayerMoney(GetEngine()) >= upgradePrice;
  if (upgradeButtonText) upgradeButtonText->SetText(fmt::format("UPGRADE {0}$", upgradePrice));
  upgradeButton->onClick.RemoveAllListeners();
  upgradeButton->onClick.AddListener(engine::WhileAlive(this, &Building::BuyUpgradeBuilding));
}

// The paid way to the next stage. It does not look at the worker demand itself but relies on
// Update, which keeps the button hidden until the demand is met. Unlike completion in
// WorkersCheck, it pays no build money.
void Building::BuyUpgradeBuilding() {
  PlayerProfile* profile = GameController::GetProfile(GetEngine());
  if (!profile || profile->Money() < upgradePrice) return;
  profile->SetMoney(profile->Money() - upgradePrice);
  DestroyMisc();
  if (!_nextLevelBuilding) return;
  if (engine::GameObject* view = MoneyViewObject()) GetEngine().GetScene().Destroy(*view);
  ReplaceWithSuccessor();
}

// ---- The leader.

void Building::OnTriggerEnter(engine::Collider& other) {
  if (!PlayerView::IsLeaderCollider(other)) return;
  GameController* game = GameController::Instance(GetEngine());
  if (_currentMoney > 0) {
    if (game) game->AddMoney(_currentMoney);
    // Emptied after the payout and before the event, so the same money is not paid twice and the
    // view shows 0.
    _currentMoney = 0;
    OnMoneyChange.Invoke();
  }
  // Only a building with worker records becomes the target, which is why OnTriggerExit ignores the
  // others too.
  if (!_workers.empty() && game) game->ChangeTargetBuilding(this, GetTransform().Position(), _id);
}

void Building::OnTriggerExit(engine::Collider& other) {
  if (_workers.empty() || !PlayerView::IsLeaderCollider(other)) return;
  if (GameController* game = GameController::Instance(GetEngine())) {
    game->ChangeTargetBuilding(nullptr, Vec3(0.0f), 0);
  }
}

// ---- Lifetime.

void Building::Unsubscribe() {
  // OnDisable and OnDestroy both come through here. The flag lets the listener be removed once,
  // and skips a building that never subscribed.
  if (!_subscribed) return;
  GameController::OnCrowdUpdate(GetEngine()).RemoveListener(_crowdListener);
  _subscribed = false;
}

void Building::OnDisable() {
  Unsubscribe();
  if (GameController* game = GameController::Instance(GetEngine())) {
    game->ChangeTargetBuilding(nullptr, Vec3(0.0f), 0);
  }
  if (_moneyIncomeRoutine.IsSet()) {
    StopRoutine(_moneyIncomeRoutine);
    // The handle is emptied so that a later SetupMoney does not try to stop a routine that has
    // already been stopped.
    _moneyIncomeRoutine = {};
  }
}

void Building::OnDestroy() { Unsubscribe(); }

}  // namespace Source
