/*
 * Draws a scene through its main camera into the window or an off-screen framebuffer, then lays
 * the UI over it. Initialise builds the shaders and shared GL objects, and Render and Capture do
 * nothing until it has succeeded. In a frame, Render works out the light, has the queue sort the
 * scene into batches, uploads their instances into one shared buffer, then draws the shadow map,
 * sky, batches, particles and UI in that order. DrawBatch relies on that upload and on the program
 * its caller made current. Meshes and textures reach the GPU when first drawn and stay cached by
 * address.
 */
#include "engine/render/gl/GlRenderBackend.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <chrono>
#include <cstddef>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/loop/Engine.h"
#include "engine/render/Camera.h"
#include "engine/render/ImageFile.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshLibrary.h"
#include "engine/render/ShaderProperty.h"
#include "engine/render/Texture.h"
#include "engine/render/gl/GlCrowdAnimation.h"
#include "engine/render/gl/GlFramebuffer.h"
#include "engine/render/gl/GlMesh.h"
#include "engine/render/gl/GlParticleRenderer.h"
#include "engine/render/gl/GlShader.h"
#include "engine/render/gl/GlUiRenderer.h"
#include "engine/render/gl/SceneShaders.h"

namespace engine::gl {

namespace {

using Clock = std::chrono::steady_clock;
double MillisecondsSince(Clock::time_point t0) {
  return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

const char* DefinesFor(ShaderKind kind) {
  // There is no default case, so a compiler that checks enum switches can point out a kind added
  // later. Lit is the plain variant and compiles with no define of its own.
  switch (kind) {
    case ShaderKind::Crowd: return "#define CROWD\n";
    case ShaderKind::Unlit: return "#define UNLIT\n";
    case ShaderKind::BlobShadow: return "#define BLOB\n";
    case ShaderKind::Ground: return "#define GROUND\n";
    case ShaderKind::Lit: break;
  }
  return "";
}

const char* KindName(ShaderKind kind) {
  switch (kind) {
    case ShaderKind::Crowd: return "Crowd";
    case ShaderKind::Unlit: return "Unlit";
    case ShaderKind::BlobShadow: return "BlobShadow";
    case ShaderKind::Ground: return "Ground";
    case ShaderKind::Lit: break;
  }
  return "Lit";
}

Vec3 ToVec3(const Color& c, float scale = 1.0f) { return Vec3(c.r, c.g, c.b) * scale; }

// The ground pattern's uniform from the material's floats (see Material.h); none set: plain.
Vec4 GroundPattern(const Material* material) {
  // The ids are looked up on the first call and kept. Their order is the order of the vector's
  // components, so _StripeWidth lands in x and _TileSize in w; the shader's uGround depends on it.
  static const int ids[4] = {ShaderProperty::PropertyToID("_StripeWidth"), ShaderProperty::PropertyToID("_StripeContrast"),
                             ShaderProperty::PropertyToID("_TuftContrast"), ShaderProperty::PropertyToID("_TileSize")};
  Vec4 pattern(0.0f);
  if (!material) return pattern;
  for (int i = 0; i < 4; ++i) pattern[i] = material->GetFloat(ids[i]).value_or(0.0f);
  return pattern;
}

}  // namespace

// What a frame needs to know of its light, filled by ComputeLight. Without a camera it keeps these
// defaults, which leave shadows off and still supply a fog colour to clear with.
struct GlRenderBackend::LightSetup {
  LightSettings settings;  // the scene's light, or the defaults
  // Points the way the light travels, from the light towards the scene.
  Vec3 direction{0.0f, -1.0f, 0.0f};
  Mat4 viewProjection{1.0f};
  bool shadows = false;
};

// The queue turns mesh names into meshes through the MeshLibrary; names it can't resolve come back
// from UnknownMeshes and are logged by Render.
GlRenderBackend::GlRenderBackend(Engine& engine, GlRenderOptions options)
    : _engine(engine), _options(options), _queue([](std::string_view name) { return MeshLibrary::Find(name); }) {
  _queue.SetJobs(&engine.Jobs());
}

GlRenderBackend::~GlRenderBackend() {
  if (!_initialised) return;
  _ui.reset();
  _particles.reset();
  _crowdAnimation.reset();
  _meshes.clear();
  // A texture that failed to load is cached under the white texture's id, so that id can be
  // deleted here and again below. GL ignores names that no longer exist.
  for (auto& [texture, id] : _textures) glDeleteTextures(1, &id);
  if (_whiteTexture) glDeleteTextures(1, &_whiteTexture);
  if (_instanceBuffer) glDeleteBuffers(1, &_instanceBuffer);
  if (_emptyVao) glDeleteVertexArrays(1, &_emptyVao);
}

// Counts every report but logs one only when it differs from the report before it, so an error
// repeated each frame fills one log line. Errors that alternate are logged each time.
void GlRenderBackend::ReportError(const std::string& message) {
  ++_errorCount;
  if (_lastError != message) Log::Error(message);
  _lastError = message;
}

// Returns an empty string on success, else the reason. _initialised is set near the end, so an
// early return leaves the backend inert.
std::string GlRenderBackend::Initialise() {
  InstallDebugOutput(*this);
  // Builds a colour and a depth-only program for each kind. The depth-only Crowd program, for
  // example, gets both CROWD and DEPTH_ONLY and is labelled "Crowd (shadow)". ShaderFor
  // dereferences these slots unchecked, so a new kind has to be added to this list too.
  for (ShaderKind kind :
       {ShaderKind::Lit, ShaderKind::Unlit, ShaderKind::Crowd, ShaderKind::BlobShadow, ShaderKind::Ground}) {
    for (int depth = 0; depth < 2; ++depth) {
      auto shader = std::make_unique<GlShader>();
      std::string defines = std::string(DefinesFor(kind)) + (depth ? "#define DEPTH_ONLY\n" : "");
      std::string error = shader->Build(std::string(KindName(kind)) + (depth ? " (shadow)" : ""), kSceneVertexShader,
                                        kSceneFragmentShader, defines);
      if (!error.empty()) return error;
      _shaders[static_cast<int>(kind)][depth] = std::move(shader);
    }
  }
  _skyShader = std::make_unique<GlShader>();
  if (std::string e = _skyShader->Build("Sky", kSkyVertexShader, kSkyFragmentShader); !e.empty()) return e;

  _shadowMap =
      std::make_unique<GlFramebuffer>(GlFramebuffer::Kind::ShadowDepth, _options.shadowMapSize, _options.shadowMapSize);
  if (!_shadowMap->Complete()) return "the shadow map's framebuffer is incomplete";
  glGenBuffers(1, &_instanceBuffer);
  // A core profile refuses to draw without a bound vertex array, even when no attributes are read;
  // DrawSky binds this one.
  glGenVertexArrays(1, &_emptyVao);
  // Stands in wherever a material has no texture or its file can't be loaded. At 1x1 the single
  // level is the whole mip chain, so GL's default mipmapped filter still finds the texture
  // complete.
  glGenTextures(1, &_whiteTexture);
  glBindTexture(GL_TEXTURE_2D, _whiteTexture);
  const uint8_t white[4] = {255, 255, 255, 255};
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);

