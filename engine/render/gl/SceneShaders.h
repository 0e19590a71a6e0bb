/*
 * Holds three shader pairs: the scene's, the sky's and the particles'. In the scene pair, the
 * vertex stage places each instance from three matrix rows and hands world position, normal and
 * light-space position to the fragment stage, which cuts, shades, shadows and fogs. The CROWD
 * varyings differ from the others on both sides, so both stages must be built with the same
 * defines. Attribute locations are fixed here and have to agree with the buffers bound for each
 * variant. The sky and particle pairs derive their corners from gl_VertexID and need no vertex
 * positions.
 */
#pragma once
/// The scene's shader sources, without their version line (Gl.h prepends it). One vertex and one
/// fragment body serve every mesh; defines pick the variant:
///   CROWD        the crowd instance layout, playing the character's baked idle, walk and cheer
///   UNLIT        flat colour, fog only
///   BLOB         a soft round shadow decal under a character
///   GROUND       flat ground with a pattern fixed in the world (stripes, tufts, slabs)
///   DEPTH_ONLY   the shadow map pass (the reveal cut still applies, the dither fade does not: a
///                faded mesh keeps its whole shadow)

namespace engine::gl {

// The instance rows form a 3 × 4 matrix with the translation in w. BakedPose wraps time into the
// clip and mixes two neighbouring rows: with first row 10, 30 frames and 1.5 s, time 0.75 gives f
// = 15 and reads rows 25 and 26. After the last frame the modulo returns to the first, so the loop
// has no jump. Phase is a fraction of a clip, hence its multiplication by the length. The normal
// is divided by the squared column lengths: under an x scale of 2, n.x becomes n.x / 4 × 2, half
// its size. It leaves here unnormalised.
inline constexpr const char* kSceneVertexShader = R"GLSL(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
layout(location = 4) in vec4 iRow0;
layout(location = 5) in vec4 iRow1;
layout(location = 6) in vec4 iRow2;
#ifdef CROWD
layout(location = 7) in vec4 iColor1;
layout(location = 8) in vec4 iRim1;
layout(location = 9) in vec4 iSpec1;
layout(location = 10) in vec4 iColor2;
layout(location = 11) in vec4 iRim2;
layout(location = 12) in vec4 iSpec2;
layout(location = 13) in vec4 iFloats0;  // _ColorLerp, _TexLerp, _Dance, _Length
layout(location = 14) in vec4 iFloats1;  // _DT, walk phase
#else
layout(location = 7) in vec4 iColor;
layout(location = 8) in vec4 iReveal;    // cut base height, _DiscardFactor, _DitherFade
#endif

uniform mat4 uViewProjection;
uniform mat4 uLightViewProjection;
uniform float uTime;

out vec3 vWorldPosition;
out vec3 vNormal;
out vec4 vColor;
out vec4 vLightPosition;
out vec3 vLocal;
out vec2 vUv;
#ifdef CROWD
out vec3 vShade;
out vec3 vRim;
out vec3 vSpecular;
#else
out vec4 vInstanceColor;
out vec3 vReveal;
#endif

#ifdef CROWD
// The crowd plays animations baked into two textures per character (positions and normals): one
// texel per vertex (column gl_VertexID) and baked frame (row), clip after clip.
uniform highp sampler2D uAnimPositions;
uniform highp sampler2D uAnimNormals;
uniform vec3 uIdleClip;   // first row, frame count, length in seconds
uniform vec3 uWalkClip;
uniform vec3 uCheerClip;
uniform float uAnimated;  // 0: no bake for this mesh, its vertices are the pose (a skinned mesh posed on the CPU)

// This vertex `time` seconds into a looping clip, between the two baked frames around that time.
void BakedPose(vec3 clip, float time, out vec3 p, out vec3 n) {
  float f = fract(time / clip.z) * clip.y;
  float f0 = floor(f);
  float f1 = mod(f0 + 1.0, clip.y);
  ivec2 a = ivec2(gl_VertexID, int(clip.x + f0));
  ivec2 b = ivec2(gl_VertexID, int(clip.x + f1));
  float t = f - f0;
  p = mix(texelFetch(uAnimPositions, a, 0).xyz, texelFetch(uAnimPositions, b, 0).xyz, t);
  n = mix(texelFetch(uAnimNormals, a, 0).xyz, texelFetch(uAnimNormals, b, 0).xyz, t);
}
#endif

void main() {
  vec3 p = aPosition;
  vec3 n = aNormal;
#ifdef CROWD
  // Idle and walk blended by _TexLerp, the cheer over both by _Dance; each character starts its
  // clips at its own phase so that a crowd does not step in unison.
  if (uAnimated > 0.5) {
    float blend = clamp(iFloats0.y, 0.0, 1.0);
    float dance = clamp(iFloats0.z, 0.0, 1.0);
    float phase = iFloats1.y;
    // A character that only stands or only walks reads one clip (the branch is the same for all of
    // its vertices, so it costs nothing).
    vec3 idleP = p, idleN = n, walkP = p, walkN = n;
    if (blend < 1.0) BakedPose(uIdleClip, uTime + phase * uIdleClip.z, idleP, idleN);
    if (blend > 0.0) BakedPose(uWalkClip, uTime + phase * uWalkClip.z, walkP, walkN);
    p = mix(idleP, walkP, blend);
    n = mix(idleN, walkN, blend);
    if (dance > 0.0) {
      vec3 cheerP, cheerN;
      BakedPose(uCheerClip, uTime + phase * uCheerClip.z, cheerP, cheerN);
      p = mix(p, cheerP, dance);
      n = mix(n, cheerN, dance);
    }
  }
  float lerpSet = clamp(iFloats0.x, 0.0, 1.0);
  vShade = mix(iColor1.rgb, iColor2.rgb, lerpSet);
  vRim = mix(iRim1.rgb, iRim2.rgb, lerpSet);
  vSpecular = mix(iSpec1.rgb, iSpec2.rgb, lerpSet);
#else
  vInstanceColor = iColor;
  vReveal = iReveal.xyz;
#endif
  vec4 local = vec4(p, 1.0);
  vec3 world = vec3(dot(iRow0, local), dot(iRow1, local), dot(iRow2, local));
  // Normals by the inverse transpose of a rotation-and-scale matrix: M * (n / scale^2).
  mat3 m = mat3(vec3(iRow0.x, iRow1.x, iRow2.x), vec3(iRow0.y, iRow1.y, iRow2.y), vec3(iRow0.z, iRow1.z, iRow2.z));
  vec3 scale2 = vec3(dot(m[0], m[0]), dot(m[1], m[1]), dot(m[2], m[2]));
  vNormal = m * (n / max(scale2, vec3(1e-8)));
  vWorldPosition = world;
  vColor = aColor;
  vLocal = p;
  vUv = aUv;
  vLightPosition = uLightViewProjection * vec4(world, 1.0);
  gl_Position = uViewProjection * vec4(world, 1.0);
}
)GLSL";

