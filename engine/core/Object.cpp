/*
 * Hands out serial ids from an atomic counter and clears the shared life flag on destruction.
 */
#include "engine/core/Object.h"

#include <atomic>

namespace engine {

namespace {
std::atomic<int32_t> g_nextInstanceId{1};
}

Object::Object() : _life(std::make_shared<ObjectLife>()) {
  _life->id = g_nextInstanceId.fetch_add(1, std::memory_order_relaxed);
}

Object::~Object() { _life->alive = false; }

}  // namespace engine
