/*
 * Registers the three test types under their bare names, without the namespace.
 */
#include "TestComponents.h"

#include "engine/assets/ComponentRegistry.h"

ENGINE_REGISTER_COMPONENT_AS(assets_test::Widget, "Widget")
ENGINE_REGISTER_COMPONENT_AS(assets_test::Gadget, "Gadget")
ENGINE_REGISTER_ASSET_AS(assets_test::TestSettings, "TestSettings")
