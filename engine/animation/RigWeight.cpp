#include "engine/animation/RigWeight.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/FieldVisitor.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(RigWeight)

void RigWeight::Reflect(FieldVisitor& v) { v.Field("weight", weight); }

}  // namespace engine
