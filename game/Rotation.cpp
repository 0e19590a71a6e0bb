/*
 * Turns its object by a fixed rotation in each Update, with no scaling by frame time.
 */
#include "Rotation.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/FieldVisitor.h"
#include "engine/core/Transform.h"

ENGINE_REGISTER_COMPONENT(Rotation)

void Rotation::Reflect(engine::FieldVisitor& v) { v.Field("rotateVector", rotateVector); }

void Rotation::Update() { GetTransform().Rotate(rotateVector); }
