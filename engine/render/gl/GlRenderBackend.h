#pragma once
/// The OpenGL renderer (GL 3.3 core on the desktop, WebGL2 / GLES 3.0 on the web).
///
/// Implemented features:
///  [X] meshes by name from the procedural mesh library, uploaded once
///  [X] instanced batches by mesh and material, one persistent instance buffer for the frame;
///      instancing can be switched off (one draw per renderer) to measure what it buys
///  [X] the crowd material: the eleven per-character values in the instance buffer, the character's
///      baked idle, walk and cheer played from textures in the vertex shader (GlCrowdAnimation)
///  [X] skinned meshes posed on the CPU and uploaded again when their pose changes
///  [X] one directional light with a 4-tap PCF shadow map, hemisphere ambient, rim light, fog and
///      a sky gradient
///  [X] ground with a pattern fixed in the world (mown stripes, tufts, paving slabs), from the
///      material's floats, so that walking over it shows motion
///  [X] the reveal from the ground up: fragments above "_DiscardFactor" are cut, with a bright band under the cut
///  [X] the screen-door fade: "_DitherFade" leaves out that fraction of a mesh's pixels (ordered dither)
///  [X] textures from image files, material colour and transparency
///  [X] draw layers: marks over the ground that the ground never hides, and meshes over the whole scene
///  [X] particles as instanced camera-facing quads
///  [X] the UI (screen and world canvases) through the 2D batcher, and the on-screen joystick
///  [X] off-screen targets and screenshots to PNG; GL errors counted (debug output where available)
/// Frame: gather → shadow pass → sky → ground → over the ground → opaque → transparent → over the
/// scene → particles → world UI → screen UI.

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/ImageFile.h"
#include "engine/render/RenderBackend.h"
#include "engine/render/RenderQueue.h"
#include "engine/render/gl/Gl.h"

namespace engine {
class Engine;
class Material;
class Texture;
class Camera;
class Light;
struct LightSettings;
}  // namespace engine

namespace engine::gl {

class GlShader;
class GlMesh;
class GlFramebuffer;
class GlUiRenderer;
class GlParticleRenderer;
class GlCrowdAnimation;

struct GlRenderOptions {
  bool instancing = true;
  /// What lies wholly outside the camera's view (and the shadow map) is left out of the frame.
  bool culling = true;
  int shadowMapSize = 2048;
};

class GlRenderBackend final : public RenderBackend {
 public:
  GlRenderBackend(Engine& engine, GlRenderOptions options = {});
  ~GlRenderBackend() override;

  /// Compiles the shaders and creates the GPU objects; returns an error text, empty on success.
  /// Needs a current GL context.
  [[nodiscard]] std::string Initialise();

  const char* Name() const override { return "opengl"; }
  void Render(Scene& scene) override;
  bool SaveScreenshot(const std::filesystem::path& path, std::string& error) override;
  /// What the last frame drew, rows from the top, alpha forced opaque.
  ImageRGBA Capture();

  /// Draws into an off-screen target of this size instead of the window (tests, fixed-size shots);
  /// 0 × 0 goes back to the window.
  void SetOffscreenTarget(int width, int height);
  /// The size drawn to: the off-screen target's, else the engine's screen.
  void TargetSize(int& width, int& height) const;

  void SetInstancing(bool on) { _options.instancing = on; }
  /// Off: every renderer is drawn wherever it is (to compare the pictures).
  void SetCulling(bool on) { _options.culling = on; }
  /// GL errors seen so far (glGetError after each frame, plus the debug output's error messages).
  int ErrorCount() const { return _errorCount; }
  const std::string& LastError() const { return _lastError; }
  void ReportError(const std::string& message);

 private:
  struct LightSetup;
  GlMesh* MeshFor(const MeshData& mesh);
  GLuint TextureFor(const Texture& texture);
  GlShader& ShaderFor(ShaderKind kind, bool depthOnly);
  void UploadInstances();
  void BindInstances(ShaderKind kind, size_t firstInstance);
  void DrawBatch(const RenderBatch& batch, GlShader& shader, bool depthOnly);
  void CountDraw(const RenderBatch& batch, bool depthOnly);
  void SetSceneUniforms(GlShader& shader, const LightSetup& light, const Mat4& viewProjection, const Vec3& cameraPos);
  LightSetup ComputeLight(Scene& scene, const Camera& camera) const;
  void DrawSky(const LightSetup& light);

  Engine& _engine;
  GlRenderOptions _options;
  RenderQueue _queue;
  std::unordered_map<const MeshData*, std::unique_ptr<GlMesh>> _meshes;
  std::unordered_map<const Texture*, GLuint> _textures;
  std::unique_ptr<GlShader> _shaders[5][2];  // by ShaderKind, then depth-only
  std::unique_ptr<GlShader> _skyShader;
  std::unique_ptr<GlFramebuffer> _shadowMap;
  std::unique_ptr<GlFramebuffer> _offscreen;
  std::unique_ptr<GlUiRenderer> _ui;
  std::unique_ptr<GlParticleRenderer> _particles;
  std::unique_ptr<GlCrowdAnimation> _crowdAnimation;
  GLuint _instanceBuffer = 0;
  GLsizeiptr _instanceCapacity = 0;
  size_t _crowdOffsetBytes = 0;
  GLuint _emptyVao = 0;
  GLuint _whiteTexture = 0;
  int _errorCount = 0;
  std::string _lastError;
  std::vector<std::string> _reportedMeshes;
  bool _initialised = false;
};

}  // namespace engine::gl