  _crowdAnimation = std::make_unique<GlCrowdAnimation>(_engine.Graphics().BakedAnimations());
  _particles = std::make_unique<GlParticleRenderer>();
  if (std::string e = _particles->Initialise(); !e.empty()) return e;
  _ui = std::make_unique<GlUiRenderer>(_engine);
  // The UI shares this texture cache, so an image used by both the scene and the UI is loaded
  // once.
  _ui->SetTextureLookup([this](const Texture& texture) { return TextureFor(texture); });
  if (std::string e = _ui->Initialise(); !e.empty()) return e;
  _initialised = true;
  // A GL error left over here is reported but does not make initialisation fail.
  if (GLenum e = DrainErrors(); e != GL_NO_ERROR) ReportError("GL error " + std::to_string(e) + " while initialising");
  return {};
}

// A width or height of zero or less returns drawing to the window. Asking for the current size
// again keeps the existing framebuffer and its contents.
void GlRenderBackend::SetOffscreenTarget(int width, int height) {
  if (width <= 0 || height <= 0) {
    _offscreen.reset();
    return;
  }
  if (_offscreen && _offscreen->Width() == width && _offscreen->Height() == height) return;
  _offscreen = std::make_unique<GlFramebuffer>(GlFramebuffer::Kind::ColorDepth, width, height);
  if (!_offscreen->Complete()) ReportError("the off-screen framebuffer is incomplete");
}

void GlRenderBackend::TargetSize(int& width, int& height) const {
  if (_offscreen) {
    width = _offscreen->Width();
    height = _offscreen->Height();
  } else {
    width = _engine.GetScreen().Width();
    height = _engine.GetScreen().Height();
  }
}

// A first request creates the slot and uploads; later ones compare versions and upload again only
// after a change. Code that edits a MeshData in place must therefore change its version, or the
// old shape stays on screen.
GlMesh* GlRenderBackend::MeshFor(const MeshData& mesh) {
  auto& slot = _meshes[&mesh];
  if (!slot) {
    slot = std::make_unique<GlMesh>(mesh);
  } else if (slot->Version() != mesh.version) {
    slot->Update(mesh);
  }
  return slot.get();
}

GLuint GlRenderBackend::TextureFor(const Texture& texture) {
  auto it = _textures.find(&texture);
  if (it != _textures.end()) return it->second;
  // Kept as the result if loading fails. The failure is cached like a success, so the file isn't
  // tried again on every draw.
  GLuint id = _whiteTexture;
  std::string error;
  ImageRGBA image = LoadImageFile(_engine.Assets().Root() / texture.file, error);
  if (image.pixels.empty()) {
    // Drawn white; said once, as the texture is cached.
    Log::Error("texture " + texture.Path() + ": " + error);
  } else {
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    // Image rows run top down; GL's first row is the bottom one, so flip v in the upload order.
    std::vector<uint8_t> flipped(image.pixels.size());
    // Rows are tightly packed at four bytes a pixel, which satisfies GL's default unpack alignment
    // of 4 at any width.
    const size_t row = static_cast<size_t>(image.width) * 4;
    // With a 2x3 image a row is 8 bytes: y = 0 copies from byte 16, the last image row, and y = 2
    // copies from byte 0.
    for (int y = 0; y < image.height; ++y) {
      std::copy_n(image.pixels.data() + (image.height - 1 - y) * row, row, flipped.data() + y * row);
    }
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, image.width, image.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, flipped.data());
    glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  }
  _textures.emplace(&texture, id);
  return id;
}

