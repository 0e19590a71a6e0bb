/*
 * Works out from loaded templates, without instantiating any, how many scene objects a level would
 * make. The constructor adds up the parts: the level's own objects, the labels and later stages of
 * its buildings and plots, the finish car, and the characters of the starting and added workers.
 * Each part goes through Add, which keeps the total and the largest part, and Problem turns both
 * into a message when the total is over the limit. Fields are read straight from the templates'
 * JSON.
 */
#include "Source/LevelFootprint.h"

#include <algorithm>
#include <limits>
#include <map>
#include <set>

#include <nlohmann/json.hpp>

#include "LandBuyArea.h"
#include "Source/Building.h"
#include "Source/Configuration/CharacterTypes.h"
#include "Source/Level.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/EnumInfo.h"

namespace Source {

namespace {

using engine::Template;
using engine::TemplateComponent;
using engine::TemplateNode;
using nlohmann::json;

constexpr uint64_t kMost = std::numeric_limits<uint64_t>::max();

// Plus and Times stop at kMost instead of wrapping round, since a wrapped total would look small
// and pass the limit. The test subtracts so that it cannot overflow itself: kMost - 1 plus 5 gives
// kMost.
uint64_t Plus(uint64_t a, uint64_t b) { return a > kMost - b ? kMost : a + b; }
uint64_t Times(uint64_t a, uint64_t b) {
  uint64_t out = 0;
  return __builtin_mul_overflow(a, b, &out) ? kMost : out;
}

/// Calls f(owner, node, component) for every component the template's objects carry, `owner`
/// being the template whose document holds the component's fields (an instance's own template).
template <class F>
void ForEachComponent(const Template& owner, const TemplateNode& node, F&& f) {
  // The owner changes along with the document: FieldTemplate can only resolve a field through the
  // template that holds it.
  if (node.instanceOf) {
    ForEachComponent(*node.instanceOf, node.instanceOf->Root(), f);
    return;
  }
  for (const TemplateComponent& c : node.components) f(owner, node, c);
  for (const TemplateNode& child : node.children) ForEachComponent(owner, child, f);
}

const json* FieldValue(const TemplateComponent& c, const char* field) {
  if (!c.fields || !c.fields->is_object()) return nullptr;
  auto it = c.fields->find(field);
  return it == c.fields->end() ? nullptr : &*it;
}

/// The template a "template" field of the component resolved to when the owner loaded.
const Template* FieldTemplate(const Template& owner, const TemplateComponent& c, const char* field) {
  // resolvedTemplates is searched by the address of the JSON value, so this must be the value
  // inside the owner's document and not a copy.
  const json* value = FieldValue(c, field);
  if (!value) return nullptr;
  auto it = owner.resolvedTemplates.find(value);
  return it == owner.resolvedTemplates.end() ? nullptr : it->second.get();
}

uint64_t Objects(const Template* t) { return t ? t->ObjectCount() : 0; }

/// What buildings and land plots make beyond a template's own objects: their labels and the stages
/// that follow them. Remembered per template; a chain of stages that comes back to a stage counts
/// that stage once.
class StageCounter {
 public:
  uint64_t Extra(const Template& t) {
    if (auto it = _counted.find(&t); it != _counted.end()) return it->second;
    // _open holds the templates whose count is under way; meeting one of them again adds 0, which
    // ends the recursion.
    if (!_open.insert(&t).second) return 0;
    uint64_t extra = 0;
    ForEachComponent(t, t.Root(), [&](const Template& owner, const TemplateNode&, const TemplateComponent& c) {
      extra = Plus(extra, OfComponent(owner, c));
    });
    _open.erase(&t);
    _counted[&t] = extra;
    return extra;
  }

  uint64_t OfComponent(const Template& owner, const TemplateComponent& c) {
    if (c.type->IsA<Building>()) {
      // A pickup zone and a progress label for every trade the stage asks for, and a money label.
      const json* workers = FieldValue(c, "_workers");
      const uint64_t trades = workers && workers->is_array() ? workers->size() : 0;
      const uint64_t perTrade = Plus(Objects(FieldTemplate(owner, c, "_colorPickupViewTemplate")),
                                     Objects(FieldTemplate(owner, c, "_progressTemplate")));
      // With 3 trades, a zone of 4 objects, a progress label of 2 and a money label of 2, this is
      // 3 × (4 + 2) + 2 = 20.
      const uint64_t labels = Plus(Times(trades, perTrade), Objects(FieldTemplate(owner, c, "_moneyProgressTemplate")));
      return Plus(labels, Stage(FieldTemplate(owner, c, "_nextLevelBuilding")));
    }
    if (c.type->IsA<LandBuyArea>()) return Stage(FieldTemplate(owner, c, "buildingTemplate"));
    return 0;
  }

 private:
  uint64_t Stage(const Template* stage) { return stage ? Plus(stage->ObjectCount(), Extra(*stage)) : 0; }

