/*
 * Reflects the trade and its target; the current count is left out.
 */
#include "Source/WorkersData.h"

#include "engine/assets/FieldVisitor.h"

namespace Source {

void WorkersData::Reflect(engine::FieldVisitor& v) {
  v.Field("Color", Color);
  v.Field("_targetCount", _targetCount);
}

}  // namespace Source