inline constexpr const char* kSceneFragmentShader = R"GLSL(
in vec3 vWorldPosition;
in vec3 vNormal;
in vec4 vColor;
in vec4 vLightPosition;
in vec3 vLocal;
in vec2 vUv;
#ifdef CROWD
in vec3 vShade;
in vec3 vRim;
in vec3 vSpecular;
#else
in vec4 vInstanceColor;
in vec3 vReveal;
#endif

uniform vec4 uTint;            // the material's colour
uniform vec3 uCameraPosition;
uniform vec3 uLightDirection;  // the way the light travels
uniform vec3 uLightColor;
uniform vec3 uAmbientSky;
uniform vec3 uAmbientGround;
uniform vec3 uFogColor;
uniform vec2 uFogRange;
uniform float uRimStrength;
uniform float uShadowStrength;
uniform float uShadowsOn;
uniform vec2 uShadowTexel;
uniform highp sampler2DShadow uShadowMap;
uniform sampler2D uMainTexture;
uniform float uHasTexture;
#ifdef GROUND
uniform vec4 uGround;  // stripe width (m), stripe contrast, tuft contrast, slab size (m; 0: none)
#endif

out vec4 fragColor;

#ifdef GROUND
// A hash without sin (stable across GPUs): [0, 1) from a 2D cell.
float Hash(vec2 p) {
  vec3 p3 = fract(vec3(p.xyx) * 0.1031);
  p3 += dot(p3, p3.yzx + 33.33);
  return fract((p3.x + p3.y) * p3.z);
}

// Smooth value noise, for broad patches.
float Noise(vec2 p) {
  vec2 i = floor(p);
  vec2 f = fract(p);
  f = f * f * (3.0 - 2.0 * f);
  return mix(mix(Hash(i), Hash(i + vec2(1.0, 0.0)), f.x), mix(Hash(i + vec2(0.0, 1.0)), Hash(i + vec2(1.0, 1.0)), f.x),
             f.y);
}

// How much of a pattern of this period survives where one pixel covers `footprint` metres: small
// details fade out in the distance instead of shimmering.
float Detail(float period, float footprint) { return 1.0 - smoothstep(0.2, 0.5, footprint / period); }

