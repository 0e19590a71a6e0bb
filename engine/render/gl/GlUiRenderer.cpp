#include "engine/render/gl/GlUiRenderer.h"

namespace engine::gl {

int GlUiRenderer::Draw(Scene&, int, int, const Mat4*) { return 0; }

}  // namespace engine::gl
