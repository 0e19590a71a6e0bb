#include "engine/animation/AnimationBaking.h"

#include <fmt/format.h>

#include <cstring>

#include "engine/core/Log.h"
#include "engine/render/ComputeBuffer.h"
#include "engine/render/ComputeShader.h"
#include "engine/render/GraphicsContext.h"
#include "engine/render/HalfFloat.h"
#include "engine/render/TexelCodec.h"

namespace engine::baking {

namespace {

// One thread per (vertex, frame): record y × VertCount + x of Info to texel (x, y) of each texture.
// Records are nine floats with no padding, so the buffer is read as a float array (a struct of
// vec3s would be padded to 16 bytes a member under std430). The half-float textures are bound as
// 16-bit unsigned images and the kernel converts the floats itself, rounding as the CPU does.
// Alpha 1 marks a written texel.
constexpr const char* kInfoTexGenMain = R"GLSL(
uniform int VertCount;
layout(std430) readonly buffer Info { float info[]; };
layout(rgba16ui) writeonly uniform uimage2D OutPosition;
layout(rgba16ui) writeonly uniform uimage2D OutNormal;
layout(rgba16ui) writeonly uniform uimage2D OutTangent;

uvec4 Texel(int at) {
  return uvec4(FloatToHalf(info[at]), FloatToHalf(info[at + 1]), FloatToHalf(info[at + 2]), FloatToHalf(1.0));
}

void main() {
  ivec2 id = ivec2(gl_GlobalInvocationID.xy);
  if (id.x >= VertCount || id.y >= imageSize(OutPosition).y) return;
  int at = (id.y * VertCount + id.x) * 9;
  imageStore(OutPosition, id, Texel(at));
  imageStore(OutNormal, id, Texel(at + 3));
  imageStore(OutTangent, id, Texel(at + 6));
}
)GLSL";

void Store(RenderTexture* texture, int x, int y, const Vec4& value) {
  if (!texture || x >= texture->Width() || y >= texture->Height()) return;
  const size_t size = BytesPerTexel(texture->Format());
  std::vector<uint8_t>& texels = texture->CpuTexels();
  const size_t at = (static_cast<size_t>(y) * static_cast<size_t>(texture->Width()) + static_cast<size_t>(x)) * size;
  if (at + size <= texels.size()) EncodeTexel(texels.data() + at, texture->Format(), value);
}

void InfoTexGenCpu(const KernelContext& c, glm::uvec3 id) {
  const int vertCount = c.GetInt("VertCount");
  RenderTexture* position = c.Texture("OutPosition");
  const ComputeBuffer* info = c.Buffer("Info");
  if (!position || !info) return;
  const int x = static_cast<int>(id.x), y = static_cast<int>(id.y);
  if (x >= vertCount || y >= position->Height()) return;
  const size_t record = static_cast<size_t>(y) * static_cast<size_t>(vertCount) + static_cast<size_t>(x);
  if ((record + 1) * 9 * sizeof(float) > info->Bytes().size()) return;
  float f[9];
  std::memcpy(f, info->Bytes().data() + record * 9 * sizeof(float), sizeof f);
  Store(position, x, y, Vec4(f[0], f[1], f[2], 1.0f));
  Store(c.Texture("OutNormal"), x, y, Vec4(f[3], f[4], f[5], 1.0f));
  Store(c.Texture("OutTangent"), x, y, Vec4(f[6], f[7], f[8], 1.0f));
}

std::shared_ptr<RenderTexture> MakeTexture(GraphicsContext& graphics, std::string name, int width, int frames) {
  auto t = std::make_shared<RenderTexture>(width, frames, 0, RenderTextureFormat::ARGBHalf);
  t->name = std::move(name);
  t->enableRandomWrite = true;
  t->Create(graphics.Device());
  graphics.SetActiveTarget(t.get());
  graphics.ClearActive(Vec4(0.0f));
  return t;
}

}  // namespace

int NextPowerOfTwo(int n) {
  if (n <= 0) return 0;
  int p = 1;
  while (p < n) p <<= 1;
  return p;
}

int FrameCount(float length) { return NextPowerOfTwo(static_cast<int>(length / kSampleInterval)); }

ClipTextures CreateClipTextures(GraphicsContext& graphics, const std::string& objectName, const std::string& clipName, int width, int frames,
                                const char* tangentSuffix) {
  ClipTextures t;
  t.position = MakeTexture(graphics, fmt::format("{0}.{1}.posTex", objectName, clipName), width, frames);
  t.normal = MakeTexture(graphics, fmt::format("{0}.{1}.normTex", objectName, clipName), width, frames);
  t.tangent = MakeTexture(graphics, fmt::format("{0}.{1}.{2}", objectName, clipName, tangentSuffix), width, frames);
  graphics.SetActiveTarget(nullptr);
  return t;
}

void AppendPose(const MeshData& baked, std::vector<VertInfo>& records) {
  for (size_t v = 0; v < baked.vertices.size(); ++v) {
    const Vec4& t = v < baked.tangents.size() ? baked.tangents[v] : Vec4(0.0f);
    records.push_back(VertInfo{baked.vertices[v].position, baked.vertices[v].normal, Vec3(t)});
  }
}

bool RunKernel(GraphicsContext& graphics, ComputeShader& shader, int vertexCount, int frames, std::span<const VertInfo> records,
               const ClipTextures& textures) {
  const int kernel = shader.FindKernel("CSMain");
  if (kernel < 0) {
    Log::Error("The animation baking shader '" + shader.Name() + "' has no kernel \"CSMain\"");
    return false;
  }
  ComputeBuffer buffer(records.size(), sizeof(VertInfo));
  buffer.SetBytes(graphics.Device(), reinterpret_cast<const uint8_t*>(records.data()), records.size_bytes());
  uint32_t gx = 1, gy = 1, gz = 1;
  shader.GetKernelThreadGroupSizes(kernel, gx, gy, gz);
  shader.SetInt("VertCount", vertexCount);
  shader.SetBuffer(kernel, "Info", buffer);
  shader.SetTexture(kernel, "OutPosition", *textures.position);
  shader.SetTexture(kernel, "OutNormal", *textures.normal);
  shader.SetTexture(kernel, "OutTangent", *textures.tangent);
  // One group more than needed even when the division is exact; the kernel skips the extra threads.
  shader.Dispatch(graphics.Device(), kernel, vertexCount / static_cast<int>(gx) + 1, frames / static_cast<int>(gy) + 1, 1);
  // The shader is shared: it must not keep pointers to this buffer or to textures it does not own.
  shader.ClearBindings(kernel);
  buffer.Release();
  return true;
}

void Keep(GraphicsContext& graphics, const ClipTextures& textures) {
  graphics.RenderTextures().Add(textures.position);
  graphics.RenderTextures().Add(textures.normal);
  graphics.RenderTextures().Add(textures.tangent);
}

std::shared_ptr<ComputeShader> InfoTexGen(GraphicsContext& graphics) {
  constexpr const char* kName = "AnimationInfoTexGen";
  if (auto found = graphics.FindComputeShader(kName)) return found;
  auto s = std::make_shared<ComputeShader>(kName);
  s->AddKernel(KernelSource{"CSMain", 8, 8, 1, std::string(kGlslFloatToHalf) + kInfoTexGenMain, InfoTexGenCpu});
  graphics.RegisterComputeShader(s);
  return s;
}

}  // namespace engine::baking