GlShader& GlRenderBackend::ShaderFor(ShaderKind kind, bool depthOnly) {
  return *_shaders[static_cast<int>(kind)][depthOnly ? 1 : 0];
}

// Runs once a frame, after the queue is built and before any batch is drawn. Both passes then read
// the same buffer, and BindInstances uses the crowd offset set here.
void GlRenderBackend::UploadInstances() {
  const auto& standard = _queue.StandardInstances();
  const auto& crowd = _queue.CrowdInstances();
  const size_t standardBytes = standard.size() * sizeof(StandardInstance);
  const size_t crowdBytes = crowd.size() * sizeof(CrowdInstance);
  // The crowd's instances start on a 256-byte boundary after the standard ones.
  _crowdOffsetBytes = (standardBytes + 255) / 256 * 256;
  // The total includes the padding: 300 standard bytes put the crowd at (300 + 255) / 256 * 256 =
  // 512, while exactly 256 leave it at 256.
  const GLsizeiptr total = static_cast<GLsizeiptr>(_crowdOffsetBytes + crowdBytes);
  glBindBuffer(GL_ARRAY_BUFFER, _instanceBuffer);
  // Grows to half as much again as needed, with a floor of 64 KiB, and doesn't shrink. A total of
  // 100000 bytes gives 150000; one of 10000 gives 65536.
  if (total > _instanceCapacity) _instanceCapacity = std::max<GLsizeiptr>(total + total / 2, 64 * 1024);
  // New storage every frame (grown when needed): the driver need not wait for draws still reading
  // last frame's.
  glBufferData(GL_ARRAY_BUFFER, _instanceCapacity, nullptr, GL_STREAM_DRAW);
  if (standardBytes) glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(standardBytes), standard.data());
  if (crowdBytes) {
    glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(_crowdOffsetBytes), static_cast<GLsizeiptr>(crowdBytes),
                    crowd.data());
  }
}

