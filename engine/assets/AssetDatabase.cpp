/*
 * Loads templates and configuration assets from JSON files under one root folder and caches them
 * by path. A template's text is checked for size and nesting, parsed, and then read twice: first
 * the object tree, which collects ids and loads nested instances, then the component fields, whose
 * references need those ids and may load further files. One LoadContext per public call travels
 * through this recursion. Files enter the cache before their fields are checked, so references may
 * run in circles; if the call fails, whatever it added is taken out again.
 */
#include "engine/assets/AssetDatabase.h"

#include <algorithm>
#include <fstream>
#include <set>
#include <sstream>
#include <system_error>

#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/FieldChecks.h"
#include "engine/assets/JsonDocumentReader.h"
#include "engine/assets/JsonFieldReader.h"
#include "engine/assets/MethodFinder.h"
#include "engine/core/Layers.h"

namespace engine {

using nlohmann::json;

// State of one public load call, shared by every nested load it sets off. The two chains differ in
// what they allow: a template met again in `building` would contain itself without end and is an
// error, while one met again in `checking` is only referred to and is allowed.
struct AssetDatabase::LoadContext {
  std::vector<std::string> building;  // templates whose structure is being read (instance chain)
  std::vector<std::string> addedTemplates, addedAssets;
  std::set<const Template*> checking;  // templates whose references are being resolved
};

namespace {

// The chain {A, B} with last A gives "A -> B -> A".
std::string JoinChain(const std::vector<std::string>& chain, const std::string& last) {
  std::string s;
  for (auto& c : chain) s += c + " -> ";
  return s + last;
}

/// Fails on any key of `object` outside `allowed`.
std::optional<LoadError> CheckKeys(const json& object, const std::string& file, const std::string& path,
                                   std::initializer_list<const char*> allowed, const char* what) {
  // `object` has to be a JSON object, because key() throws on iterators over other kinds of value.
  // The first unknown key ends the check, and the message lists the allowed ones.
  for (auto it = object.begin(); it != object.end(); ++it) {
    bool ok = false;
    for (const char* a : allowed) ok = ok || it.key() == a;
    if (!ok) {
      std::string list;
      for (const char* a : allowed) list += (list.empty() ? "" : ", ") + std::string(a);
      return LoadError{file, path + "." + it.key(),
                       "unknown key '" + it.key() + "' in " + what + " (expected " + list + ")"};
    }
  }
  return std::nullopt;
}

/// The local pose of a node, read with the same strict reader as fields.
struct TransformFields {
  // Keys left out keep these values, so a transform that gives just a position has no rotation and
  // a scale of 1.
  Vec3 position{0.0f};
  Quat rotation = IdentityQuat();
  Vec3 scale{1.0f};
  void Reflect(FieldVisitor& v) {
    v.Field("position", position);
    v.Field("rotation", rotation);
    v.Field("scale", scale);
  }
};

// Refuses every kind of reference with a message that names the holder. It lets plain data go
// through the same field reader as components, which requires a resolver.
class NoReferences final : public ReferenceResolver {
 public:
  explicit NoReferences(std::string what) : _what(std::move(what)) {}
  std::string ResolveObject(const json&, RefSlot&) override { return _what + " cannot refer to objects"; }
  std::string ResolveTemplate(const json&, TemplateSlot&) override { return _what + " cannot refer to templates"; }
  std::string ResolveAsset(const json&, AssetSlot&) override { return _what + " cannot refer to assets"; }
  std::string ResolveListener(const json&, Event&) override { return _what + " cannot have listeners"; }

