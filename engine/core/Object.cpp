/*
 * Handles share the life record, so destruction only flips its flag.
 */
#include "engine/core/Object.h"

namespace engine {

Object::Object() : _life(std::make_shared<ObjectLife>()) {}

Object::~Object() { _life->alive = false; }

}  // namespace engine
