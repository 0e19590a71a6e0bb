#include "engine/render/MeshLibrary.h"

#include <deque>
#include <mutex>
#include <shared_mutex>

#include "engine/core/Assert.h"
#include "engine/render/meshes/PrimitiveMeshes.h"

namespace engine {

namespace {

struct Library {
  Library() {
    std::vector<MeshData> primitives;
    AddPrimitiveMeshes(primitives);
    for (MeshData& mesh : primitives) meshes.push_back(std::move(mesh));
  }

  std::shared_mutex mutex;
  // A deque keeps every mesh where it is while more are added: Find hands out pointers.
  std::deque<MeshData> meshes;
};

const MeshData* FindIn(const Library& l, std::string_view name) {
  for (const MeshData& mesh : l.meshes) {
    if (mesh.name == name) return &mesh;
  }
  return nullptr;
}

// A function-local static: built on first use, and C++ makes that first use thread-safe.
Library& TheLibrary() {
  static Library library;
  return library;
}

}  // namespace

void MeshLibrary::Register(MeshData mesh) {
  Library& l = TheLibrary();
  std::unique_lock lock(l.mutex);
  if (FindIn(l, mesh.name)) {
    const std::string message = "MeshLibrary: a second mesh named '" + mesh.name + "'";
    AssertFailed("the name is free", message.c_str(), __FILE__, __LINE__);
  }
  l.meshes.push_back(std::move(mesh));
}

const MeshData* MeshLibrary::Find(std::string_view name) {
  Library& l = TheLibrary();
  std::shared_lock lock(l.mutex);
  return FindIn(l, name);
}

std::vector<std::string> MeshLibrary::Names() {
  Library& l = TheLibrary();
  std::shared_lock lock(l.mutex);
  std::vector<std::string> names;
  for (const MeshData& mesh : l.meshes) names.push_back(mesh.name);
  return names;
}

}  // namespace engine
