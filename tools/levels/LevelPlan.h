#pragma once
/// What a level lets a player do, read from its file and stage templates, and the reasons it may
/// not be finished. It follows the game's own rules:
///  - Workers: with no producing building standing, the crowd sends a stand-in of any trade that a
///    building needs and nobody free can bring. Once a producing stage in its completed form stands
///    (a farm), no stand-in comes for any trade: a trade it produces is released again and again
///    from the workers of that trade parked in buildings, every other trade is only what the
///    starting crowd brings. Workers added when buildings complete are parked and count for the
///    produced trades only.
///  - Money: the start money, the build money a stage pays when the one before it is finished by
///    workers (not the first stage, nor one bought as an upgrade), less the prices of land plots
///    and upgrades bought. A money-earning stage that stands finished refills its store every
///    second for as long as it stands, so once one can be reached the level's money has no bound.
///    An earn-money task is checked when the car is taken, after whatever was bought.
/// Every order of building is possible for the player, so the worker check assumes the worst one
/// (each trade's starting crowd must cover every stage once a producer stands); the money check
/// looks for the best order of purchases (a plan that wins exists).

#include <map>
#include <set>
#include <string>
#include <vector>

namespace tools {

/// One stage of a building, as its Building component gives it.
struct StagePlan {
  std::string name;  // the stage's template, or the building's name for the first stage
  std::map<std::string, int> workers;
  std::set<std::string> produces;  // `_spawn`: trades it releases
  int buildMoney = 0;              // `addMoneyOnBuild`, paid when the stage before it is finished by workers
  int buildingLevel = 0;
  bool completedForm = false;  // `isCompletedBuildingForm`
  bool earns = false;          // money-earning with a store and an income above 0
  bool upgradeBought = false;  // the next stage comes by buying the upgrade, not by workers
  bool hasUpgradeButton = false;
  int upgradePrice = 0;
};

/// One row of the level's building table: a building, or a land plot that sells its first stage.
struct EntryPlan {
  std::string name;
  int unlockAfter = -1;
  bool plot = false;
  int plotPrice = 0;
  std::vector<StagePlan> stages;  // the first stage and each successor in turn
};

/// One of the level's tasks.
struct TaskPlan {
  std::string text;
  bool earnMoney = false;
  long long targetMoney = 0;
  bool anyOf = false;                        // OR rather than AND
  std::vector<std::pair<int, int>> targets;  // (table row, building level)
};

/// The whole level as the checker sees it.
struct LevelPlan {
  std::string name;
  long long startMoney = 0;
  std::map<std::string, int> crowd;  // starting workers by trade
  std::vector<EntryPlan> entries;
  std::vector<TaskPlan> tasks;
};

/// One reason the level cannot be finished; `field` is the Level field it is reported on
/// ("crowdSpawnDescriptions", "startMoney", "tasks[2]", …).
struct PlanProblem {
  std::string field;
  std::string message;
};

/// Workers a stage asks for that nobody can bring: a trade that runs out once a producing building
/// stands, or a produced trade of which no worker ever exists to be released.
std::vector<PlanProblem> WorkerProblems(const LevelPlan& level);

/// Tasks that no order of purchases lets the player meet: a plot or upgrade that can never be
/// paid, an earn-money target past all the money the level can ever hold, or a building level
/// that no stage reaches.
std::vector<PlanProblem> MoneyProblems(const LevelPlan& level);

/// The most money the level can hold with nothing bought and the least it takes to win, for
/// `stats`; `unbounded` is set when a money-earning stage can be reached.
struct MoneyFigures {
  long long needed = 0, available = 0;
  bool unbounded = false;
};
MoneyFigures MoneyOf(const LevelPlan& level);

}  // namespace tools
