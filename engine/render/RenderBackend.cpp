/*
 * Counts each frame and leaves the scene untouched.
 */
#include "engine/render/RenderBackend.h"

namespace engine {

void NullRenderBackend::Render(Scene&) { ++_frames; }

}  // namespace engine