// Brightness of the ground at world point p (x, z). The pattern is fixed in the world, so walking
// over it shows that one moves, whichever way.
float GroundShade(vec2 p) {
  vec2 d = fwidth(p);
  float footprint = max(d.x, d.y);
  float shade = 1.0;
  // Mown bands across z, alternately lighter and darker, with soft edges.
  if (uGround.x > 0.0) {
    float s = p.y / uGround.x;
    float tri = abs(fract(s * 0.5) * 2.0 - 1.0);
    float e = max(0.06, fwidth(s));
    shade += (smoothstep(0.5 - e, 0.5 + e, tri) * 2.0 - 1.0) * uGround.y * Detail(uGround.x, footprint);
  }
  if (uGround.z > 0.0) {
    // Broad patches, a few metres across.
    shade += (Noise(p * 0.16) - 0.5) * uGround.z * 1.2;
    // A tuft (or pebble) in each 0.5 m cell, at a random spot, darker or lighter.
    vec2 q = p * 2.0;
    vec2 cell = floor(q);
    vec2 centre = vec2(Hash(cell + 17.0), Hash(cell + 43.0)) * 0.6 + 0.2;
    float blob = 1.0 - smoothstep(0.1, 0.32, length(fract(q) - centre));
    shade += (Hash(cell) - 0.5) * 2.0 * uGround.z * blob * Detail(0.5, footprint);
  }
  // Slabs in a running bond: each its own shade, with darker grout between.
  if (uGround.w > 0.0) {
    vec2 t = p / vec2(uGround.w * 1.5, uGround.w);
    t.x += 0.5 * mod(floor(t.y), 2.0);
    vec2 f = fract(t);
    vec2 edge = min(f, 1.0 - f) * vec2(uGround.w * 1.5, uGround.w);  // metres to the slab's edge
    float grout = 1.0 - smoothstep(0.03, 0.06 + footprint, min(edge.x, edge.y));
    float detail = Detail(uGround.w, footprint);
    shade *= 1.0 + (Hash(floor(t)) - 0.5) * 0.14 * detail;
    shade *= 1.0 - grout * 0.25 * detail;
  }
  return shade;
}
#endif

float Shadow() {
  vec3 c = vLightPosition.xyz / vLightPosition.w * 0.5 + 0.5;
  if (uShadowsOn < 0.5 || c.x <= 0.0 || c.x >= 1.0 || c.y <= 0.0 || c.y >= 1.0 || c.z >= 1.0) return 1.0;
  float bias = 0.0015;
  float sum = 0.0;
  for (int i = 0; i < 4; ++i) {
    vec2 o = vec2(float(i & 1) - 0.5, float(i >> 1) - 0.5) * 1.5 * uShadowTexel;
    sum += texture(uShadowMap, vec3(c.xy + o, c.z - bias));
  }
  return mix(1.0 - uShadowStrength, 1.0, sum * 0.25);
}

vec3 Fog(vec3 color) {
  float d = distance(uCameraPosition, vWorldPosition);
  float f = clamp((d - uFogRange.x) / max(uFogRange.y - uFogRange.x, 0.001), 0.0, 1.0);
  return mix(color, uFogColor, f * f);
}

