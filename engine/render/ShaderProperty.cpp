/*
 * Hands out property ids in order of first request and maps them back to names, through one
 * mutex-guarded table whose map and vector grow together.
 */
#include "engine/render/ShaderProperty.h"

#include <map>
#include <mutex>
#include <vector>

namespace engine {

namespace {
struct PropertyTable {
  std::mutex mutex;
  std::map<std::string, int, std::less<>> ids;
  // The empty entry occupies index 0, so the first name gets id 1 and NameOf can treat 0 as
  // unknown.
  std::vector<std::string> names{""};
};
PropertyTable& Table() {
  static PropertyTable table;
  return table;
}
}  // namespace

int ShaderProperty::PropertyToID(std::string_view name) {
  PropertyTable& t = Table();
  std::lock_guard lock(t.mutex);
  auto it = t.ids.find(name);
  if (it != t.ids.end()) return it->second;
  // The id is the index the name is about to take, so it must be read before emplace_back.
  int id = static_cast<int>(t.names.size());
  t.names.emplace_back(name);
  t.ids.emplace(std::string(name), id);
  return id;
}

std::string ShaderProperty::NameOf(int id) {
  PropertyTable& t = Table();
  std::lock_guard lock(t.mutex);
  return id > 0 && id < static_cast<int>(t.names.size()) ? t.names[static_cast<size_t>(id)] : std::string();
}

}  // namespace engine