// Points attributes 4 and up of the bound vertex array at a run of instances, so the mesh must be
// bound first. The starting instance goes into the byte offset, which lets the draw calls count
// from zero.
void GlRenderBackend::BindInstances(ShaderKind kind, size_t firstInstance) {
  // glVertexAttribPointer records whichever array buffer is bound at the time, and a mesh upload
  // may have bound another.
  glBindBuffer(GL_ARRAY_BUFFER, _instanceBuffer);
  const bool crowd = kind == ShaderKind::Crowd;
  const GLsizei stride = crowd ? sizeof(CrowdInstance) : sizeof(StandardInstance);
  const int vectors = crowd ? 11 : 5;
  // firstInstance counts within the kind's own list, so crowd batches add the offset of the
  // crowd's part of the buffer.
  const size_t base = (crowd ? _crowdOffsetBytes : 0) + firstInstance * static_cast<size_t>(stride);
  for (int i = 0; i < 11; ++i) {
    const GLuint location = 4 + static_cast<GLuint>(i);
    if (i < vectors) {
      glEnableVertexAttribArray(location);
      glVertexAttribPointer(location, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(base + i * sizeof(Vec4)));
      // A divisor of 1 advances the attribute once per instance instead of once per vertex.
      glVertexAttribDivisor(location, 1);
    } else {
      // The vertex array belongs to the mesh and keeps its state. If the mesh was last drawn as a
      // crowd, locations 9 to 14 would still be enabled and read with the crowd's layout.
      glDisableVertexAttribArray(location);
    }
  }
}

// Leaves the shader in use, which DrawBatch depends on. The shadow pass passes the light's matrix
// as viewProjection, so the same vertex code serves both passes.
void GlRenderBackend::SetSceneUniforms(GlShader& s, const LightSetup& light, const Mat4& viewProjection,
                                       const Vec3& cameraPos) {
  s.Use();
  s.Set("uViewProjection", viewProjection);
  s.Set("uLightViewProjection", light.viewProjection);
  s.Set("uTime", static_cast<float>(_engine.GetTime().GameTime()));
  s.Set("uCameraPosition", cameraPos);
  s.Set("uLightDirection", light.direction);
  s.Set("uLightColor", ToVec3(light.settings.color, light.settings.intensity));
  s.Set("uAmbientSky", ToVec3(light.settings.ambientSky));
  s.Set("uAmbientGround", ToVec3(light.settings.ambientGround));
  s.Set("uFogColor", ToVec3(light.settings.fogColor));
  s.Set("uFogRange", Vec2(light.settings.fogStart, light.settings.fogEnd));
  s.Set("uRimStrength", light.settings.rimStrength);
  s.Set("uShadowStrength", light.settings.shadowStrength);
  s.Set("uShadowsOn", light.shadows ? 1.0f : 0.0f);
  // The size of one shadow-map texel in texture coordinates, the same on both axes: 1/1024 for a
  // map 1024 wide.
  s.Set("uShadowTexel", Vec2(1.0f / static_cast<float>(_options.shadowMapSize)));
  // Texture units are fixed across the backend: 0 for the material's texture, 1 for the shadow
  // map, and 2 and 3 for the crowd's animation.
  s.Set("uShadowMap", 1);
  s.Set("uMainTexture", 0);
}