 private:
  std::string _what;
};

/// The component types an object of the file will carry, and whether it is a template instance.
struct NodeInfo {
  const TemplateNode* node;
  // For a template instance these are the component types on the instanced template's root, so a
  // reference to the instance cannot reach components deeper inside it.
  std::vector<const ComponentType*> types;
};

// Returns an error message, or an empty string on success, as the resolver methods do. `out` is
// written only on success. A missing key, a value of another type and an empty string all give the
// same message.
std::string StringMember(const json& value, const char* key, std::string& out) {
  auto it = value.find(key);
  if (it == value.end() || !it->is_string() || it->get<std::string>().empty()) {
    return std::string("expected \"") + key + "\" to be a non-empty string";
  }
  out = it->get<std::string>();
  return {};
}

/// Loads the template a {"template": path} value names and checks that it fits the slot.
/// A slot that loads when needed takes the path alone where `allowLater` (a configuration asset's
/// fields); a template's components load theirs with the template, as instantiating needs them.
std::string LoadTemplateRef(AssetDatabase& db, AssetDatabase::LoadContext& ctx, const json& value, TemplateSlot& slot,
                            std::shared_ptr<const Template>& out, bool allowLater) {
  if (auto e = CheckKeys(value, "", "", {"template"}, "a template reference")) return e->message;
  std::string path;
  if (auto err = StringMember(value, "template", path); !err.empty()) return err;
  // Here only the path is stored: the file is not opened, so a missing or unfitting template goes
  // unnoticed by this load, and `out` stays null.
  if (slot.LoadsWhenNeeded() && allowLater) {
    slot.Name(path, db);
    return {};
  }
  auto r = db.LoadTemplateFor(path, ctx);
  if (!r) return "cannot load template: " + r.Error().ToString();
  // The fit can be judged only once the template is loaded. If it fails, the template is already
  // cached, and it leaves the cache when the outer load fails and forgets what it added.
  if (!slot.Accepts(*r.Value())) return "expected " + slot.ExpectedName() + ", but " + path + " is not one";
  slot.Assign(r.Value());
  out = r.Value();
  return {};
}

/// Loads the asset an {"asset": path} value names and checks that it fits the slot.
std::string LoadAssetRef(AssetDatabase& db, AssetDatabase::LoadContext& ctx, const json& value, AssetSlot& slot,
                         std::shared_ptr<Asset>& out) {
  if (auto e = CheckKeys(value, "", "", {"asset"}, "an asset reference")) return e->message;
  std::string path;
  if (auto err = StringMember(value, "asset", path); !err.empty()) return err;
  auto r = db.LoadAssetFor(path, ctx);
  if (!r) return "cannot load asset: " + r.Error().ToString();
  if (!slot.Accepts(*r.Value())) return "expected " + slot.ExpectedName() + ", but " + path + " is not one";
  slot.Assign(r.Value());
  out = r.Value();
  return {};
}

/// Checks references while a template loads; records what "template" and "asset" values resolve to.
class CheckingResolver final : public ReferenceResolver {
 public:
  CheckingResolver(AssetDatabase& db, AssetDatabase::LoadContext& ctx, Template& t,
                   const std::map<std::string, NodeInfo>& ids)
      : _db(db), _ctx(ctx), _template(t), _ids(ids) {}

  // Checks a reference against the ids of the same file without creating any object. A named
  // component must be one the object carries, compared by exact registered type, and must also fit
  // the slot. A slot for a whole object accepts just the id, so naming a component there is an
  // error.
  std::string ResolveObject(const json& value, RefSlot& slot) override {
    if (auto e = CheckKeys(value, "", "", {"ref", "component"}, "a reference")) return e->message;
    std::string id;
    if (auto err = StringMember(value, "ref", id); !err.empty()) return err;
    auto it = _ids.find(id);
    if (it == _ids.end()) return "dangling reference: no object with id '" + id + "' in this file";
    const NodeInfo& info = it->second;
    const ComponentType* named = nullptr;
    if (value.contains("component")) {
      std::string typeName;
      if (auto err = StringMember(value, "component", typeName); !err.empty()) return err;
      named = ComponentRegistry::Instance().FindComponent(typeName);
      if (!named) return "unknown component type '" + typeName + "'";
      bool carried = false;
      for (auto* t : info.types) carried = carried || t == named;
      if (!carried) return "object '" + id + "' carries no " + typeName;
    }
    if (slot.WantsGameObject()) {
      if (named) return "a reference to an object takes no \"component\"";
      return {};
    }
    if (named) {
      return slot.Accepts(*named)
                 ? std::string()
                 : "expected " + slot.ExpectedName() + ", but '" + id + "'." + named->name + " is not one";
    }
    // Without a named component, one fitting type on the object is enough; a second one is no
    // error.
    for (auto* t : info.types) {
      if (slot.Accepts(*t)) return {};
    }
    return "expected " + slot.ExpectedName() + " on object '" + id + "', which has none";
  }

