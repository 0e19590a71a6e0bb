/*
 * Loads the assets below a folder, reports what is wrong with them, sums up each level and
 * rewrites the links between a level's walkable areas. CheckAssets and LevelStats share one path:
 * LoadAll collects problems and returns the files without any, and ForEachLevel hands the levels
 * among those to the planning and counting code. That code reads JSON values without checking
 * their types, so it must run only on files LoadAll has passed. RebuildNeighbors works on one file
 * alone, changing a JSON document and the file's text in step and writing only when both agree.
 */
#include "LevelChecker.h"

#include "JsonTextEditor.h"
#include "LevelPlan.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <optional>
#include <set>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "BoundsData.h"
#include "Source/Configuration/GameSettings.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/audio/SoundSynth.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/Instantiator.h"
#include "engine/core/Log.h"
#include "engine/loop/Engine.h"

namespace tools {

using engine::LoadError;
using nlohmann::json;

namespace {

// Maps each id in the tree to its node, parents before children; if an id occurs twice, the node
// visited last wins. The pointers lead into the template, which must outlive the map.
void CollectIds(const engine::TemplateNode& node, std::map<std::string, const engine::TemplateNode*>& ids) {
  if (!node.id.empty()) ids[node.id] = &node;
  for (const auto& child : node.children) CollectIds(child, ids);
}

// Names the component types a node ends up with: those on the root of the template it is an
// instance of, then those it lists itself. Without the first part, a building placed as an
// instance would look as if it carried no Building.
std::vector<std::string> TypeNames(const engine::TemplateNode& node) {
  std::vector<std::string> names;
  if (node.instanceOf) {
    for (auto* t : node.instanceOf->RootComponentTypes()) names.push_back(t->name);
  }
  for (const auto& c : node.components) names.push_back(c.type->name);
  return names;
}

// Checks what one Level component refers to by position or id, adding a problem with its JSON path
// for each miss. Both unlockAfter and buildingNumber are indexes into the buildings list, so its
// length bounds them.
void CheckLevel(const std::string& file, const json& fields, const std::string& path,
                const std::map<std::string, const engine::TemplateNode*>& ids, std::vector<LoadError>& problems) {
  auto problem = [&](const std::string& at, const std::string& message) { problems.push_back({file, at, message}); };
  // Stands in for a missing list. The references below may bind to it, so it has to live as long
  // as they do.
  const json empty = json::array();
  const json& buildings = fields.contains("buildings") ? fields["buildings"] : empty;
  const int count = static_cast<int>(buildings.size());
  for (int i = 0; i < count; ++i) {
    const json& d = buildings[static_cast<size_t>(i)];
    std::string at = path + ".buildings[" + std::to_string(i) + "]";
    if (!d.contains("building") || d["building"].is_null()) {
      problem(at + ".building", "building description without its building object");
    } else if (auto it = ids.find(d["building"].value("ref", std::string())); it != ids.end()) {
      // Only a reference that was found in this template gets here; an id that is not in the map
      // raises no problem at this point.
      auto names = TypeNames(*it->second);
      bool known = std::find(names.begin(), names.end(), "Building") != names.end() ||
                   std::find(names.begin(), names.end(), "LandBuyArea") != names.end();
      if (!known) problem(at + ".building", "object '" + it->first + "' carries neither a Building nor a LandBuyArea");
    }
    if (!d.contains("bounds") || d["bounds"].is_null()) {
      problem(at + ".bounds", "building description without bounds (the walkable area used while it is hidden)");
    }
    int unlockAfter = d.value("unlockAfter", -1);
    // With three descriptions, -1, 0, 1 and 2 pass and 3 is reported. The value -1 is also what a
    // missing field reads as.
    if (unlockAfter != -1 && (unlockAfter < 0 || unlockAfter >= count)) {
      problem(at + ".unlockAfter", "unlockAfter " + std::to_string(unlockAfter) +
                                       " names no building description (expected -1, or 0 to " +
                                       std::to_string(count - 1) + ")");
    }
  }
  const json& tasks = fields.contains("tasks") ? fields["tasks"] : empty;
  for (size_t t = 0; t < tasks.size(); ++t) {
    const json& targets = tasks[t].contains("targetBuildings") ? tasks[t]["targetBuildings"] : empty;
    for (size_t j = 0; j < targets.size(); ++j) {
      // A missing number reads as 0, which is in range unless the level has no descriptions at
      // all.
      int number = targets[j].value("buildingNumber", 0);
      if (number < 0 || number >= count) {
        problem(path + ".tasks[" + std::to_string(t) + "].targetBuildings[" + std::to_string(j) + "].buildingNumber",
                "task target " + std::to_string(number) + " is past the building table of " + std::to_string(count) +
                    " descriptions");
      }
    }
  }
}

// Checks the Level components on every node of the template, not just on its root. The ids are
// gathered from the whole tree first, since a level may refer to a node that comes later.
void CheckLevels(const engine::Template& t, std::vector<LoadError>& problems) {
  std::map<std::string, const engine::TemplateNode*> ids;
  CollectIds(t.Root(), ids);
  std::vector<const engine::TemplateNode*> stack{&t.Root()};
  while (!stack.empty()) {
    const engine::TemplateNode* node = stack.back();
    stack.pop_back();
    for (const auto& c : node->components) {
      if (c.type->name == "Level" && c.fields) CheckLevel(t.Path(), *c.fields, c.jsonPath, ids, problems);
    }
    for (const auto& child : node->children) stack.push_back(&child);
  }
}

std::vector<std::string> JsonFiles(const std::filesystem::path& root) {
  std::vector<std::string> files;
  std::error_code ec;
  // The error code overloads end the walk on a failure instead of throwing, so a folder that
  // cannot be opened gives an empty list.
  for (auto it = std::filesystem::recursive_directory_iterator(root, ec); !ec && it != std::filesystem::end(it);
       it.increment(ec)) {
    if (it->is_regular_file() && it->path().extension() == ".json") {
      // Named as found, not as resolved: a link out of the folder is reported under its own name.
      files.push_back(it->path().lexically_relative(root).generic_string());
    }
  }
  // Directory order differs between systems; sorting keeps the order of the reports the same.
  std::sort(files.begin(), files.end());
  return files;
}

}  // namespace

namespace {

/// What a level asks of the player and what it gives, read from its file and its stage templates.
struct LevelFigures {
  std::string name;
  // A description counts as a plot or as a building, not as both; stages adds up the chains of the
  // two.
  int buildings = 0, plots = 0, stages = 0;
  std::map<std::string, int> needed, starting;
  int areas = 0, links = 0;
  std::vector<std::string> cutOff;  // ids of areas the start cannot reach
};

// Returns the first component of that type, or null if there is none or the node has no components
// array. The pointer leads into the node's document, and ForEachLevel relies on that to find the
// component's index by address.
const json* FindComponent(const json& node, const std::string& type) {
  if (!node.contains("components") || !node["components"].is_array()) return nullptr;
  for (const json& c : node["components"]) {
    if (c.value("type", std::string()) == type) return &c;
  }
  return nullptr;
}

// Takes null as well, so that callers can pass on what FindComponent returned. The empty object is
// static because a reference to it is handed out.
const json& FieldsOf(const json* component) {
  static const json empty = json::object();
  return component && component->contains("fields") && (*component)["fields"].is_object() ? (*component)["fields"]
                                                                                          : empty;
}

/// The stage's Building fields, from the template's root or its first node that carries one.
std::optional<json> StageFields(const std::filesystem::path& assetsRoot, const std::string& templatePath) {
  std::ifstream in(assetsRoot / templatePath);
  if (!in) return std::nullopt;
  // With exceptions turned off, bad JSON comes back as a discarded value, which is treated like a
  // file that cannot be opened.
  json doc = json::parse(in, nullptr, false);
  if (doc.is_discarded()) return std::nullopt;
  std::vector<const json*> stack{&doc};
  while (!stack.empty()) {
    const json* node = stack.back();
    stack.pop_back();
    // The root is looked at before its children, and among siblings the last is taken first. The
    // fields are copied into the result, as the document they lie in ends with this call.
    if (const json* b = FindComponent(*node, "Building")) return FieldsOf(b);
    if (node->contains("children") && (*node)["children"].is_array()) {
      for (const json& child : (*node)["children"]) stack.push_back(&child);
    }
  }
  return std::nullopt;
}

/// Adds one stage's demand, money and produce, then follows its successor stages.
void AddStages(const std::filesystem::path& assetsRoot, json fields, LevelFigures& f) {
  // The limit ends a chain that leads back to itself, which would otherwise never stop; no more
  // than 16 stages are counted.
  for (int depth = 0; depth < 16; ++depth) {
    ++f.stages;
    if (fields.contains("_workers")) {
      // Demand adds up over the chain: a first stage that wants 2 of BUILDER and a second that
      // wants 3 make 5 needed.
      for (const json& w : fields["_workers"])
        f.needed[w.value("Color", std::string("BUILDER"))] += w.value("_targetCount", 0);
    }
    if (!fields.contains("_nextLevelBuilding") || !fields["_nextLevelBuilding"].contains("template")) return;
    auto next = StageFields(assetsRoot, fields["_nextLevelBuilding"]["template"].get<std::string>());
    if (!next) return;
    fields = *next;
  }
}

// Gathers the figures in three steps: index the nodes by id and collect the areas, add up the
// crowd and the stages behind each description, then follow the links from the start areas. It
// expects a level that passed CheckLevel, so every description has its building object.
LevelFigures Figures(const std::filesystem::path& assetsRoot, const json& doc, const json& level) {
  LevelFigures f;
  f.name = level.value("levelName", std::string());
  std::map<std::string, const json*> nodes;
  std::vector<const json*> stack{&doc};
  std::vector<const json*> areaNodes;
  while (!stack.empty()) {
    const json* node = stack.back();
    stack.pop_back();
    if (node->contains("id") && (*node)["id"].is_string()) nodes[(*node)["id"].get<std::string>()] = node;
    if (FindComponent(*node, "BoundsData")) areaNodes.push_back(node);
    if (node->contains("children") && (*node)["children"].is_array()) {
      for (const json& child : (*node)["children"]) stack.push_back(&child);
    }
  }
  for (const json& c : level.value("crowdSpawnDescriptions", json::array())) {
    f.starting[c.value("type", std::string("BUILDER"))] += c.value("count", 0);
  }
  for (const json& d : level.value("buildings", json::array())) {
    auto it = nodes.find(d.value("building", json::object()).value("ref", std::string()));
    // A reference that matches no node is left out of the counts altogether, whereas PlanOf keeps
    // an entry for it.
    if (it == nodes.end()) continue;
    const json& node = *it->second;
    if (const json* plot = FindComponent(node, "LandBuyArea")) {
      ++f.plots;
      const json& fields = FieldsOf(plot);
      if (fields.contains("buildingTemplate") && fields["buildingTemplate"].contains("template")) {
        if (auto stage = StageFields(assetsRoot, fields["buildingTemplate"]["template"].get<std::string>())) {
          AddStages(assetsRoot, *stage, f);
        }
      }
      continue;
    }
    // Counted before its stages are looked for, so a building whose template cannot be read still
    // counts, with no stages added.
    ++f.buildings;
    if (const json* b = FindComponent(node, "Building")) {
      AddStages(assetsRoot, FieldsOf(b), f);
    } else if (node.contains("template")) {
      // A node without a Building of its own gets its stage from the template it is an instance
      // of.
      if (auto stage = StageFields(assetsRoot, node["template"].get<std::string>())) AddStages(assetsRoot, *stage, f);
    }
  }
  // The walkable graph: from the start areas along the areas' connections.
  std::map<std::string, std::vector<std::string>> graph;
  for (const json* node : areaNodes) {
    const std::string id = node->value("id", std::string());
    ++f.areas;
    for (const json& link : FieldsOf(FindComponent(*node, "BoundsData")).value("Connections", json::array())) {
      // Links have a direction: an area that names another can be left for it, but the way back
      // needs a link of its own.
      graph[id].push_back(link.value("ref", std::string()));
      ++f.links;
    }
  }
  std::set<std::string> reached;
  std::vector<std::string> open;
  for (const json& s : level.value("startBounds", json::array())) open.push_back(s.value("ref", std::string()));
  const bool hasStart = !open.empty();
  while (!open.empty()) {
    std::string id = open.back();
    open.pop_back();
    // An area seen before is passed over, so a ring of links ends. With start A and links from A
    // to B and from C to A, the walk reaches A and B, and C is cut off although it has a link.
    if (!reached.insert(id).second) continue;
    for (const std::string& next : graph[id]) open.push_back(next);
  }
  // A level that names no start areas gets no cut-off list; otherwise every one of its areas would
  // land in it.
  if (hasStart) {
    for (const json* node : areaNodes) {
      const std::string id = node->value("id", std::string());
      if (!reached.count(id)) f.cutOff.push_back(id.empty() ? std::string("(an area without id)") : id);
    }
  }
  return f;
}

/// One stage as the checker's plan of the level sees it.
StagePlan StageOf(const json& fields, const std::string& name) {
  StagePlan s;
  s.name = name;
  for (const json& w : fields.value("_workers", json::array()))
    s.workers[w.value("Color", std::string("BUILDER"))] += w.value("_targetCount", 0);
  for (const json& t : fields.value("_spawn", json::array())) s.produces.insert(t.get<std::string>());
  s.buildMoney = fields.value("addMoneyOnBuild", 0);
  s.buildingLevel = fields.value("buildingLevel", 0);
  s.completedForm = fields.value("isCompletedBuildingForm", false);
  // The store fills only with an indicator to show it, a cap and an income.
  const bool indicator = fields.contains("_moneyProgressTemplate") && !fields["_moneyProgressTemplate"].is_null();
  s.earns = fields.value("isMoneyGeneratingBuilding", false) && indicator && fields.value("maxMoney", 0) > 0 &&
            fields.value("moneyIncomeRate", 0) > 0;
  s.upgradeBought = fields.value("canPurchaseUpgrade", false);
  s.hasUpgradeButton = fields.contains("upgradeButton") && !fields["upgradeButton"].is_null();
  s.upgradePrice = fields.value("upgradePrice", 0);
  return s;
}

/// A stage and its successors, each read from the template its predecessor names.
std::vector<StagePlan> ChainOf(const std::filesystem::path& assetsRoot, json fields, std::string name) {
  // The first stage keeps the name passed in and later ones are named by their template's path.
  // The same limit of 16 as in AddStages keeps the plan and the figures to the same stages; a
  // successor that cannot be read ends the chain with the stages found so far.
  std::vector<StagePlan> chain;
  for (int depth = 0; depth < 16; ++depth) {
    chain.push_back(StageOf(fields, name));
    if (!fields.contains("_nextLevelBuilding") || !fields["_nextLevelBuilding"].contains("template")) break;
    name = fields["_nextLevelBuilding"]["template"].get<std::string>();
    auto next = StageFields(assetsRoot, name);
    if (!next) break;
    fields = *next;
  }
  return chain;
}

// Turns a level's JSON into the plan that the worker and money checks reason about, reading the
// stage templates from disk. Missing fields take the defaults given at each read, such as a BUILD
// task whose targets are joined by AND.
LevelPlan PlanOf(const std::filesystem::path& assetsRoot, const json& doc, const json& level) {
  LevelPlan plan;
  plan.name = level.value("levelName", std::string());
  plan.startMoney = level.value("startMoney", 0);
  for (const json& c : level.value("crowdSpawnDescriptions", json::array()))
    plan.crowd[c.value("type", std::string("BUILDER"))] += c.value("count", 0);
  std::map<std::string, const json*> nodes;
  std::vector<const json*> stack{&doc};
  while (!stack.empty()) {
    const json* node = stack.back();
    stack.pop_back();
    if (node->contains("id") && (*node)["id"].is_string()) nodes[(*node)["id"].get<std::string>()] = node;
    if (node->contains("children") && (*node)["children"].is_array()) {
      for (const json& child : (*node)["children"]) stack.push_back(&child);
    }
  }
  for (const json& d : level.value("buildings", json::array())) {
    EntryPlan entry;
    entry.unlockAfter = d.value("unlockAfter", -1);
    const std::string id = d.value("building", json::object()).value("ref", std::string());
    if (auto it = nodes.find(id); it != nodes.end()) {
      const json& node = *it->second;
      // A node without a name goes by its id, so that the entry can still be named.
      entry.name = node.value("name", id);
      if (const json* plot = FindComponent(node, "LandBuyArea")) {
        const json& fields = FieldsOf(plot);
        entry.plot = true;
        entry.plotPrice = fields.value("price", 0);
        if (fields.contains("buildingTemplate") && fields["buildingTemplate"].contains("template")) {
          const std::string stage = fields["buildingTemplate"]["template"].get<std::string>();
          // A plot has its price and then the stages of the building it is bought for; if that
          // template cannot be read, the list of stages stays empty.
          if (auto first = StageFields(assetsRoot, stage)) entry.stages = ChainOf(assetsRoot, *first, stage);
        }
      } else if (const json* b = FindComponent(node, "Building")) {
        entry.stages = ChainOf(assetsRoot, FieldsOf(b), entry.name);
      } else if (node.contains("template")) {
        const std::string stage = node["template"].get<std::string>();
        if (auto first = StageFields(assetsRoot, stage)) entry.stages = ChainOf(assetsRoot, *first, stage);
      }
    }
    // Added even when the reference matched nothing. The unlockAfter values and task targets are
    // positions in the buildings list, so a dropped entry would shift every later one.
    plan.entries.push_back(std::move(entry));
  }
  for (const json& t : level.value("tasks", json::array())) {
    TaskPlan task;
    task.text = t.value("taskString", std::string());
    task.earnMoney = t.value("type", std::string("BUILD")) == "EARN_MONEY";
    task.targetMoney = t.value("targetMoney", 0);
    task.anyOf = t.value("detectionType", std::string("AND")) == "OR";
    // Each target is a pair of the description's index and the building level it has to reach.
    for (const json& target : t.value("targetBuildings", json::array()))
      task.targets.emplace_back(target.value("buildingNumber", 0), target.value("buildingLevel", 0));
    plan.tasks.push_back(std::move(task));
  }
  return plan;
}

/// Calls `visit(file, doc, levelFields, jsonPath)` for every Level component in `files`, which must
/// be files that load cleanly (so every value has the type the game declares).
template <typename Visit>
void ForEachLevel(engine::AssetDatabase& db, const std::vector<std::string>& files, Visit visit) {
  for (const std::string& file : files) {
    auto text = db.ReadFile(file);
    if (!text) continue;
    auto parsed = db.ParseDocument(file, text.Value());
    if (!parsed) continue;
    const json& doc = *parsed.Value();
    // A type at the top marks a configuration asset; only the other documents are templates that
    // can hold a level.
    if (!doc.is_object() || doc.contains("type")) continue;
    // Only the root's components are searched here, while CheckLevels looks at every node of the
    // template.
    if (const json* level = FindComponent(doc, "Level")) {
      size_t index = 0;
      for (; index < doc["components"].size(); ++index) {
        // Compares addresses, not values, to find which entry FindComponent picked; the index goes
        // into the JSON path of the problems.
        if (&doc["components"][index] == level) break;
      }
      // The references passed on lead into a document held for this turn of the loop, so a visitor
      // must copy what it wants to keep.
      visit(file, doc, FieldsOf(level), "$.components[" + std::to_string(index) + "].fields");
    }
  }
}

// Adds the problems that show only once the level is worked through as a whole: workers, money and
// areas out of reach. The path given is that of the Level's fields, and the field named by each
// plan problem is appended to it.
void CheckWinnable(const std::filesystem::path& assetsRoot, const std::string& file, const json& doc, const json& level,
                   const std::string& path, std::vector<LoadError>& problems) {
  const LevelPlan plan = PlanOf(assetsRoot, doc, level);
  for (const PlanProblem& p : WorkerProblems(plan)) problems.push_back({file, path + "." + p.field, p.message});
  for (const PlanProblem& p : MoneyProblems(plan)) problems.push_back({file, path + "." + p.field, p.message});
  const LevelFigures f = Figures(assetsRoot, doc, level);
  for (const std::string& id : f.cutOff) {
    problems.push_back({file, path + ".startBounds", "area '" + id + "' cannot be reached from the start areas"});
  }
}

/// Loads every JSON file under `assetsRoot` as the game would: each problem is added to
/// `problems`; the files that load cleanly are returned, with levels checked for what the table
/// and tasks refer to.
std::vector<std::string> LoadAll(engine::AssetDatabase& db, const std::filesystem::path& assetsRoot,
                                 std::vector<LoadError>& problems) {
  std::vector<std::string> clean;
  const std::vector<std::string> files = JsonFiles(assetsRoot);
  // Lets the settings check below tell whether a failing file will have its own turn in this loop.
  const std::set<std::string> scanned(files.begin(), files.end());
  for (const std::string& file : files) {
    // Sound recipes are no templates: they are checked by synthesising them, as the game does.
    if (file.rfind("sounds/", 0) == 0) {
      // Sound files are only checked for errors; they are not added to the clean list, which is
      // there for the level code.
      if (auto sound = engine::SoundSynth().Load(db, file); !sound) problems.push_back(sound.Error());
      continue;
    }
    auto text = db.ReadFile(file);
    if (!text) {
      problems.push_back(text.Error());
      continue;
    }
    auto doc = db.ParseDocument(file, text.Value());
    if (!doc) {
      problems.push_back(doc.Error());
      continue;
    }
    if (doc.Value()->is_object() && doc.Value()->contains("type")) {
      auto r = db.LoadAsset(file);
      if (!r) {
        problems.push_back(r.Error());
        continue;
      }
      // The game reads its levels when they are played: check reads every one now, with the
      // checks playing it makes (a level file's own errors are its file's, reported once).
      const size_t before = problems.size();
      if (const auto* settings = dynamic_cast<const Source::Configuration::GameSettings*>(r.Value().get())) {
        for (size_t i = 0; i < settings->levelsList.size(); ++i) {
          auto level = settings->LoadLevel(i);
          // An error in another scanned file is left to that file's own turn, or it would appear
          // twice. One in the settings file itself, or in a listed level that the scan did not
          // find, has no other turn and is reported here.
          if (!level && (level.Error().file == file || !scanned.count(level.Error().file))) {
            problems.push_back(level.Error());
          }
        }
      }
      if (problems.size() == before) clean.push_back(file);
      continue;
    }
    auto t = db.LoadTemplate(file);
    if (!t) {
      problems.push_back(t.Error());
      continue;
    }
    const size_t before = problems.size();
    CheckLevels(*t.Value(), problems);
    // Comparing the count from before shows whether this file added a problem. Only a file that
    // added none goes on to the code that reads values without checking them.
    if (problems.size() == before) clean.push_back(file);
  }
  return clean;
}

}  // namespace

std::vector<std::string> LevelStats(const std::filesystem::path& assetsRoot) {
  std::vector<std::string> lines;
  engine::AssetDatabase db(assetsRoot);
  std::vector<LoadError> problems;
  const std::vector<std::string> clean = LoadAll(db, assetsRoot, problems);
  // Figures of a file that does not load would be guesses; `check` says what is wrong with it.
  for (const LoadError& p : problems) lines.push_back(p.file + ": not counted, it does not load (see check)");
  ForEachLevel(db, clean, [&](const std::string& file, const json& doc, const json& level, const std::string&) {
    const LevelFigures f = Figures(assetsRoot, doc, level);
    const MoneyFigures money = MoneyOf(PlanOf(assetsRoot, doc, level));
    std::string trades;
    // Goes by the trades that are needed, so one that is only in the starting crowd is not shown.
    // With 5 of BUILDER needed and 3 at the start, the line reads BUILDER 5/3.
    for (const auto& [trade, count] : f.needed) {
      trades += fmt::format(" {0} {1}/{2}", trade, count, f.starting.count(trade) ? f.starting.at(trade) : 0);
    }
    lines.push_back(fmt::format(
        "{0} \"{1}\" | buildings {2} | plots {3} | stages {4} | workers needed/starting:{5} | money needed {6} / "
        "available {7}{8} | walkable areas {9}, links {10} | {11}",
        file, f.name, f.buildings, f.plots, f.stages, trades.empty() ? std::string(" none") : trades, money.needed,
        money.available, money.unbounded ? " + income" : "", f.areas, f.links,
        f.cutOff.empty() ? std::string("every area reachable from the start")
                         : fmt::format("{0} areas cut off from the start", f.cutOff.size())));
  });
  return lines;
}

std::vector<LoadError> CheckAssets(const std::filesystem::path& assetsRoot) {
  std::vector<LoadError> problems;
  if (!std::filesystem::is_directory(assetsRoot)) {
    problems.push_back({assetsRoot.string(), "$", "not a folder"});
    return problems;
  }
  engine::AssetDatabase db(assetsRoot);
  const std::vector<std::string> clean = LoadAll(db, assetsRoot, problems);
  // Runs after all files are loaded, so the load problems come first in the list and a level that
  // failed to load is not planned at all.
  ForEachLevel(db, clean, [&](const std::string& file, const json& doc, const json& level, const std::string& path) {
    CheckWinnable(assetsRoot, file, doc, level, path, problems);
  });
  return problems;
}

namespace {

// Ties an area's node in the document to the same object in the file's text, so that one change
// can be made in both. The pointers are borrowed from the document and the editor, and both must
// outlive the list.
struct AreaNode {
  json* node;
  const JsonTextEditor::Node* text;  // where the object lies in the file
  std::string id;
  std::string path;  // JSON path of the BoundsData component
};

/// Walks the document and the file's text side by side (they hold the same values).
void FindAreas(json& node, const JsonTextEditor::Node& text, const std::string& path, std::vector<AreaNode>& areas,
               std::set<std::string>& ids) {
  if (!node.is_object()) return;
  // Takes the ids of all nodes, not only of areas, as a generated id must differ from every one of
  // them.
  if (node.contains("id") && node["id"].is_string()) ids.insert(node["id"].get<std::string>());
  if (node.contains("components") && node["components"].is_array()) {
    for (size_t i = 0; i < node["components"].size(); ++i) {
      if (node["components"][i].value("type", std::string()) == "BoundsData") {
        areas.push_back(
            {&node, &text, node.value("id", std::string()), path + ".components[" + std::to_string(i) + "]"});
      }
    }
  }
  const JsonTextEditor::Node* children = text.Find("children");
  if (children && node.contains("children") && node["children"].is_array()) {
    for (size_t i = 0; i < node["children"].size() && i < children->elements.size(); ++i) {
      FindAreas(node["children"][i], children->elements[i], path + ".children[" + std::to_string(i) + "]", areas, ids);
    }
  }
}

}  // namespace

// Works out which areas connect by loading the level into an engine and running FindNeighbors on
// each, then writes the links into the file. Every change is made twice, in doc and through the
// editor, and the two are compared before anything is saved. An area without a link is reported
// but does not stop the writing, so a non-empty result does not mean that the file was left alone.
std::vector<LoadError> RebuildNeighbors(const std::filesystem::path& assetsRoot,
                                        const std::filesystem::path& levelFile) {
  std::vector<LoadError> problems;
  std::error_code ec;
  auto rel = std::filesystem::relative(std::filesystem::absolute(levelFile), std::filesystem::absolute(assetsRoot), ec);
  std::string file = rel.generic_string();
  // A level outside the assets folder gives a path that climbs out of it with .., which is refused
  // here.
  if (ec || !engine::AssetDatabase::IsSafeRelativePath(file)) {
    problems.push_back(
        {levelFile.string(), "$", "the level file must be inside the assets folder " + assetsRoot.string()});
    return problems;
  }
  engine::EngineOptions options;
  options.jobs = engine::JobBackend::Inline;
  options.assetsRoot = assetsRoot;
  engine::Engine e(options);
  auto text = e.Assets().ReadFile(file);
  if (!text) return {text.Error()};
  auto parsed = e.Assets().ParseDocument(file, text.Value());
  if (!parsed) return {parsed.Error()};
  // The file is read below as a template of the declared types; whatever does not load is
  // reported as `check` reports it, before anything reads a value of the wrong type.
  if (parsed.Value()->is_object() && parsed.Value()->contains("type")) {
    return {LoadError{file, "$.type", "a configuration asset has no walkable areas; expected a level file"}};
  }
  if (auto loaded = e.Assets().LoadTemplate(file); !loaded) return {loaded.Error()};
  json doc = *parsed.Value();
  // The links are written into the author's text where they go; every other byte stays.
  JsonTextEditor editor(text.Value());
  if (!editor.Ok()) return {LoadError{file, "$", "the file's text could not be followed to edit it in place"}};

  // Every area needs an id to be referred to; unnamed ones get one.
  std::vector<AreaNode> areas;
  std::set<std::string> ids;
  FindAreas(doc, editor.Root(), "$", areas, ids);
  int next = 1;
  for (AreaNode& a : areas) {
    if (!a.id.empty()) continue;
    while (ids.count("area-" + std::to_string(next))) ++next;
    // If area-1 is taken, the first unnamed area becomes area-2 and the count goes on from 3. The
    // id goes into the document, the text and the set of used ids alike.
    a.id = "area-" + std::to_string(next++);
    (*a.node)["id"] = a.id;
    editor.Insert(*a.text, "id", JsonString(a.id));
    ids.insert(a.id);
  }
  // Loaded from the changed document, since the new ids are not in the file yet and the objects
  // below are looked up by id.
  auto t = e.Assets().LoadTemplateFromText(file, doc.dump());
  if (!t) return {t.Error()};
  std::map<std::string, engine::GameObject*> objects;
  engine::Instantiate(e.GetScene(), *t.Value(), nullptr, &objects);

  std::map<const BoundsData*, std::string> idOf;
  for (const AreaNode& a : areas) {
    if (auto* bd = objects[a.id]->GetComponent<BoundsData>()) idOf[bd] = a.id;
  }
  // All areas search in a pass of their own, so the next loop reads finished lists of connections.
  for (const AreaNode& a : areas) objects[a.id]->GetComponent<BoundsData>()->FindNeighbors();
  for (const AreaNode& a : areas) {
    auto* bd = objects[a.id]->GetComponent<BoundsData>();
    json links = json::array();
    std::vector<std::string> linkIds;
    for (auto& c : bd->Connections) {
      auto it = idOf.find(c.Get());
      // A connection to an object that is not one of this file's areas has no id to be written and
      // is dropped.
      if (it != idOf.end()) {
        links.push_back({{"ref", it->second}});
        linkIds.push_back(it->second);
      }
    }
    if (links.empty()) problems.push_back({file, a.path, "No connection found"});
    json& components = (*a.node)["components"];
    const JsonTextEditor::Node* componentsText = a.text->Find("components");
    for (size_t i = 0; i < components.size(); ++i) {
      json& component = components[i];
      if (component.value("type", std::string()) != "BoundsData") continue;
      // The text's elements stand in the same order as the document's, so one index serves both.
      const JsonTextEditor::Node& componentText = componentsText->elements[i];
      const JsonTextEditor::Node* fieldsText = componentText.Find("fields");
      const JsonTextEditor::Node* old = fieldsText ? fieldsText->Find("Connections") : nullptr;
      // The comparison is of values, so a list that is right keeps its spacing and line breaks,
      // and neither the document nor the text changes.
      if (old && component["fields"]["Connections"] == links) continue;  // already right: left as written
      // There are three cases: an old list is replaced, fields without one gain it as their first
      // member, and a component without fields gains the whole object.
      if (old) {
        editor.Replace(*old, JsonRefList(linkIds));
      } else if (fieldsText) {
        editor.Insert(*fieldsText, "Connections", JsonRefList(linkIds));
      } else {
        editor.Insert(componentText, "fields", JsonObjectOf("Connections", JsonRefList(linkIds)));
      }
      if (!component.contains("fields")) component["fields"] = json::object();
      component["fields"]["Connections"] = links;
    }
  }
  // What is written must be what was worked out, and must load as the game loads it: else the file
  // is left as it was.
  const std::string written = editor.Result();
  json reread;
  try {
    reread = json::parse(written);
  } catch (const json::exception&) {
  }
  // A text that failed to parse leaves reread null, which cannot equal the level's object. The
  // order of keys does not count in the comparison, so members put in front do no harm.
  if (reread != doc) {
    problems.push_back({file, "$", "the edited text does not hold the links worked out; the file is left as it was"});
    return problems;
  }
  if (auto check = e.Assets().LoadTemplateFromText(file, written); !check) {
    problems.push_back({file, check.Error().jsonPath,
                        "with its links the level would not load (" + check.Error().message +
                            "); the file is left as it was"});
    return problems;
  }
  // Write next to the file, then move over it, so a failed write never leaves half a level.
  auto full = assetsRoot / file;
  auto tmp = full;
  tmp += ".tmp";
  {
    // Binary mode keeps the line endings as they are in the text. The block closes the stream
    // before the file is renamed.
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    out << written;
    if (!out) {
      problems.push_back({file, "$", "cannot write " + tmp.string()});
      return problems;
    }
  }
  // The temporary file lies in the same folder, so the move stays on one file system and takes the
  // place of the old level. The error code turns a failure into a problem instead of an exception.
  std::filesystem::rename(tmp, full, ec);
  if (ec) problems.push_back({file, "$", "cannot replace the file: " + ec.message()});
  return problems;
}

}  // namespace tools
