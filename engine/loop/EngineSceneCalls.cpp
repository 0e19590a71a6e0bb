// The calls of the lower folders that take the whole engine for its scene, defined here, above
// them, so that they need not include the engine.

#include "engine/loop/Engine.h"
#include "engine/render/Camera.h"

namespace engine {

Camera* Camera::Main(Engine& engine) { return Main(engine.GetScene()); }

}  // namespace engine
