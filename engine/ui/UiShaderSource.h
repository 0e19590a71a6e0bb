#pragma once
/// The UI batcher's shaders, without their #version line (the render backend prepends the one for
/// GL 3.3 core or GLES 3.0 / WebGL2). They draw the vertices of engine/ui/UiDrawList.h:
///
///   location 0  vec3  position       (UiVertex::position, floats)
///   location 1  vec2  uv             (UiVertex::uv, floats)
///   location 2  vec4  color          (UiVertex::color, unsigned bytes, normalised)
///   location 3  vec4  outline color  (UiVertex::outlineColor, unsigned bytes, normalised)
///   location 4  float mode           (UiVertex::mode)
///   location 5  vec4  params         (UiVertex::params)
///
/// Uniforms: `uTransform` (canvas units to clip space: an orthographic pixel projection for
/// screen-space canvases, projection × view × UiBatch::canvasToWorld for world-space ones) and
/// `uTexture` (the batch's texture: a sprite's, or the font atlas as a single-channel texture whose
/// value is in .r; any texture for batches without one).

namespace engine {

inline constexpr const char kUiVertexShader[] = R"glsl(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec4 aOutlineColor;
layout(location = 4) in float aMode;
layout(location = 5) in vec4 aParams;

uniform mat4 uTransform;

out vec2 vUv;
out vec4 vColor;
out vec4 vOutlineColor;
flat out float vMode;   // the same on all corners of a quad
flat out vec4 vParams;

void main() {
  vUv = aUv;
  vColor = aColor;
  vOutlineColor = aOutlineColor;
  vMode = aMode;
  vParams = aParams;
  gl_Position = uTransform * vec4(aPosition, 1.0);
}
)glsl";

inline constexpr const char kUiFragmentShader[] = R"glsl(
precision highp float;

in vec2 vUv;
in vec4 vColor;
in vec4 vOutlineColor;
flat in float vMode;
flat in vec4 vParams;

uniform sampler2D uTexture;

layout(location = 0) out vec4 fragColor;

// Distance from p to a box of half size b whose corners are rounded by r; negative inside.
float roundedBoxDistance(vec2 p, vec2 b, float r) {
  vec2 q = abs(p) - b + r;
  return length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - r;
}

void main() {
  // Sampled and differentiated before branching: derivatives are only defined in uniform control flow.
  vec4 texel = texture(uTexture, vUv);
  vec2 uvPerPixel = fwidth(vUv);

  if (vMode < 0.5) {
    // Shape: uv is the offset from the centre in the shape's units, so uvPerPixel is the size of a
    // screen pixel there; coverage falls from 1 to 0 across one pixel at the edge.
    float d = roundedBoxDistance(vUv, vParams.xy, vParams.z);
    float pixel = max(max(uvPerPixel.x, uvPerPixel.y), 1e-5);
    fragColor = vec4(vColor.rgb, vColor.a * clamp(0.5 - d / pixel, 0.0, 1.0));
  } else if (vMode < 1.5) {
    fragColor = texel * vColor;
  } else {
    // Text: the atlas holds distance to the glyph's outline, params.x on the edge, params.y on the
    // outer edge of the outline. The field changes by params.z per atlas texel; smoothing over half a
    // screen pixel each side keeps edges sharp at any size and on world-space canvases.
    vec2 texelsPerPixel = uvPerPixel * vec2(textureSize(uTexture, 0));
    float smoothing = max(0.5 * vParams.z * max(texelsPerPixel.x, texelsPerPixel.y), 1e-4);
    float fill = smoothstep(vParams.x - smoothing, vParams.x + smoothing, texel.r);
    float outer = smoothstep(vParams.y - smoothing, vParams.y + smoothing, texel.r);
    vec4 color = mix(vOutlineColor, vColor, fill);
    fragColor = vec4(color.rgb, color.a * outer);
  }
}
)glsl";

}  // namespace engine