void main() {
#ifndef CROWD
  // The reveal: nothing above the cut, and a bright band just under it while it rises.
  float height = vWorldPosition.y - vReveal.x;
  if (height > vReveal.y) discard;
#endif
#if !defined(CROWD) && !defined(DEPTH_ONLY)
  // The screen-door fade: a 4 x 4 ordered-dither pattern on the screen's pixels leaves out the
  // fraction _DitherFade of them, so what stands behind shows through without any sorting.
  if (vReveal.z > 0.0) {
    // The 4 x 4 Bayer rank of the pixel, from the 2 x 2 one (0 2 / 3 1) of its low and high bits.
    ivec2 c = ivec2(gl_FragCoord.xy) & 3;
    ivec2 lo = c & 1, hi = c >> 1;
    int rank = 4 * (((lo.x ^ lo.y) << 1) + lo.y) + (((hi.x ^ hi.y) << 1) + hi.y);
    if ((float(rank) + 0.5) / 16.0 < vReveal.z) discard;
  }
#endif
#ifdef DEPTH_ONLY
  fragColor = vec4(1.0);
#elif defined(BLOB)
  float r = length(vLocal.xz) * 2.0;
  float a = (1.0 - smoothstep(0.35, 1.0, r)) * uTint.a * vInstanceColor.a;
  fragColor = vec4(uTint.rgb * vInstanceColor.rgb, a);
#else
  vec3 albedo;
#ifdef CROWD
  // Cloth (vertex alpha) takes the material's colour; skin, hats and shoes keep their own. The shade
  // colour's default, 0.75 grey, is the neutral value.
  albedo = mix(vColor.rgb, vColor.rgb * uTint.rgb, vColor.a) * vShade * 1.3333;
#else
  albedo = vColor.rgb * uTint.rgb * vInstanceColor.rgb;
  if (uHasTexture > 0.5) {
    vec4 texel = texture(uMainTexture, vUv);
    if (texel.a < 0.5) discard;  // cut-out pictures such as signs
    albedo *= texel.rgb;
  }
#ifdef GROUND
  albedo *= GroundShade(vWorldPosition.xz);
#endif
#endif
#ifdef UNLIT
  vec3 color = albedo;
#else
  vec3 n = normalize(vNormal);
#ifndef CROWD
  // Looking into a revealed model through its cut: the inner faces are drawn as the cut's flat
  // cross-section, in fresh-timber colour, so the half-built stage reads as solid.
  if (!gl_FrontFacing) {
    n = vec3(0.0, 1.0, 0.0);
    albedo = vec3(0.86, 0.72, 0.52);
  }
#endif
  vec3 l = -uLightDirection;
  vec3 v = normalize(uCameraPosition - vWorldPosition);
  float diffuse = max(dot(n, l), 0.0);
  // Soften the terminator for a toy-like, painted look.
  diffuse = smoothstep(0.0, 0.9, diffuse);
  float shadow = Shadow();
  vec3 ambient = mix(uAmbientGround, uAmbientSky, n.y * 0.5 + 0.5);
  vec3 color = albedo * (ambient + uLightColor * diffuse * shadow);
  float rim = pow(1.0 - max(dot(n, v), 0.0), 3.0);
  float specular = pow(max(dot(n, normalize(l + v)), 0.0), 24.0) * 0.12 * shadow;
#ifdef CROWD
  color += vRim * rim * 1.5 + vSpecular * specular;
#endif
  color += vec3(uRimStrength) * rim * (0.5 + 0.5 * shadow) + vec3(specular) * 0.5;
#endif
#ifndef CROWD
  float edge = smoothstep(vReveal.y - 0.07, vReveal.y, height);
  color = mix(color, vec3(1.0, 0.93, 0.6) * 1.3, edge * 0.8);
#endif
  fragColor = vec4(Fog(color), uTint.a);
#endif
}
)GLSL";

/// A full-screen sky gradient, drawn first.
inline constexpr const char* kSkyVertexShader = R"GLSL(
out float vHeight;
void main() {
  vec2 p = vec2(float((gl_VertexID & 1) * 4 - 1), float((gl_VertexID & 2) * 2 - 1));
  vHeight = p.y * 0.5 + 0.5;
  gl_Position = vec4(p, 1.0, 1.0);
}
)GLSL";

// Over the visible screen vHeight runs from 0 at the bottom to 1 at the top; the oversized
// triangle reaches 2 only off-screen. Smoothstep flattens both ends, so a quarter of the way up
// just 16% of the top colour is mixed in and the horizon colour lingers.
inline constexpr const char* kSkyFragmentShader = R"GLSL(
in float vHeight;
uniform vec3 uSkyTop;
uniform vec3 uSkyHorizon;
out vec4 fragColor;
void main() { fragColor = vec4(mix(uSkyHorizon, uSkyTop, smoothstep(0.0, 1.0, vHeight)), 1.0); }
)GLSL";

/// Particles: camera-facing quads, one instance per particle (position and size, colour).
inline constexpr const char* kParticleVertexShader = R"GLSL(
layout(location = 0) in vec4 iPositionSize;
layout(location = 1) in vec4 iColor;
uniform mat4 uViewProjection;
uniform vec3 uCameraRight;
uniform vec3 uCameraUp;
out vec2 vCorner;
out vec4 vColor;
void main() {
  vec2 corner = vec2(float(gl_VertexID & 1), float((gl_VertexID >> 1) & 1)) * 2.0 - 1.0;
  vCorner = corner;
  vColor = iColor;
  vec3 world = iPositionSize.xyz + (uCameraRight * corner.x + uCameraUp * corner.y) * iPositionSize.w * 0.5;
  gl_Position = uViewProjection * vec4(world, 1.0);
}
)GLSL";

inline constexpr const char* kParticleFragmentShader = R"GLSL(
in vec2 vCorner;
in vec4 vColor;
out vec4 fragColor;
void main() {
  float r = length(vCorner);
  float a = 1.0 - smoothstep(0.45, 1.0, r);
  if (a <= 0.0) discard;
  fragColor = vec4(vColor.rgb * (1.0 + (1.0 - r) * 0.6), vColor.a * a);
}
)GLSL";

}  // namespace engine::gl
