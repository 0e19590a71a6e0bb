/*
 * Keeps clips and controllers in two process-wide lists of name and shared pointer, both guarded
 * by one mutex. Each public method takes the lock and then works on a list through the shared
 * templates FindIn and AddTo, which do no locking of their own. Finders hand back a copy of the
 * shared pointer, so the entry stays usable after the lock is gone.
 */
#include "engine/animation/AnimationLibrary.h"

#include <mutex>
#include <utility>

#include "engine/core/Assert.h"

namespace engine {

namespace {

template <class T>
using Named = std::vector<std::pair<std::string, std::shared_ptr<const T>>>;

struct Library {
  std::mutex mutex;
  Named<AnimationClip> clips;
  Named<AnimatorController> controllers;
};

// Built on the first call, which C++ makes thread-safe, so registering from another file's static
// initialiser works whatever the initialisation order.
Library& TheLibrary() {
  static Library library;
  return library;
}

template <class T>
std::shared_ptr<const T> FindIn(const Named<T>& entries, std::string_view name) {
  // A linear scan in registration order, so the earliest entry of a name wins.
  for (const auto& [entryName, entry] : entries) {
    if (entryName == name) return entry;
  }
  return nullptr;
}

template <class T>
void AddTo(Named<T>& entries, std::string name, std::shared_ptr<const T> entry, const char* kind) {
  if (FindIn(entries, name)) {
    const std::string message = std::string("AnimationLibrary: a second ") + kind + " named '" + name + "'";
    AssertFailed("the name is free", message.c_str(), __FILE__, __LINE__);
  }
  entries.emplace_back(std::move(name), std::move(entry));
}

}  // namespace

void AnimationLibrary::RegisterClip(std::string name, std::shared_ptr<const AnimationClip> clip) {
  Library& l = TheLibrary();
  std::lock_guard lock(l.mutex);
  AddTo(l.clips, std::move(name), std::move(clip), "clip");
}

void AnimationLibrary::RegisterController(std::string name, std::shared_ptr<const AnimatorController> controller) {
  Library& l = TheLibrary();
  std::lock_guard lock(l.mutex);
  AddTo(l.controllers, std::move(name), std::move(controller), "controller");
}

std::shared_ptr<const AnimationClip> AnimationLibrary::FindClip(std::string_view name) {
  Library& l = TheLibrary();
  std::lock_guard lock(l.mutex);
  return FindIn(l.clips, name);
}

std::shared_ptr<const AnimatorController> AnimationLibrary::FindController(std::string_view name) {
  Library& l = TheLibrary();
  std::lock_guard lock(l.mutex);
  return FindIn(l.controllers, name);
}

std::vector<std::string> AnimationLibrary::ClipNames() {
  Library& l = TheLibrary();
  std::lock_guard lock(l.mutex);
  // Names are copied while the lock is held, so the caller can walk them during later
  // registrations.
  std::vector<std::string> names;
  for (const auto& [name, clip] : l.clips) names.push_back(name);
  return names;
}

}  // namespace engine