  // Suppose A refers to B and B back to A. While A is checked, B is loaded and checked, and B
  // finds A in the cache and in `checking`, so B records a back reference. When control returns to
  // A, B has left `checking`, so A records it as an ordinary reference. The records are keyed by
  // the address of the JSON value, which is why the document must not be copied or changed.
  std::string ResolveTemplate(const json& value, TemplateSlot& slot) override {
    std::shared_ptr<const Template> loaded;
    std::string error = LoadTemplateRef(_db, _ctx, value, slot, loaded, false);
    if (!error.empty()) return error;
    // A template still being checked is this one or one whose check led here: holding it would
    // close a circle of templates that keep each other alive.
    if (_ctx.checking.count(loaded.get())) {
      _template.resolvedBackReferences[&value] = loaded;
    } else {
      _template.resolvedTemplates[&value] = loaded;
    }
    return {};
  }

  std::string ResolveAsset(const json& value, AssetSlot& slot) override {
    return LoadAssetRef(_db, _ctx, value, slot, _template.resolvedAssets[&value]);
  }

  std::string ResolveListener(const json& value, Event&) override {
    if (!value.is_object()) return "expected a listener {\"target\": {\"ref\": \"id\"}, \"method\": \"Name\"}";
    if (auto e = CheckKeys(value, "", "", {"target", "method"}, "a listener")) return e->message;
    std::string method;
    if (auto err = StringMember(value, "method", method); !err.empty()) return err;
    auto target = value.find("target");
    if (target == value.end() || !target->is_object()) return "expected \"target\": {\"ref\": \"id\"}";
    if (auto e = CheckKeys(*target, "", "", {"ref", "component"}, "a listener target")) return e->message;
    std::string id;
    if (auto err = StringMember(*target, "ref", id); !err.empty()) return err;
    auto it = _ids.find(id);
    if (it == _ids.end()) return "dangling reference: no object with id '" + id + "' in this file";
    std::string typeName;
    if (target->contains("component") && !StringMember(*target, "component", typeName).empty()) {
      return "expected \"component\" to be a non-empty string";
    }
    // A method exists if a component type's prototype reports it when reflected into a
    // MethodFinder, so only methods that Reflect declares can be listeners. When a component is
    // named, the other types are passed over; otherwise any component on the object may supply the
    // method.
    for (auto* t : it->second.types) {
      if (!typeName.empty() && t->name != typeName) continue;
      MethodFinder finder(method);
      t->Prototype().Reflect(finder);
      if (finder.Found()) return {};
    }
    return "object '" + id + "' has no " + (typeName.empty() ? "component" : typeName) + " with a method '" + method +
           "'";
  }

 private:
  AssetDatabase& _db;
  AssetDatabase::LoadContext& _ctx;
  Template& _template;
  const std::map<std::string, NodeInfo>& _ids;
};

/// Resolves the references of a configuration asset's fields.
class AssetResolver final : public ReferenceResolver {
 public:
  AssetResolver(AssetDatabase& db, AssetDatabase::LoadContext& ctx) : _db(db), _ctx(ctx) {}
  std::string ResolveObject(const json&, RefSlot&) override {
    return "a configuration asset cannot refer to scene objects";
  }
  // The loaded template need not be recorded as a template's references are, because the slot in
  // the live asset already holds it or its path.
  std::string ResolveTemplate(const json& value, TemplateSlot& slot) override {
    std::shared_ptr<const Template> loaded;
    return LoadTemplateRef(_db, _ctx, value, slot, loaded, true);
  }
  std::string ResolveAsset(const json& value, AssetSlot& slot) override {
    std::shared_ptr<Asset> loaded;
    return LoadAssetRef(_db, _ctx, value, slot, loaded);
  }
  std::string ResolveListener(const json&, Event&) override { return "a configuration asset cannot have listeners"; }

