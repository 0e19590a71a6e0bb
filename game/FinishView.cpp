#include "FinishView.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/FieldVisitor.h"

ENGINE_REGISTER_COMPONENT(FinishView)

void FinishView::Reflect(engine::FieldVisitor&) {}