  std::map<const Template*, uint64_t> _counted;
  std::set<const Template*> _open;
};

/// The template whose document holds the root's components (the root may be an instance).
const Template& RootOwner(const Template& t) {
  const Template* owner = &t;
  while (owner->Root().instanceOf) owner = owner->Root().instanceOf.get();
  return *owner;
}

// A missing type reads as NONE, the default of CrowdSpawnDescription; an unknown name or another
// kind of value gives no trade, and the constructor then counts a bare character.
std::optional<Enums::EWorkerTypes> TradeOf(const json& entry) {
  auto it = entry.find("type");
  if (it == entry.end()) return Enums::EWorkerTypes::NONE;
  Enums::EWorkerTypes type{};
  if (it->is_string() && engine::EnumFromName(it->get<std::string>(), type)) return type;
  if (it->is_number_integer()) return static_cast<Enums::EWorkerTypes>(it->get<int32_t>());
  return std::nullopt;
}

int64_t CountOf(const json& entry, const char* key) {
  auto it = entry.find(key);
  // Negative counts become 0 before the callers cast to unsigned, where -1 would turn into a huge
  // number.
  return it != entry.end() && it->is_number_integer() ? std::max<int64_t>(0, it->get<int64_t>()) : 0;
}

}  // namespace

std::string LevelFootprint::Grouped(uint64_t n) {
  std::string digits = std::to_string(n), out;
  // A comma goes wherever a multiple of three digits is left: in 12345 before the third digit,
  // where 3 remain, for 12,345.
  for (size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return out;
}

void LevelFootprint::Add(uint64_t objects, const std::string& what) {
  _total = Plus(_total, objects);
  // Strictly greater, so the first of two equal parts stays the one named.
  if (objects > _largestObjects) {
    _largestObjects = objects;
    _largest = what;
  }
}

LevelFootprint::LevelFootprint(const Template& level, const Configuration::CharacterTypes* trades)
    : _file(level.Path()) {
  Add(level.ObjectCount(), Grouped(level.ObjectCount()) + " objects of the level itself");

  StageCounter stages;
  ForEachComponent(level, level.Root(), [&](const Template& owner, const TemplateNode& node, const TemplateComponent& c) {
    if (const uint64_t extra = stages.OfComponent(owner, c)) {
      Add(extra, "the labels and later stages of '" + node.name + "' = " + Grouped(extra) + " objects");
    }
  });

  // The Level component's fields may live in the template that the root is an instance of, and the
  // car can only be resolved there.
  const Template& owner = RootOwner(level);
  for (const TemplateComponent& c : level.RootComponents()) {
    if (!c.type->IsA<Level>()) continue;
    if (const Template* car = FieldTemplate(owner, c, "car")) {
      Add(car->ObjectCount(), "the finish car '" + car->Path() + "' = " + Grouped(car->ObjectCount()) + " objects");
    }
    // Each worker instantiates its trade's character, or makes a bare one when the trade has none.
    auto character = [&](std::optional<Enums::EWorkerTypes> type) -> const Template* {
      const Configuration::CharacterType* entry = trades && type ? trades->Find(*type) : nullptr;
      return entry ? entry->CharacterTemplate.Get() : nullptr;
    };
    auto describe = [](uint64_t workers, const Template* t) {
      const uint64_t each = t ? t->ObjectCount() : 1;
      return Grouped(workers) + " workers × " + Grouped(each) + " objects of " +
             (t ? "template '" + t->Path() + "'" : std::string("a bare character")) + " = " +
             Grouped(Times(workers, each));
    };
    // A null template stands for a bare character of 1 object, so anyTrade is needed to tell it
    // from no trade seen yet.
    const Template* largestCharacter = nullptr;
    bool anyTrade = false;
    if (const json* crowd = FieldValue(c, "crowdSpawnDescriptions"); crowd && crowd->is_array()) {
      for (const json& d : *crowd) {
        if (!d.is_object()) continue;
        const Template* t = character(TradeOf(d));
        const uint64_t workers = static_cast<uint64_t>(CountOf(d, "count"));
        Add(Times(workers, t ? t->ObjectCount() : 1), describe(workers, t));
        if (!anyTrade || (t ? t->ObjectCount() : 1) > (largestCharacter ? largestCharacter->ObjectCount() : 1)) {
          largestCharacter = t;
        }
        anyTrade = true;
      }
    }
    // Workers a building adds take any of the level's starting trades; with none, none come.
    uint64_t added = 0;
    if (const json* buildings = FieldValue(c, "buildings"); buildings && buildings->is_array()) {
      for (const json& b : *buildings) {
        if (b.is_object()) added = Plus(added, static_cast<uint64_t>(CountOf(b, "addCrowdCount")));
      }
    }
    // Which trades they will be is not known here, so each is counted as the largest starting
    // character: 50 added workers, with starting characters of 12 and 30 objects, make 1,500.
    if (anyTrade && added > 0) {
      Add(Times(added, largestCharacter ? largestCharacter->ObjectCount() : 1),
          "added " + describe(added, largestCharacter));
    }
  }
}

std::optional<std::string> LevelFootprint::Problem() const {
  // A total of exactly kMaxObjects passes.
  if (_total <= kMaxObjects) return std::nullopt;
  return "the level " + _file + " would make " + Grouped(_total) + " scene objects, over the limit of " +
         Grouped(kMaxObjects) + " objects a level; the most from " + _largest;
}

}  // namespace Source
