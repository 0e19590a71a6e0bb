#pragma once
/// Loads templates and configuration assets from the assets folder, checks them completely, and
/// caches them by path. Loading never crashes and never fills in a silent default: any problem is
/// returned as a LoadError naming the file, the JSON path and what was expected.
///
/// Template files describe one object tree:
///
///   {
///     "name": "Tower", "active": true, "layer": "Default", "tag": "",
///     "transform": {"position": [0, 0, 0], "rotation": [0, 90, 0], "scale": [1, 1, 1]},
///     "components": [
///       {"type": "BoxCollider", "enabled": true, "fields": {"isTrigger": true, "size": [4, 2, 4]}},
///       {"type": "Tower", "fields": {"spawnAnchor": {"ref": "spawn"},
///                                    "_nextFloor": {"template": "towers/tower_2.json"},
///                                    "settings": {"asset": "settings/game.json"}}}
///     ],
///     "children": [ {"id": "spawn", "name": "Spawn", "transform": {"position": [0, 0, 3]}},
///                   {"id": "cart", "template": "props/cart.json", "transform": {"position": [5, 0, 0]}} ]
///   }
///
/// Rotations are Euler angles in degrees [x, y, z] or a quaternion [x, y, z, w]. "ref" names the
/// "id" of an object in the same file (with "component" to pick a component type); "template" and
/// "asset" name other files, relative to the assets folder and inside it. A child with "template"
/// is an instance of that template's root; it may override name, active, layer and transform.
/// Events take a list of listeners: [{"target": {"ref": "id", "component": "Type"}, "method": "Name"}].
///
/// Configuration asset files: {"type": "GameSettings", "fields": {...}}.

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/assets/Asset.h"
#include "engine/assets/LoadError.h"
#include "engine/assets/Template.h"

namespace engine {

struct AssetLimits {
  /// Larger files are refused before they are parsed.
  size_t maxFileBytes = 4u << 20;
  /// Deeper JSON nesting is refused before anything recursive reads the file.
  int maxJsonDepth = 64;
  /// How deep templates may contain instances of templates.
  int maxTemplateNesting = 16;
  /// The most elements of one JSON array, and members of one JSON object.
  size_t maxArrayElements = 10000;
  /// The most scene objects one template makes when instantiated, instances of other templates
  /// counted with all their objects.
  size_t maxObjectsPerTemplate = 20000;
};

class AssetDatabase {
 public:
  explicit AssetDatabase(std::filesystem::path root, AssetLimits limits = {});

  const std::filesystem::path& Root() const { return _root; }
  const AssetLimits& Limits() const { return _limits; }

  Result<std::shared_ptr<const Template>> LoadTemplate(const std::string& path);
  /// Loads a template from text, as if it were a file named `name` (tests and the fuzzer use it).
  Result<std::shared_ptr<const Template>> LoadTemplateFromText(const std::string& name, const std::string& text);

  Result<std::shared_ptr<Asset>> LoadAsset(const std::string& path);
  template <class T>
  Result<std::shared_ptr<T>> LoadAsset(const std::string& path) {
    auto r = LoadAsset(path);
    if (!r) return r.Error();
    auto typed = std::dynamic_pointer_cast<T>(r.Value());
    if (!typed) return LoadError{path, "$.type", "expected an asset of the requested type"};
    return typed;
  }

  /// Parses JSON text with the size and depth caps; used by every loader here.
  Result<std::shared_ptr<const nlohmann::json>> ParseDocument(const std::string& name, const std::string& text) const;
  /// Reads a file under the root with the size cap.
  Result<std::string> ReadFile(const std::string& path) const;
  /// True for a relative path that stays inside the assets folder.
  static bool IsSafeRelativePath(const std::string& path);

  void ClearCache();

  // Used by the loading code.
  struct LoadContext;
  Result<std::shared_ptr<const Template>> LoadTemplateFor(const std::string& path, LoadContext& context);
  Result<std::shared_ptr<Asset>> LoadAssetFor(const std::string& path, LoadContext& context);

 private:
  Result<std::shared_ptr<const Template>> BuildTemplate(const std::string& name,
                                                        std::shared_ptr<const nlohmann::json> doc, LoadContext& context,
                                                        bool cache);
  /// Drops from the cache what a failed load put there, so nothing half-checked stays behind.
  void Forget(const LoadContext& context);

  std::filesystem::path _root;
  AssetLimits _limits;
  std::map<std::string, std::shared_ptr<const Template>> _templates;
  std::map<std::string, std::shared_ptr<Asset>> _assets;
};

}  // namespace engine