// Called once per GL draw, so with instancing off it counts every instance. Shadow draws count in
// the total as well as in their own figure.
void GlRenderBackend::CountDraw(const RenderBatch& batch, bool depthOnly) {
  ++_stats.drawCalls;
  if (depthOnly) {
    ++_stats.shadowDrawCalls;
  } else if (batch.shader == ShaderKind::Crowd) {
    ++_stats.crowdDrawCalls;
  }
}

// The view pass draws the first viewCount instances of the batch's range, so the queue must place
// those in view ahead of the rest. With 10 instances and 6 in view, the shadow pass draws 10 and
// the view pass 6.
void GlRenderBackend::DrawBatch(const RenderBatch& batch, GlShader& shader, bool depthOnly) {
  // The shadow pass draws the casters out of view too.
  const size_t count = depthOnly ? batch.instanceCount : batch.viewCount;
  if (count == 0) return;
  GlMesh* mesh = MeshFor(*batch.mesh);
  const Material* material = batch.material;
  const Color tint = material ? material->color : Color::White();
  shader.Set("uTint", tint);
  const Texture* texture = material ? material->MainTexture() : nullptr;
  if (!depthOnly) {
    // Unit 0 is selected before TextureFor runs, because a first load binds the new texture to the
    // active unit and would otherwise displace the shadow map on unit 1.
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture ? TextureFor(*texture) : _whiteTexture);
    shader.Set("uHasTexture", texture ? 1.0f : 0.0f);
  }
  if (batch.shader == ShaderKind::Crowd) _crowdAnimation->Bind(shader, *batch.mesh);
  if (batch.shader == ShaderKind::Ground && !depthOnly) shader.Set("uGround", GroundPattern(material));
  mesh->Bind();
  if (batch.doubleSided) glDisable(GL_CULL_FACE);
  if (_options.instancing) {
    BindInstances(batch.shader, batch.firstInstance);
    glDrawElementsInstanced(GL_TRIANGLES, mesh->IndexCount(), GL_UNSIGNED_INT, nullptr, static_cast<GLsizei>(count));
    CountDraw(batch, depthOnly);
  } else {
    // Without instancing each instance gets its own draw, with the attributes moved along by one.
    // The shader is the same, so both settings take the same path on the GPU.
    for (size_t i = 0; i < count; ++i) {
      BindInstances(batch.shader, batch.firstInstance + i);
      glDrawElementsInstanced(GL_TRIANGLES, mesh->IndexCount(), GL_UNSIGNED_INT, nullptr, 1);
      CountDraw(batch, depthOnly);
    }
  }
  if (batch.doubleSided) glEnable(GL_CULL_FACE);
  if (!depthOnly) {
    _stats.instances += static_cast<int>(count);
    _stats.vertices += static_cast<long long>(count) * static_cast<long long>(batch.mesh->vertices.size());
    ++_stats.batches;
    if (batch.shader == ShaderKind::Crowd) _stats.crowdInstances += static_cast<int>(count);
  }
}