 private:
  AssetDatabase& _db;
  AssetDatabase::LoadContext& _ctx;
};

/// Reads the object tree of a template file (names, transforms, component types), collecting ids.
class StructureReader {
 public:
  StructureReader(AssetDatabase& db, AssetDatabase::LoadContext& ctx, const std::string& file,
                  std::map<std::string, NodeInfo>& ids)
      : _db(db), _ctx(ctx), _file(file), _ids(ids) {}

  // Fills `node` from one object description and then recurses into its children, stopping at the
  // first error. Component fields are only located here, not read: a field may refer to an id that
  // comes later in the file, so values wait until the whole tree is known. The recursion depth is
  // bounded by the nesting limit ParseDocument applied.
  std::optional<LoadError> Read(const json& j, const std::string& path, TemplateNode& node) {
    if (!j.is_object()) return Err(path, "expected an object describing a scene object, found " + DescribeJson(j));
    if (auto e = CheckKeys(j, _file, path,
                           {"id", "name", "active", "layer", "tag", "transform", "components", "children", "template"},
                           "an object description")) {
      return e;
    }
    if (auto it = j.find("id"); it != j.end()) {
      if (!it->is_string() || it->get<std::string>().empty()) return Err(path + ".id", "expected a non-empty string");
      node.id = it->get<std::string>();
      // Ids are unique within one file. Those inside an instanced template were collected in that
      // template's own map, so they neither clash with these nor can be referred to from here.
      if (_ids.count(node.id)) return Err(path + ".id", "duplicate id '" + node.id + "'");
    }
    if (auto it = j.find("name"); it != j.end()) {
      if (!it->is_string()) return Err(path + ".name", "expected a string, found " + DescribeJson(*it));
      node.name = it->get<std::string>();
      node.hasName = true;
    } else {
      // A provisional name: an instance without a name of its own takes its template root's name
      // further down, even when it has an id.
      node.name = node.id.empty() ? "GameObject" : node.id;
    }
    if (auto it = j.find("active"); it != j.end()) {
      if (!it->is_boolean()) return Err(path + ".active", "expected true or false, found " + DescribeJson(*it));
      node.active = it->get<bool>();
      node.hasActive = true;
    }
    if (auto it = j.find("layer"); it != j.end()) {
      if (!it->is_string()) return Err(path + ".layer", "expected a layer name, found " + DescribeJson(*it));
      node.layer = Layers::NameToLayer(it->get<std::string>());
      if (node.layer < 0) return Err(path + ".layer", "unknown layer '" + it->get<std::string>() + "'");
      node.hasLayer = true;
    }
    if (auto it = j.find("tag"); it != j.end()) {
      if (!it->is_string()) return Err(path + ".tag", "expected a string, found " + DescribeJson(*it));
      node.tag = it->get<std::string>();
    }
    if (auto it = j.find("transform"); it != j.end()) {
      if (!it->is_object()) return Err(path + ".transform", "expected an object, found " + DescribeJson(*it));
      TransformFields tf;
      NoReferences none("a transform");
      JsonFieldReader reader(*it, _file, path + ".transform", none, "a transform");
      tf.Reflect(reader);
      reader.Finish();
      if (!reader.Ok()) return reader.Error();
      node.position = tf.position;
      node.rotation = tf.rotation;
      node.scale = tf.scale;
      node.hasTransform = true;
    }
    std::vector<const ComponentType*> types;
    if (auto it = j.find("template"); it != j.end()) {
      if (!it->is_string() || it->get<std::string>().empty()) {
        return Err(path + ".template", "expected the path of a template file");
      }
      if (j.contains("components") || j.contains("children")) {
        return Err(path, "an instance of a template takes no \"components\" or \"children\" of its own");
      }
      // An instance is loaded completely before reading goes on, since its root's component types
      // and name are needed here and its object count soon after. This is the call that makes the
      // `building` chain grow.
      auto r = _db.LoadTemplateFor(it->get<std::string>(), _ctx);
      if (!r) return Err(path + ".template", "cannot load template: " + r.Error().ToString());
      node.instanceOf = r.Value();
      types = node.instanceOf->RootComponentTypes();
      if (!node.hasName) node.name = node.instanceOf->Root().name;
    }
    if (auto it = j.find("components"); it != j.end()) {
      if (!it->is_array()) return Err(path + ".components", "expected a list, found " + DescribeJson(*it));
      for (size_t i = 0; i < it->size(); ++i) {
        const json& c = (*it)[i];
        std::string cpath = path + ".components[" + std::to_string(i) + "]";
        if (!c.is_object()) return Err(cpath, "expected a component {\"type\": ..., \"fields\": {...}}");
        if (auto e = CheckKeys(c, _file, cpath, {"type", "enabled", "fields"}, "a component")) return e;
        auto type = c.find("type");
        if (type == c.end() || !type->is_string()) return Err(cpath + ".type", "expected a component type name");
        const ComponentType* ct = ComponentRegistry::Instance().FindComponent(type->get<std::string>());
        if (!ct) return Err(cpath + ".type", "unknown component type '" + type->get<std::string>() + "'");
        if (auto en = c.find("enabled"); en != c.end() && !en->is_boolean()) {
          return Err(cpath + ".enabled", "expected true or false, found " + DescribeJson(*en));
        }
        TemplateComponent tc;
        tc.type = ct;
        if (auto en = c.find("enabled"); en != c.end()) tc.enabled = en->get<bool>();
        if (auto f = c.find("fields"); f != c.end()) {
          if (!f->is_object()) return Err(cpath + ".fields", "expected an object, found " + DescribeJson(*f));
          // Points into the parsed document instead of copying. The document, which was handed to
          // the Template, must therefore stay alive and unchanged for as long as the nodes are
          // used.
          tc.fields = &*f;
        }
        tc.jsonPath = cpath + ".fields";
        node.components.push_back(tc);
        types.push_back(ct);
      }
    }
    // Entered after the components, when the type list is complete, and before the children, so
    // that a child repeating its parent's id is caught as a duplicate.
    if (!node.id.empty()) _ids[node.id] = NodeInfo{&node, types};
    if (auto it = j.find("children"); it != j.end()) {
      if (!it->is_array()) return Err(path + ".children", "expected a list, found " + DescribeJson(*it));
      // Sized once before the recursion, because the id map keeps the addresses of nodes; growing
      // the vector child by child would move them and leave those pointers dangling.
      node.children.resize(it->size());
      for (size_t i = 0; i < it->size(); ++i) {
        if (auto e = Read((*it)[i], path + ".children[" + std::to_string(i) + "]", node.children[i])) return e;
      }
    }
    return std::nullopt;
  }

