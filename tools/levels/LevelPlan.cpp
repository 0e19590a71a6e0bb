#include "LevelPlan.h"

// The money check tries every set of purchases (land plots and upgrades) a level offers: for each
// set it plays the level forward as far as workers alone take it (every building unlocked, every
// stage finished that needs no purchase), which fixes the money earned and which buildings stand.
// A set can be reached when one of its purchases, left out, leaves a reachable set in which that
// purchase is on offer and affordable. The level can be won when some reachable set meets every
// task. Levels offer a handful of purchases; past kMaxExactPurchases the sets bought one by one,
// cheapest first, are tried instead.

#include <algorithm>
#include <cstdint>
#include <limits>
#include <optional>

#include <fmt/format.h>

namespace tools {

namespace {

/// A land plot (`stage` -1) or the upgrade of one stage, for sale.
struct Purchase {
  int entry = 0;
  int stage = -1;
  long long price = 0;
  std::string what;
};

/// The level played forward with one set of purchases made.
struct Outcome {
  long long earned = 0;  // start money and build money
  long long spent = 0;
  bool income = false;  // a money-earning stage stands finished
  std::vector<bool> complete;
  std::vector<int> level;
  std::vector<bool> offered;  // per purchase: on offer now (and not bought)
  long long Money() const { return earned - spent; }
};

std::vector<Purchase> Purchases(const LevelPlan& plan) {
  std::vector<Purchase> out;
  for (size_t e = 0; e < plan.entries.size(); ++e) {
    const EntryPlan& entry = plan.entries[e];
    if (entry.plot)
      out.push_back({static_cast<int>(e), -1, entry.plotPrice, fmt::format("the plot '{0}'", entry.name)});
    for (size_t s = 0; s + 1 < entry.stages.size(); ++s) {
      const StagePlan& stage = entry.stages[s];
      if (stage.upgradeBought && stage.hasUpgradeButton) {
        out.push_back({static_cast<int>(e), static_cast<int>(s), stage.upgradePrice,
                       fmt::format("the upgrade of '{0}'", entry.name)});
      }
    }
  }
  return out;
}

bool Bought(const std::vector<Purchase>& purchases, uint64_t mask, int entry, int stage) {
  for (size_t p = 0; p < purchases.size(); ++p) {
    if ((mask >> p & 1) && purchases[p].entry == entry && purchases[p].stage == stage) return true;
  }
  return false;
}

Outcome Play(const LevelPlan& plan, const std::vector<Purchase>& purchases, uint64_t mask) {
  const size_t n = plan.entries.size();
  Outcome o;
  o.complete.assign(n, false);
  o.level.assign(n, -1);
  o.offered.assign(purchases.size(), false);
  std::vector<int> standing(n, -2);  // -2: locked, -1: a plot on sale, else the stage that stands
  // Unlocking spreads one row at a time at most: n rounds reach the end.
  for (size_t round = 0; round <= n; ++round) {
    for (size_t e = 0; e < n; ++e) {
      const EntryPlan& entry = plan.entries[e];
      const bool unlocked =
          entry.unlockAfter < 0 || (entry.unlockAfter < static_cast<int>(n) && o.complete[entry.unlockAfter]);
      if (!unlocked || entry.stages.empty()) continue;
      if (entry.plot && !Bought(purchases, mask, static_cast<int>(e), -1)) {
        standing[e] = -1;
        continue;
      }
      size_t s = 0;
      while (s + 1 < entry.stages.size()) {
        const StagePlan& stage = entry.stages[s];
        if (stage.upgradeBought &&
            !(stage.hasUpgradeButton && Bought(purchases, mask, static_cast<int>(e), static_cast<int>(s))))
          break;
        ++s;
      }
      standing[e] = static_cast<int>(s);
      o.complete[e] = entry.stages[s].completedForm;
      o.level[e] = entry.stages[s].buildingLevel;
    }
  }
  o.earned = plan.startMoney;
  for (size_t e = 0; e < n; ++e) {
    if (standing[e] < 0) continue;
    const std::vector<StagePlan>& stages = plan.entries[e].stages;
    for (int s = 0; s <= standing[e]; ++s) {
      const StagePlan& stage = stages[static_cast<size_t>(s)];
      // A stage earns only while it stands finished: the last one, or one that waits for its upgrade.
      if (stage.earns && (s == standing[e] || stage.upgradeBought)) o.income = true;
      if (s > 0 && !stages[static_cast<size_t>(s - 1)].upgradeBought) o.earned += stage.buildMoney;
    }
  }
  for (size_t p = 0; p < purchases.size(); ++p) {
    if (mask >> p & 1) {
      o.spent += purchases[p].price;
      continue;
    }
    const int at = standing[static_cast<size_t>(purchases[p].entry)];
    o.offered[p] = purchases[p].stage == -1 ? at == -1 : at == purchases[p].stage;
  }
  return o;
}

bool TaskMet(const TaskPlan& task, const Outcome& o) {
  if (task.earnMoney) return task.targetMoney <= 0 || o.income || o.Money() >= task.targetMoney;
  bool all = true, any = false;
  for (const auto& [row, level] : task.targets) {
    const bool met = row >= 0 && row < static_cast<int>(o.complete.size()) && o.complete[static_cast<size_t>(row)] &&
                     o.level[static_cast<size_t>(row)] >= level;
    all = all && met;
    any = any || met;
  }
  return task.anyOf ? any : all;
}

bool AllMet(const LevelPlan& plan, const Outcome& o, bool earnTasks) {
  return std::all_of(plan.tasks.begin(), plan.tasks.end(),
                     [&](const TaskPlan& t) { return (t.earnMoney && !earnTasks) || TaskMet(t, o); });
}

constexpr size_t kMaxExactPurchases = 16;
/// A set of purchases is one bit each of a 64-bit word.
constexpr size_t kMaxPurchases = 64;

/// Every set of purchases, played forward, and which of them the player can reach.
struct Search {
  std::vector<Purchase> purchases;
  std::vector<uint64_t> masks;  // the sets tried
  std::vector<Outcome> outcomes;
  std::vector<bool> reachable;
};

Search SearchPurchases(const LevelPlan& plan) {
  Search s;
  s.purchases = Purchases(plan);
  const size_t count = s.purchases.size();
  const auto affordable = [&](const Outcome& o, size_t p) {
    return o.offered[p] && (o.income || o.Money() >= s.purchases[p].price);
  };
  if (count <= kMaxExactPurchases) {
    const uint64_t sets = uint64_t{1} << count;
    for (uint64_t mask = 0; mask < sets; ++mask) {
      s.masks.push_back(mask);
      s.outcomes.push_back(Play(plan, s.purchases, mask));
    }
    s.reachable.assign(sets, false);
    s.reachable[0] = true;
    // A set's subsets are smaller numbers, so they are decided first.
    for (uint64_t mask = 1; mask < sets; ++mask) {
      for (size_t p = 0; p < count && !s.reachable[mask]; ++p) {
        const uint64_t before = mask & ~(uint64_t{1} << p);
        if ((mask >> p & 1) && s.reachable[before] && affordable(s.outcomes[before], p)) s.reachable[mask] = true;
      }
    }
    return s;
  }
  uint64_t mask = 0;
  for (;;) {
    s.masks.push_back(mask);
    s.outcomes.push_back(Play(plan, s.purchases, mask));
    s.reachable.push_back(true);
    std::optional<size_t> cheapest;
    for (size_t p = 0; p < count; ++p) {
      if (affordable(s.outcomes.back(), p) && (!cheapest || s.purchases[p].price < s.purchases[*cheapest].price))
        cheapest = p;
    }
    if (!cheapest) break;
    mask |= uint64_t{1} << *cheapest;
  }
  return s;
}

std::string Bought(const Search& s, uint64_t mask) {
  std::string out;
  for (size_t p = 0; p < s.purchases.size(); ++p) {
    if (!(mask >> p & 1)) continue;
    out += fmt::format("{0}{1} ({2}$)", out.empty() ? "" : ", ", s.purchases[p].what, s.purchases[p].price);
  }
  return out;
}

/// The most money any reachable set leaves the player, optionally among those that `keep`.
template <typename Keep>
std::optional<size_t> Richest(const Search& s, Keep keep) {
  std::optional<size_t> best;
  for (size_t i = 0; i < s.masks.size(); ++i) {
    if (!s.reachable[i] || !keep(s.outcomes[i])) continue;
    if (!best || s.outcomes[i].Money() > s.outcomes[*best].Money()) best = i;
  }
  return best;
}

}  // namespace

std::vector<PlanProblem> WorkerProblems(const LevelPlan& level) {
  std::vector<PlanProblem> problems;
  struct Producer {
    size_t entry, stage;
  };
  std::vector<Producer> producers;
  std::map<std::string, int> needed;
  for (size_t e = 0; e < level.entries.size(); ++e) {
    const auto& stages = level.entries[e].stages;
    for (size_t s = 0; s < stages.size(); ++s) {
      if (!stages[s].produces.empty() && stages[s].completedForm) producers.push_back({e, s});
      for (const auto& [trade, count] : stages[s].workers) needed[trade] += count;
    }
  }
  // Without a producing building the crowd sends stand-ins for whatever is missing.
  if (producers.empty()) return problems;
  const EntryPlan& first = level.entries[producers.front().entry];
  const auto crowdOf = [&](const std::string& trade) {
    auto it = level.crowd.find(trade);
    return it == level.crowd.end() ? 0 : it->second;
  };
  for (const auto& [trade, total] : needed) {
    if (total <= 0) continue;
    const int crowd = crowdOf(trade);
    auto producer = std::find_if(producers.begin(), producers.end(), [&](const Producer& p) {
      return level.entries[p.entry].stages[p.stage].produces.count(trade) > 0;
    });
    if (producer != producers.end()) {
      // Released workers are parked ones: one of the trade must exist to be parked and released.
      const auto& stages = level.entries[producer->entry].stages;
      const bool takenInBefore = std::any_of(stages.begin(), stages.begin() + static_cast<long>(producer->stage),
                                             [&](const StagePlan& s) { return s.workers.count(trade) > 0; });
      if (crowd == 0 && !takenInBefore) {
        problems.push_back(
            {"crowdSpawnDescriptions",
             fmt::format("level '{0}': '{1}' (stage '{2}') releases {3} only from those parked in buildings, but the "
                         "crowd starts without {3} and no stage before it takes one in: the {4} {3} the stages need "
                         "never come",
                         level.name, level.entries[producer->entry].name, stages[producer->stage].name, trade, total)});
      }
      continue;
    }
    if (total <= crowd) continue;
    // Any order of building is open to the player: name the stage, in table order, that finds the
    // starting crowd of the trade spent.
    int sum = 0;
    for (const EntryPlan& entry : level.entries) {
      for (const StagePlan& stage : entry.stages) {
        auto it = stage.workers.find(trade);
        if (it == stage.workers.end() || it->second <= 0) continue;
        sum += it->second;
        if (sum <= crowd) continue;
        problems.push_back(
            {"crowdSpawnDescriptions",
             fmt::format("level '{0}': '{1}' (stage '{2}') needs {3} {4}, but the crowd's {5} {4} may all be spent on "
                         "other stages by then (the stages need {6} in all), and once '{7}' stands the crowd sends no "
                         "stand-ins and no building releases {4}",
                         level.name, entry.name, stage.name, it->second, trade, crowd, total, first.name)});
        sum = std::numeric_limits<int>::min() / 2;  // one line per trade
      }
    }
  }
  return problems;
}

std::vector<PlanProblem> MoneyProblems(const LevelPlan& level) {
  std::vector<PlanProblem> problems;
  if (const size_t count = Purchases(level).size(); count > kMaxPurchases) {
    problems.push_back({"buildings", fmt::format("level '{0}' sells {1} plots and upgrades; the check can follow at "
                                                 "most {2}",
                                                 level.name, count, kMaxPurchases)});
    return problems;
  }
  const Search s = SearchPurchases(level);
  for (size_t i = 0; i < s.masks.size(); ++i) {
    if (s.reachable[i] && AllMet(level, s.outcomes[i], true)) return problems;
  }
  // The most the level lets the player hold, before any purchase and at best.
  const long long most = s.outcomes[*Richest(s, [](const Outcome&) { return true; })].Money();
  const size_t count = s.purchases.size();
  const uint64_t everything = count >= 64 ? ~uint64_t{0} : (uint64_t{1} << count) - 1;
  const Outcome all = Play(level, s.purchases, everything);
  for (size_t t = 0; t < level.tasks.size(); ++t) {
    const TaskPlan& task = level.tasks[t];
    if (task.earnMoney) continue;
    const std::string field = fmt::format("tasks[{0}]", t);
    if (!TaskMet(task, all)) {
      problems.push_back({field, fmt::format("level '{0}': task '{1}' can never be done: with every plot and upgrade "
                                             "bought, no finished stage reaches the building level it asks for",
                                             level.name, task.text)});
      continue;
    }
    bool reachable = false;
    for (size_t i = 0; i < s.masks.size() && !reachable; ++i)
      reachable = s.reachable[i] && TaskMet(task, s.outcomes[i]);
    if (reachable) continue;
    // The cheapest purchases that would do it, for the message.
    std::optional<size_t> cheapest;
    for (size_t i = 0; i < s.masks.size(); ++i) {
      if (TaskMet(task, s.outcomes[i]) && (!cheapest || s.outcomes[i].spent < s.outcomes[*cheapest].spent))
        cheapest = i;
    }
    // Past the exact search only the sets bought one by one were tried: buying everything is the plan then.
    const uint64_t plan = cheapest ? s.masks[*cheapest] : everything;
    const long long cost = cheapest ? s.outcomes[*cheapest].spent : all.spent;
    problems.push_back({field, fmt::format("level '{0}': task '{1}' takes buying {2}, {3}$ in all, but the level never "
                                           "holds more than {4}$ and no building that earns money can be reached first",
                                           level.name, task.text, Bought(s, plan), cost, most)});
  }
  if (!problems.empty()) return problems;
  // The building tasks can be met: then it is the money to hold at the finish.
  const auto built = Richest(s, [&](const Outcome& o) { return AllMet(level, o, false); });
  for (size_t t = 0; t < level.tasks.size(); ++t) {
    const TaskPlan& task = level.tasks[t];
    if (!task.earnMoney || !built || TaskMet(task, s.outcomes[*built])) continue;
    const Outcome& o = s.outcomes[*built];
    const std::string spent = Bought(s, s.masks[*built]);
    problems.push_back(
        {fmt::format("tasks[{0}].targetMoney", t),
         fmt::format("level '{0}': task '{1}' asks for {2}$ when the car is taken, but the level can hold at most {3}$ "
                     "then ({4}$ to start and in build money{5}) and no building that earns money can be reached",
                     level.name, task.text, task.targetMoney, o.Money(), o.earned,
                     spent.empty() ? std::string() : fmt::format(", less {0}$ for {1}", o.spent, spent))});
  }
  if (problems.empty()) {
    problems.push_back({"tasks", fmt::format("level '{0}': its tasks cannot all be done together: what they take to "
                                             "buy costs more than the level can ever hold (at most {1}$)",
                                             level.name, most)});
  }
  return problems;
}

MoneyFigures MoneyOf(const LevelPlan& level) {
  MoneyFigures f;
  if (Purchases(level).size() > kMaxPurchases) return f;  // check says why
  const Search s = SearchPurchases(level);
  for (size_t i = 0; i < s.masks.size(); ++i) {
    if (!s.reachable[i]) continue;
    f.available = std::max(f.available, s.outcomes[i].earned);
    f.unbounded = f.unbounded || s.outcomes[i].income;
  }
  // The least a winning set of purchases costs, with the money the finish asks to hold.
  long long target = 0;
  for (const TaskPlan& t : level.tasks) {
    if (t.earnMoney) target = std::max(target, t.targetMoney);
  }
  std::optional<long long> cheapest;
  for (size_t i = 0; i < s.masks.size(); ++i) {
    if (!AllMet(level, s.outcomes[i], false)) continue;
    if (!cheapest || s.outcomes[i].spent < *cheapest) cheapest = s.outcomes[i].spent;
  }
  f.needed = cheapest.value_or(0) + target;
  return f;
}

}  // namespace tools
