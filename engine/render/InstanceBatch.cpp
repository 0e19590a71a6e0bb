/*
 * Numbers looks by their index in a growing list and builds slot matrices.
 */
#include "engine/render/InstanceBatch.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Assert.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(InstanceBatch)

uint16_t InstanceBatch::AddLook(std::vector<Part> parts) {
  // Tested before the push: with 65535 looks held, one more fits as number 65535.
  ENGINE_ASSERT(_looks.size() <= std::numeric_limits<uint16_t>::max(), "InstanceBatch: more than 65536 looks");
  _looks.push_back(std::move(parts));
  return static_cast<uint16_t>(_looks.size() - 1);
}

Mat4 InstanceBatch::SlotMatrix(const Slot& slot) {
  // Rotation applies first, then the move.
  Mat4 m = glm::translate(Mat4(1.0f), slot.position);
  m *= glm::mat4_cast(slot.rotation);
  return m;
}

}  // namespace engine
