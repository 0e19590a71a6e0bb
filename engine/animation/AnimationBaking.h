#pragma once
/// What the three animation texture bakers share: the layout of the baked textures and the steps
/// around the kernel. Each clip becomes three textures of W × F texels (W: the vertex count rounded
/// up to a power of two; F: the clip sampled every 0.05 s, rounded up to a power of two), one texel
/// per vertex and sampled time; the kernel "CSMain" of the shader "AnimationInfoTexGen" writes them
/// from a buffer of per-vertex records gathered on the CPU, frame-major.

#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/MeshData.h"
#include "engine/render/RenderTexture.h"

namespace engine {

class ComputeShader;
class GraphicsContext;

namespace baking {

/// Seconds between two baked frames.
inline constexpr float kSampleInterval = 0.05f;

/// The smallest power of two not below `n` (0 for 0).
int NextPowerOfTwo(int n);
/// F for a clip of this length: ⌊length / 0.05⌋ in 32-bit floats, rounded up to a power of two.
int FrameCount(float length);

/// The three textures of one clip, created on the graphics' device and cleared to transparent black,
/// four half floats a texel.
struct ClipTextures {
  std::shared_ptr<RenderTexture> position, normal, tangent;
};
/// Names them "{object}.{clip}.posTex", "{object}.{clip}.normTex" and "{object}.{clip}.{tangentSuffix}".
ClipTextures CreateClipTextures(GraphicsContext& graphics, const std::string& objectName, const std::string& clipName, int width, int frames,
                                const char* tangentSuffix);

/// One vertex at one sampled time, the layout of the kernel's buffer "Info": nine floats back to back.
struct VertInfo {
  Vec3 position;
  Vec3 normal;
  Vec3 tangent;
};
static_assert(sizeof(VertInfo) == 36, "VertInfo is nine floats, back to back");

/// Appends one record per vertex of the baked pose: position, normal, tangent without its w.
void AppendPose(const MeshData& baked, std::vector<VertInfo>& records);

/// Uploads the records (frame-major, `vertexCount` a frame) to a compute buffer, binds it and the
/// textures to "CSMain", dispatches ⌊V / gx⌋ + 1 by ⌊F / gy⌋ + 1 by 1 groups, and releases the
/// buffer, all on the graphics' device. Returns false, logged, when the shader has no "CSMain".
bool RunKernel(GraphicsContext& graphics, ComputeShader& shader, int vertexCount, int frames, std::span<const VertInfo> records,
               const ClipTextures& textures);

/// Leaves the textures in the graphics' RenderTextureStore, where tools find them by name.
void Keep(GraphicsContext& graphics, const ClipTextures& textures);

/// The kernel the bakers use, "AnimationInfoTexGen" with "CSMain" (8 × 8 threads a group): the one
/// registered in the graphics, made and registered there on first use.
std::shared_ptr<ComputeShader> InfoTexGen(GraphicsContext& graphics);

}  // namespace baking
}  // namespace engine
