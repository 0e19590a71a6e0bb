/*
 * Registers the light component and passes its settings to a field visitor by name.
 */
#include "engine/render/Light.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/FieldVisitor.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(Light)

void Light::Reflect(FieldVisitor& v) {
  // These members come from LightSettings; one added there must be listed here as well, or
  // visitors will not see it.
  v.Field("color", color);
  v.Field("intensity", intensity);
  v.Field("shadows", shadows);
  v.Field("shadowDistance", shadowDistance);
  v.Field("shadowStrength", shadowStrength);
  v.Field("skyTop", skyTop);
  v.Field("skyHorizon", skyHorizon);
  v.Field("ambientSky", ambientSky);
  v.Field("ambientGround", ambientGround);
  v.Field("fogColor", fogColor);
  v.Field("fogStart", fogStart);
  v.Field("fogEnd", fogEnd);
  v.Field("rimStrength", rimStrength);
}

}  // namespace engine