// The first enabled light in the scene is used and others are ignored. With none, the default
// settings apply with a fixed slanting direction.
GlRenderBackend::LightSetup GlRenderBackend::ComputeLight(Scene& scene, const Camera& camera) const {
  LightSetup setup;
  Light* light = nullptr;
  for (Light* l : scene.FindAll<Light>()) {
    if (l->Enabled()) {
      light = l;
      break;
    }
  }
  if (light) {
    setup.settings = static_cast<const LightSettings&>(*light);
    setup.direction = glm::normalize(light->GetTransform().Forward());
  } else {
    setup.direction = glm::normalize(Vec3(0.45f, -1.0f, 0.35f));
  }
  // Shadows need the light's own setting, the engine's shadow switch and high quality, all three.
  setup.shadows = setup.settings.shadows && _engine.Settings().shadowsEnabled && _engine.Settings().highQuality;

  // The shadow map covers a square around where the camera looks at the ground.
  const Transform& ct = camera.GetTransform();
  Vec3 eye = ct.Position(), forward = ct.Forward();
  // Looking down, the focus is where the view ray meets y = 0: from a height of 10 with forward.y
  // = -0.5 the distance is 20. Near the horizon that point runs off far away, or lies behind the
  // eye, so a point 20 units ahead is used instead.
  Vec3 focus = eye + forward * 20.0f;
  if (forward.y < -0.05f) focus = eye + forward * (-eye.y / forward.y);
  const float extent = setup.settings.shadowDistance;
  // lookAt can't build its axes when up is parallel to the view direction, so a nearly vertical
  // light uses z as up.
  Vec3 up = std::fabs(setup.direction.y) > 0.99f ? Vec3(0, 0, 1) : Vec3(0, 1, 0);
  Mat4 view = glm::lookAtLH(focus - setup.direction * 60.0f, focus, up);
  // Snap the focus to whole shadow-map texels so shadows do not shimmer as the camera moves.
  const float texel = 2.0f * extent / static_cast<float>(_options.shadowMapSize);
  // The world origin serves as a fixed reference point. With texels of 0.125, an origin at x =
  // 10.3 in light space has a remainder of 0.05, and shifting the view by -0.05 puts it at 10.25,
  // a whole number of texels. Every fixed point then moves by whole texels too, as long as the
  // light keeps its direction.
  Vec4 origin = view * Vec4(0, 0, 0, 1);
  Vec2 snap(std::fmod(origin.x, texel), std::fmod(origin.y, texel));
  view = glm::translate(Mat4(1.0f), Vec3(-snap, 0.0f)) * view;
  // The light's eye sits 60 units before the focus, so depths 1 to 140 cover casters up to 59
  // units towards the light and receivers up to 80 beyond the focus. The NO form gives the -1 to 1
  // depth range that GL clips to by default.
  Mat4 projection = glm::orthoLH_NO(-extent, extent, -extent, extent, 1.0f, 140.0f);
  setup.viewProjection = projection * view;
  return setup;
}

// Draws one triangle with no vertex data. Depth testing and writing are off, so the sky leaves the
// cleared depth alone and whatever is drawn next covers it. Both are on again afterwards, as the
// batches expect.
void GlRenderBackend::DrawSky(const LightSetup& light) {
  glDisable(GL_DEPTH_TEST);
  glDepthMask(GL_FALSE);
  _skyShader->Use();
  _skyShader->Set("uSkyTop", ToVec3(light.settings.skyTop));
  _skyShader->Set("uSkyHorizon", ToVec3(light.settings.skyHorizon));
  glBindVertexArray(_emptyVao);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  ++_stats.drawCalls;
  glDepthMask(GL_TRUE);
  glEnable(GL_DEPTH_TEST);
}

