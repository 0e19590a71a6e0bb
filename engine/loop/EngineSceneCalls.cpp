// The calls of the lower folders that take the whole engine for its scene, defined here, above
// them, so that they need not include the engine.

#include "engine/loop/Engine.h"
#include "engine/render/Camera.h"
#include "engine/ui/UiDrawList.h"
#include "engine/ui/UiPointer.h"

namespace engine {

Camera* Camera::Main(Engine& engine) { return Main(engine.GetScene()); }

UiHit UiPointer::Raycast(Engine& engine, const Vec2& screenPoint) { return Raycast(engine.GetScene(), screenPoint); }

bool UiPointer::Click(Engine& engine, const Vec2& screenPoint) { return Click(engine.GetScene(), screenPoint); }

void UiDrawList::Build(Engine& engine, const FontAtlas* font, UiDrawList& out) { Build(engine.GetScene(), font, out); }

}  // namespace engine
