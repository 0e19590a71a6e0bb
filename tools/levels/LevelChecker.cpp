#include "LevelChecker.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <set>

#include <nlohmann/json.hpp>

#include "BoundsData.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/Instantiator.h"
#include "engine/core/Log.h"
#include "engine/loop/Engine.h"

namespace tools {

using engine::LoadError;
using nlohmann::json;

namespace {

void CollectIds(const engine::TemplateNode& node, std::map<std::string, const engine::TemplateNode*>& ids) {
  if (!node.id.empty()) ids[node.id] = &node;
  for (const auto& child : node.children) CollectIds(child, ids);
}

std::vector<std::string> TypeNames(const engine::TemplateNode& node) {
  std::vector<std::string> names;
  if (node.instanceOf) {
    for (auto* t : node.instanceOf->RootComponentTypes()) names.push_back(t->name);
  }
  for (const auto& c : node.components) names.push_back(c.type->name);
  return names;
}

void CheckLevel(const std::string& file, const json& fields, const std::string& path,
                const std::map<std::string, const engine::TemplateNode*>& ids, std::vector<LoadError>& problems) {
  auto problem = [&](const std::string& at, const std::string& message) { problems.push_back({file, at, message}); };
  const json empty = json::array();
  const json& buildings = fields.contains("buildings") ? fields["buildings"] : empty;
  const int count = static_cast<int>(buildings.size());
  for (int i = 0; i < count; ++i) {
    const json& d = buildings[static_cast<size_t>(i)];
    std::string at = path + ".buildings[" + std::to_string(i) + "]";
    if (!d.contains("building") || d["building"].is_null()) {
      problem(at + ".building", "building description without its building object");
    } else if (auto it = ids.find(d["building"].value("ref", std::string())); it != ids.end()) {
      auto names = TypeNames(*it->second);
      bool known = std::find(names.begin(), names.end(), "Building") != names.end() ||
                   std::find(names.begin(), names.end(), "LandBuyArea") != names.end();
      if (!known) problem(at + ".building", "object '" + it->first + "' carries neither a Building nor a LandBuyArea");
    }
    if (!d.contains("bounds") || d["bounds"].is_null()) {
      problem(at + ".bounds", "building description without bounds (the walkable area used while it is hidden)");
    }
    int unlockAfter = d.value("unlockAfter", -1);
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
      int number = targets[j].value("buildingNumber", 0);
      if (number < 0 || number >= count) {
        problem(path + ".tasks[" + std::to_string(t) + "].targetBuildings[" + std::to_string(j) + "].buildingNumber",
                "task target " + std::to_string(number) + " is past the building table of " + std::to_string(count) +
                    " descriptions");
      }
    }
  }
}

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
  for (auto it = std::filesystem::recursive_directory_iterator(root, ec); !ec && it != std::filesystem::end(it);
       it.increment(ec)) {
    if (it->is_regular_file() && it->path().extension() == ".json") {
      files.push_back(std::filesystem::relative(it->path(), root).generic_string());
    }
  }
  std::sort(files.begin(), files.end());
  return files;
}

}  // namespace

std::vector<LoadError> CheckAssets(const std::filesystem::path& assetsRoot) {
  std::vector<LoadError> problems;
  if (!std::filesystem::is_directory(assetsRoot)) {
    problems.push_back({assetsRoot.string(), "$", "not a folder"});
    return problems;
  }
  engine::AssetDatabase db(assetsRoot);
  for (const std::string& file : JsonFiles(assetsRoot)) {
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
      if (auto r = db.LoadAsset(file); !r) problems.push_back(r.Error());
      continue;
    }
    auto t = db.LoadTemplate(file);
    if (!t) {
      problems.push_back(t.Error());
      continue;
    }
    CheckLevels(*t.Value(), problems);
  }
  return problems;
}

namespace {

struct AreaNode {
  json* node;
  std::string id;
  std::string path;  // JSON path of the BoundsData component
};

void FindAreas(json& node, const std::string& path, std::vector<AreaNode>& areas, std::set<std::string>& ids) {
  if (!node.is_object()) return;
  if (node.contains("id") && node["id"].is_string()) ids.insert(node["id"].get<std::string>());
  if (node.contains("components") && node["components"].is_array()) {
    for (size_t i = 0; i < node["components"].size(); ++i) {
      if (node["components"][i].value("type", std::string()) == "BoundsData") {
        areas.push_back({&node, node.value("id", std::string()), path + ".components[" + std::to_string(i) + "]"});
      }
    }
  }
  if (node.contains("children") && node["children"].is_array()) {
    for (size_t i = 0; i < node["children"].size(); ++i) {
      FindAreas(node["children"][i], path + ".children[" + std::to_string(i) + "]", areas, ids);
    }
  }
}

}  // namespace

std::vector<LoadError> RebuildNeighbors(const std::filesystem::path& assetsRoot, const std::filesystem::path& levelFile) {
  std::vector<LoadError> problems;
  std::error_code ec;
  auto rel = std::filesystem::relative(std::filesystem::absolute(levelFile), std::filesystem::absolute(assetsRoot), ec);
  std::string file = rel.generic_string();
  if (ec || !engine::AssetDatabase::IsSafeRelativePath(file)) {
    problems.push_back({levelFile.string(), "$", "the level file must be inside the assets folder " + assetsRoot.string()});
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
  json doc = *parsed.Value();

  // Every area needs an id to be referred to; unnamed ones get one.
  std::vector<AreaNode> areas;
  std::set<std::string> ids;
  FindAreas(doc, "$", areas, ids);
  int next = 1;
  for (AreaNode& a : areas) {
    if (!a.id.empty()) continue;
    while (ids.count("area-" + std::to_string(next))) ++next;
    a.id = "area-" + std::to_string(next++);
    (*a.node)["id"] = a.id;
    ids.insert(a.id);
  }
  auto t = e.Assets().LoadTemplateFromText(file, doc.dump());
  if (!t) return {t.Error()};
  std::map<std::string, engine::GameObject*> objects;
  engine::Instantiate(e.GetScene(), *t.Value(), nullptr, &objects);

  std::map<const BoundsData*, std::string> idOf;
  for (const AreaNode& a : areas) {
    if (auto* bd = objects[a.id]->GetComponent<BoundsData>()) idOf[bd] = a.id;
  }
  for (const AreaNode& a : areas) objects[a.id]->GetComponent<BoundsData>()->FindNeighbors();
  for (const AreaNode& a : areas) {
    auto* bd = objects[a.id]->GetComponent<BoundsData>();
    json links = json::array();
    for (auto& c : bd->Connections) {
      auto it = idOf.find(c.Get());
      if (it != idOf.end()) links.push_back({{"ref", it->second}});
    }
    if (links.empty()) problems.push_back({file, a.path, "No connection found"});
    for (json& component : (*a.node)["components"]) {
      if (component.value("type", std::string()) != "BoundsData") continue;
      if (!component.contains("fields")) component["fields"] = json::object();
      component["fields"]["Connections"] = links;
    }
  }
  // Write next to the file, then move over it, so a failed write never leaves half a level.
  auto full = assetsRoot / file;
  auto tmp = full;
  tmp += ".tmp";
  {
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    out << doc.dump(2) << "\n";
    if (!out) {
      problems.push_back({file, "$", "cannot write " + tmp.string()});
      return problems;
    }
  }
  std::filesystem::rename(tmp, full, ec);
  if (ec) problems.push_back({file, "$", "cannot replace the file: " + ec.message()});
  return problems;
}

}  // namespace tools