 private:
  LoadError Err(const std::string& path, const std::string& message) const { return LoadError{_file, path, message}; }

  AssetDatabase& _db;
  AssetDatabase::LoadContext& _ctx;
  const std::string& _file;
  std::map<std::string, NodeInfo>& _ids;
};

// Tries out each component's fields on a scratch component that is thrown away afterwards; what
// lasts is the error or the references the resolver recorded. An instance node has no components
// here, since its template's were checked when that template was loaded. Components without a
// "fields" object are skipped, value checks included.
std::optional<LoadError> CheckComponents(const TemplateNode& node, const std::string& file,
                                         ReferenceResolver& resolver) {
  for (const TemplateComponent& c : node.components) {
    if (!c.fields) continue;
    std::unique_ptr<Component> scratch = c.type->create();
    JsonFieldReader reader(*c.fields, file, c.jsonPath, resolver, c.type->name);
    scratch->Reflect(reader);
    reader.Finish();
    if (!reader.Ok()) return reader.Error();
    // Value checks run after all fields were read without error, so they may compare one field
    // with another.
    if (const auto* checked = dynamic_cast<const FieldChecks*>(scratch.get())) {
      if (auto problem = checked->CheckFields()) {
        return LoadError{file, c.jsonPath + "." + problem->field, problem->message};
      }
    }
  }
  for (const TemplateNode& child : node.children) {
    if (auto e = CheckComponents(child, file, resolver)) return e;
  }
  return std::nullopt;
}

/// Adds the objects `node` makes to `count`; fails, naming the object that passes the limit, as
/// soon as the total does.
std::optional<LoadError> CountObjects(const TemplateNode& node, const std::string& file, const std::string& path,
                                      size_t limit, size_t& count) {
  // An instance counts with its template's whole total, worked out when that template was built,
  // so nothing is expanded. With a limit of 100, a root and an instance of 60 objects give 61; a
  // second such instance makes 121 and is the one named in the error.
  const size_t own = node.instanceOf ? node.instanceOf->ObjectCount() : 1;
  count += own;
  if (count > limit) {
    std::string message = "the template makes more than " + std::to_string(limit) + " scene objects (the limit)";
    if (node.instanceOf) message += "; this instance of " + node.instanceOf->Path() + " makes " + std::to_string(own);
    return LoadError{file, path, message};
  }
  for (size_t i = 0; i < node.children.size(); ++i) {
    if (auto e = CountObjects(node.children[i], file, path + ".children[" + std::to_string(i) + "]", limit, count)) {
      return e;
    }
  }
  return std::nullopt;
}

}  // namespace

AssetDatabase::AssetDatabase(std::filesystem::path root, AssetLimits limits)
    : _root(std::move(root)), _limits(limits) {}

bool AssetDatabase::IsSafeRelativePath(const std::string& path) {
  if (path.empty() || path.find('\0') != std::string::npos || path.find('\\') != std::string::npos) return false;
  std::filesystem::path p(path);
  if (p.is_absolute() || p.has_root_name() || p.has_root_directory()) return false;
  // Compares whole path parts, so "a/../b.json" is refused while "a..b.json" passes.
  for (const auto& part : p) {
    if (part == "..") return false;
  }
  return true;
}

Result<std::string> AssetDatabase::ReadFile(const std::string& path) const {
  if (!IsSafeRelativePath(path)) {
    return LoadError{path, "$", "expected a relative path inside the assets folder"};
  }
  std::filesystem::path full = _root / path;
  std::error_code ec;
  // The name stays inside the folder, but a symbolic link on the way may lead out of it.
  auto real = std::filesystem::weakly_canonical(full, ec);
  std::error_code rootError;
  auto realRoot = std::filesystem::canonical(_root, rootError);
  if (!ec && !rootError) {
    // The comparison goes part by part, not by characters. For the root /data/assets, the real
    // path /data/assets2/x differs at the second part and is refused, whereas /data/assets/x uses
    // up all the root's parts and passes.
    auto [rootEnd, realAt] = std::mismatch(realRoot.begin(), realRoot.end(), real.begin(), real.end());
    if (rootEnd != realRoot.end()) {
      return LoadError{path, "$", "the file is a symbolic link out of the assets folder (to " + real.string() + ")"};
    }
  }
  // The size is asked for before opening, so an oversized file is never read into memory. A file
  // that does not exist is reported here as well.
  auto size = std::filesystem::file_size(full, ec);
  if (ec) return LoadError{path, "$", "cannot read file: " + ec.message()};
  if (size > _limits.maxFileBytes) {
    return LoadError{
        path, "$",
        "file is " + std::to_string(size) + " bytes, more than the limit of " + std::to_string(_limits.maxFileBytes)};
  }
  std::ifstream in(full, std::ios::binary);
  if (!in) return LoadError{path, "$", "cannot open file"};
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

Result<std::shared_ptr<const json>> AssetDatabase::ParseDocument(const std::string& name,
                                                                 const std::string& text) const {
  // Repeated here because text given to LoadTemplateFromText does not pass through ReadFile.
  if (text.size() > _limits.maxFileBytes) {
    return LoadError{name, "$",
                     "text is " + std::to_string(text.size()) + " bytes, more than the limit of " +
                         std::to_string(_limits.maxFileBytes)};
  }
  // Nesting is measured on the raw text, so nothing recursive ever sees a deeper document.
  int depth = 0, line = 1, column = 0;
  bool inString = false, escaped = false;
  for (char ch : text) {
    ++column;
    if (ch == '\n') {
      ++line;
      column = 0;
    }
    if (inString) {
      if (escaped) {
        escaped = false;
      } else if (ch == '\\') {
        escaped = true;
      } else if (ch == '"') {
        inString = false;
      }
      continue;
    }
    if (ch == '"') {
      inString = true;
    } else if (ch == '{' || ch == '[') {
      if (++depth > _limits.maxJsonDepth) {
        return LoadError{name, "$",
                         "nesting deeper than " + std::to_string(_limits.maxJsonDepth) + " levels at line " +
                             std::to_string(line) + ", column " + std::to_string(column)};
      }
    } else if (ch == '}' || ch == ']') {
      --depth;
    }
  }
  return JsonDocumentReader(_limits.maxArrayElements).Read(name, text);
}

Result<std::shared_ptr<const Template>> AssetDatabase::BuildTemplate(const std::string& name,
                                                                     std::shared_ptr<const json> doc, LoadContext& ctx,
                                                                     bool cache) {
  // The order matters. `building` holds the name only while the tree is read, because only
  // instances can make a template contain itself. The object count is set before caching, so a
  // template that finds this one in the cache can rely on it. Caching comes before the component
  // check, so a reference leading back here finds this template instead of loading it again.
  auto t = std::make_shared<Template>(name, doc);
  std::map<std::string, NodeInfo> ids;
  ctx.building.push_back(name);
  StructureReader structure(*this, ctx, name, ids);
  std::optional<LoadError> err = structure.Read(*doc, "$", t->MutableRoot());
  ctx.building.pop_back();
  if (err) return *err;
  size_t objects = 0;
  if (auto e = CountObjects(t->Root(), name, "$", _limits.maxObjectsPerTemplate, objects)) return *e;
  t->SetObjectCount(objects);
  if (cache) {
    _templates[name] = t;
    ctx.addedTemplates.push_back(name);
  }
  CheckingResolver resolver(*this, ctx, *t, ids);
  ctx.checking.insert(t.get());
  auto problem = CheckComponents(t->Root(), name, resolver);
  ctx.checking.erase(t.get());
  if (problem) return *problem;
  return std::shared_ptr<const Template>(t);
}

Result<std::shared_ptr<const Template>> AssetDatabase::LoadTemplateFor(const std::string& path, LoadContext& ctx) {
  if (!IsSafeRelativePath(path)) return LoadError{path, "$", "expected a relative path inside the assets folder"};
  // A template still in the chain is not cached yet, so without this test a self-containing
  // template would be read over and over until the nesting limit stopped it. The error shows the
  // whole chain.
  for (const std::string& b : ctx.building) {
    if (b == path)
      return LoadError{path, "$", "the template contains an instance of itself: " + JoinChain(ctx.building, path)};
  }
  if (auto it = _templates.find(path); it != _templates.end()) return it->second;
  // Applies only to templates that must be read now; a cached one is returned above at any depth.
  // With a limit of 2, A may contain B, but when B contains C the chain already holds two names
  // and C is refused.
  if (static_cast<int>(ctx.building.size()) >= _limits.maxTemplateNesting) {
    return LoadError{path, "$",
                     "templates nested deeper than " + std::to_string(_limits.maxTemplateNesting) + ": " +
                         JoinChain(ctx.building, path)};
  }
  auto text = ReadFile(path);
  if (!text) return text.Error();
  auto doc = ParseDocument(path, text.Value());
  if (!doc) return doc.Error();
  return BuildTemplate(path, doc.Value(), ctx, true);
}

Result<std::shared_ptr<Asset>> AssetDatabase::LoadAssetFor(const std::string& path, LoadContext& ctx) {
  // May return an asset whose fields are still being read, when a circle of references leads back
  // to it. Such a caller can keep the pointer but cannot count on the field values yet.
  if (auto it = _assets.find(path); it != _assets.end()) return it->second;
  auto text = ReadFile(path);
  if (!text) return text.Error();
  auto docResult = ParseDocument(path, text.Value());
  if (!docResult) return docResult.Error();
  const json& doc = *docResult.Value();
  if (!doc.is_object())
    return LoadError{path, "$", "expected an asset {\"type\": ..., \"fields\": {...}}, found " + DescribeJson(doc)};
  if (auto e = CheckKeys(doc, path, "$", {"type", "fields"}, "an asset")) return *e;
  auto type = doc.find("type");
  if (type == doc.end() || !type->is_string()) return LoadError{path, "$.type", "expected an asset type name"};
  const AssetType* at = ComponentRegistry::Instance().FindAsset(type->get<std::string>());
  if (!at) return LoadError{path, "$.type", "unknown asset type '" + type->get<std::string>() + "'"};
  std::shared_ptr<Asset> asset = at->create();
  asset->SetPath(path);
  // Cached before its fields are read, so assets and templates may refer to each other in a circle.
  _assets[path] = asset;
  // Noted at once, so that a failure in the fields below removes the half-read asset from the
  // cache along with the rest.
  ctx.addedAssets.push_back(path);
  if (auto f = doc.find("fields"); f != doc.end()) {
    if (!f->is_object()) return LoadError{path, "$.fields", "expected an object, found " + DescribeJson(*f)};
    AssetResolver resolver(*this, ctx);
    JsonFieldReader reader(*f, path, "$.fields", resolver, at->name);
    asset->Reflect(reader);
    reader.Finish();
    if (!reader.Ok()) return reader.Error();
  }
  // Runs even when the file has no "fields", so an asset's default values have to pass its own
  // checks too.
  if (auto problem = asset->CheckFields()) return LoadError{path, "$.fields." + problem->field, problem->message};
  return asset;
}

// Only the public entry points undo a failed load. LoadTemplateFor and LoadAssetFor pass the error
// up and leave the cache as it is, since the shared context still lists what to remove.
Result<std::shared_ptr<const Template>> AssetDatabase::LoadTemplate(const std::string& path) {
  LoadContext ctx;
  auto r = LoadTemplateFor(path, ctx);
  if (!r) Forget(ctx);
  return r;
}

Result<std::shared_ptr<const Template>> AssetDatabase::LoadTemplateFromText(const std::string& name,
                                                                            const std::string& text) {
  LoadContext ctx;
  auto doc = ParseDocument(name, text);
  if (!doc) return doc.Error();
  // The text's own template is not cached, so the same name can be loaded again with other text.
  // Templates and assets it refers to are cached as usual and stay so on success.
  auto r = BuildTemplate(name, doc.Value(), ctx, false);
  if (!r) Forget(ctx);
  return r;
}

Result<std::shared_ptr<Asset>> AssetDatabase::LoadAsset(const std::string& path) {
  if (!IsSafeRelativePath(path)) return LoadError{path, "$", "expected a relative path inside the assets folder"};
  LoadContext ctx;
  auto r = LoadAssetFor(path, ctx);
  if (!r) Forget(ctx);
  return r;
}

void AssetDatabase::Forget(const LoadContext& ctx) {
  // Removes just what this call added; entries from earlier loads stay, even if the failed one
  // used them. Everything added goes, including parts that loaded without error, because they may
  // refer to the part that failed.
  for (auto& p : ctx.addedTemplates) _templates.erase(p);
  for (auto& p : ctx.addedAssets) _assets.erase(p);
}

void AssetDatabase::ClearCache() {
  // Drops the cache's own hold only. Templates and assets that others still share live on, and the
  // next load of their path reads the file again and yields a separate object.
  _templates.clear();
  _assets.clear();
}

}  // namespace engine