void GlRenderBackend::Render(Scene& scene) {
  if (!_initialised) return;
  auto t0 = Clock::now();
  _stats = RenderStats{};
  int width = 0, height = 0;
  TargetSize(width, height);
  // Also keeps the aspect ratio below from dividing by zero, as with a minimised window.
  if (width <= 0 || height <= 0) return;

  // Drawn through the main camera: what lies wholly outside its view is left out of the queue.
  // Casters out of view stay where the shadow map may hold them; with no shadows, nowhere.
  Camera* camera = Camera::Main(_engine);
  Mat4 cameraViewProjection(1.0f);
  LightSetup light;
  if (camera) {
    const float aspect = static_cast<float>(width) / static_cast<float>(height);
    cameraViewProjection = camera->ProjectionMatrix(aspect) * camera->ViewMatrix();
    light = ComputeLight(scene, *camera);
  }
  // The light must be computed before this, because its matrix tells the queue which out-of-view
  // casters to keep. A null first argument turns view culling off.
  _queue.Build(scene, camera && _options.culling ? &cameraViewProjection : nullptr,
               light.shadows ? &light.viewProjection : &cameraViewProjection);
  _stats.culled = static_cast<int>(_queue.CulledCount());
  for (std::string_view name : _queue.UnknownMeshes()) {
    // Remembered for the backend's lifetime, so a missing mesh is logged once and not every frame.
    if (std::find(_reportedMeshes.begin(), _reportedMeshes.end(), name) == _reportedMeshes.end()) {
      _reportedMeshes.emplace_back(name);
      Log::Error("No mesh named '" + std::string(name) + "': the renderers that use it are not drawn");
    }
  }
  UploadInstances();

  glEnable(GL_DEPTH_TEST);
  // Equal depths must pass: the colour pass over the scene redraws surfaces at the very depth its
  // first pass wrote.
  glDepthFunc(GL_LEQUAL);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  glFrontFace(GL_CCW);
  glDisable(GL_BLEND);

  Mat4 viewProjection(1.0f);
  Vec3 cameraPos(0.0f);
  if (camera) {
    viewProjection = cameraViewProjection;
    cameraPos = camera->GetTransform().Position();

    // Shadow pass: every opaque shadow caster, depth only.
    if (light.shadows) {
      _shadowMap->Bind();
      glClear(GL_DEPTH_BUFFER_BIT);
      glEnable(GL_POLYGON_OFFSET_FILL);
      // Pushes the stored depths slightly away from the light, more on steep slopes, so that lit
      // surfaces don't shadow themselves in speckles.
      glPolygonOffset(1.5f, 3.0f);
      // Looping over kinds first sets each program up once. Batches of other kinds cast nothing
      // here, whatever their castsShadows says.
      for (ShaderKind kind : {ShaderKind::Lit, ShaderKind::Unlit}) {
        GlShader& s = ShaderFor(kind, true);
        SetSceneUniforms(s, light, light.viewProjection, cameraPos);
        s.Set("uViewProjection", light.viewProjection);
        for (const RenderBatch& b : _queue.Batches()) {
          if (b.castsShadows && b.shader == kind) DrawBatch(b, s, true);
        }
      }
      glDisable(GL_POLYGON_OFFSET_FILL);
    }
  }

  if (_offscreen) {
    _offscreen->Bind();
  } else {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, width, height);
  }
  glClearColor(light.settings.fogColor.r, light.settings.fogColor.g, light.settings.fogColor.b, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

  if (camera) {
    DrawSky(light);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, _shadowMap->DepthTexture());
    ShaderKind current = ShaderKind::Lit;
    GlShader* shader = nullptr;
    bool blending = false;
    // The shader and the blending that a batch needs, switched only when they change.
    auto prepare = [&](const RenderBatch& b) -> GlShader& {
      // The null check forces the setup for the first batch, even when its kind equals the initial
      // value of current.
      if (!shader || b.shader != current) {
        current = b.shader;
        shader = &ShaderFor(current, false);
        SetSceneUniforms(*shader, light, viewProjection, cameraPos);
      }
      if (b.transparent != blending) {
        blending = b.transparent;
        if (blending) {
          glEnable(GL_BLEND);
          glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
          glDepthMask(GL_FALSE);
        } else {
          glDisable(GL_BLEND);
          glDepthMask(GL_TRUE);
        }
      }
      return *shader;
    };
    const std::vector<RenderBatch>& batches = _queue.Batches();
    size_t overScene = 0;
    for (; overScene < batches.size() && batches[overScene].layer != DrawLayer::OverScene; ++overScene) {
      const RenderBatch& b = batches[overScene];
      GlShader& s = prepare(b);
      // Disabling the depth test also stops depth writes, so these batches paint over what is
      // already there and leave the depth buffer as it was.
      if (b.layer == DrawLayer::OverGround) glDisable(GL_DEPTH_TEST);
      DrawBatch(b, s, false);
      if (b.layer == DrawLayer::OverGround) glEnable(GL_DEPTH_TEST);
    }
    if (overScene < batches.size()) {
      // Over the scene (the queue's last batches): first the depth of all of them alone, written
      // whatever the scene holds there, so the scene cannot hide them; then their colour, depth-tested
      // as usual. Each pixel then shows the nearest of them (the depth the first pass left is one of
      // theirs, never nearer than the nearest), and what draws later (particles, world-space UI)
      // still finds them in the depth buffer.
      glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
      // GL_ALWAYS is used because switching the depth test off would stop the depth writes this
      // pass exists for.
      glDepthFunc(GL_ALWAYS);
      for (size_t i = overScene; i < batches.size(); ++i) {
        // Uses the colour program, not the depth-only one, so both passes compute the same depths.
        GlShader& s = prepare(batches[i]);
        // Comes after prepare, which turns depth writes off when it switches to a transparent
        // batch.
        glDepthMask(GL_TRUE);
        DrawBatch(batches[i], s, false);
        // One batch for the statistics, though drawn twice.
        _stats.instances -= static_cast<int>(batches[i].viewCount);
        --_stats.batches;
      }
      glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
      glDepthFunc(GL_LEQUAL);
      for (size_t i = overScene; i < batches.size(); ++i) {
        GlShader& s = prepare(batches[i]);
        // The loop above forced depth writes on, and prepare touches the mask only when blending
        // changes, so it is set again for each batch.
        glDepthMask(blending ? GL_FALSE : GL_TRUE);
        DrawBatch(batches[i], s, false);
      }
    }
    // A transparent last batch leaves depth writes off. glClear obeys that mask, so the next
    // frame's depth could otherwise stay uncleared.
    glDepthMask(GL_TRUE);
    if (_engine.Settings().highQuality) {
      _stats.drawCalls += _particles->Draw(scene, viewProjection, camera->GetTransform(), _stats.particles);
    }
    glDisable(GL_BLEND);
  }
  // This is the time spent on the CPU building the queue and issuing calls; the GPU may still be
  // working.
  _stats.sceneMilliseconds = MillisecondsSince(t0);

  auto t1 = Clock::now();
  // The UI is drawn even without a camera, and then receives a null matrix.
  _stats.uiDrawCalls = _ui->Draw(width, height, camera ? &viewProjection : nullptr);
  _stats.drawCalls += _stats.uiDrawCalls;
  _stats.uiMilliseconds = MillisecondsSince(t1);

  // Leave no program or vertex array bound: whatever draws next (the inspector) may save and restore
  // them, and a program of ours may be deleted before it restores it.
  glBindVertexArray(0);
  glUseProgram(0);
  if (GLenum e = DrainErrors(); e != GL_NO_ERROR) ReportError("GL error " + std::to_string(e) + " during the frame");
}

// Reads whatever the current target holds, so it belongs after Render. For the window it should
// also come before the buffers are swapped, since GL leaves the back buffer undefined after that.
// Before initialisation it returns an empty image.
ImageRGBA GlRenderBackend::Capture() {
  ImageRGBA image;
  if (!_initialised) return image;
  TargetSize(image.width, image.height);
  if (_offscreen) {
    _offscreen->Bind();
  } else {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
  }
  image.pixels = ReadPixelsTopDown(image.width, image.height);
  // What the player sees is opaque, whatever alpha the blending left behind.
  for (size_t i = 3; i < image.pixels.size(); i += 4) image.pixels[i] = 255;
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  return image;
}

bool GlRenderBackend::SaveScreenshot(const std::filesystem::path& path, std::string& error) {
  if (!_initialised) {
    error = "the renderer is not initialised";
    return false;
  }
  return SavePng(path, Capture(), error);
}

}  // namespace engine::gl
