/*
 * Turns the shipped characters' clips into baked animations and keeps their files current. Prepare
 * is the entry at start-up: for each character it judges the file by its age and by a hash of what
 * it was made from, calls Bake when either fails, and registers the result. Bake samples the clips
 * in a private engine and copies the resulting textures row by row into a single animation.
 * SourceOf ties the two together, since Bake stores its hash in the animation and Prepare compares
 * that with a fresh one.
 */
#include "CharacterAnimationFiles.h"

#include <fmt/format.h>

#include <chrono>
#include <cstring>

#include "AnimationClipTextureBaker.h"
#include "Visual/Art/Humanoid.h"
#include "engine/animation/AnimationBaking.h"
#include "engine/animation/SkinnedMeshRenderer.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/loop/Engine.h"
#include "engine/render/MeshLibrary.h"
#include "engine/render/GraphicsContext.h"

namespace {

// Copies rows of a baked half-float texture (x, y, z, 1 per texel) into the animation's rows.
void CopyRows(engine::RenderTexture& texture, engine::BakedAnimation& into, std::vector<uint16_t>& texels,
              int firstRow) {
  std::span<const uint8_t> bytes = texture.Texels();
  // Four half floats of 2 bytes make 8 bytes a texel, so a row of 1024 texels is 8192 bytes.
  const size_t rowBytes = static_cast<size_t>(texture.Width()) * 8;
  for (int y = 0; y < texture.Height(); ++y) {
    // One copy fills a whole row, which only fits when the texture is as wide as the animation;
    // Bake checks this before it calls.
    std::memcpy(into.Texel(texels, 0, firstRow + y), bytes.data() + static_cast<size_t>(y) * rowBytes, rowBytes);
  }
}

const std::shared_ptr<const engine::AnimationClip>* Clips() {
  // Built on the first call and kept until the program ends, so the returned pointer stays valid.
  // The order here is the order in which the clips are hashed and added to an animation.
  static const std::shared_ptr<const engine::AnimationClip> clips[] = {
      Visual::Art::humanoid::IdleClip(), Visual::Art::humanoid::WalkClip(), Visual::Art::humanoid::CheerClip()};
  return clips;
}
// Has to match the array in Clips(), because the returned pointer carries no length. A larger
// number would read past the end, a smaller one would leave out clips.
constexpr size_t kClipCount = 3;

// FNV-1a over raw bytes, 64 bits.
struct Hash {
  uint64_t h = 14695981039346656037ull;
  void Bytes(const void* data, size_t size) {
    for (size_t i = 0; i < size; ++i) {
      h ^= static_cast<const uint8_t*>(data)[i];
      h *= 1099511628211ull;
    }
  }
  // Hashes the bit pattern, not the value: 0.0 and -0.0 count as different.
  void Float(float f) { Bytes(&f, sizeof f); }
  // Component by component, so only the three floats enter the hash, whatever the vector's memory
  // layout.
  void Vec(const engine::Vec3& v) {
    Float(v.x);
    Float(v.y);
    Float(v.z);
  }
};

}  // namespace

// Feeds positions, normals, bone weights and every key of the clips into one hash. The order of
// the calls is part of the result: reordering them, or adding a value, makes every file already
// baked count as out of date. An unknown mesh is no error here; the hash then covers the clips
// alone.
std::string CharacterAnimationFiles::SourceOf(const std::string& mesh) {
  Hash hash;
  if (const engine::MeshData* data = engine::MeshLibrary::Find(mesh)) {
    for (const engine::MeshVertex& v : data->vertices) {
      hash.Vec(v.position);
      hash.Vec(v.normal);
    }
    for (const engine::BoneWeight& w : data->boneWeights) {
      hash.Bytes(w.bones.data(), 4);
      for (float f : w.weights) hash.Float(f);
    }
  }
  for (size_t c = 0; c < kClipCount; ++c) {
    const engine::AnimationClip& clip = *Clips()[c];
    hash.Bytes(clip.Name().data(), clip.Name().size());
    hash.Float(clip.Length());
    for (const engine::TransformCurve& curve : clip.Curves()) {
      hash.Bytes(curve.path.data(), curve.path.size());
      for (const auto& k : curve.position) {
        hash.Float(k.time);
        hash.Vec(k.value);
      }
      for (const auto& k : curve.rotation) {
        hash.Float(k.time);
        hash.Float(k.value.w);
        hash.Vec(engine::Vec3(k.value.x, k.value.y, k.value.z));
      }
      for (const auto& k : curve.scale) {
        hash.Float(k.time);
        hash.Vec(k.value);
      }
    }
  }
  // Padded with zeros to 16 digits, so a hash of 255 would read 00000000000000ff.
  return fmt::format("{:016x}", hash.h);
}

const std::vector<CharacterAnimationFiles::Character>& CharacterAnimationFiles::Shipped() {
  // A low-detail mesh shares the template of its full one, so an edit to builder.json makes two
  // files out of date.
  static const std::vector<Character> characters = {
      {"Worker_Builder", "templates/characters/builder.json"},
      {"Worker_Cook", "templates/characters/cook.json"},
      {"Worker_Medic", "templates/characters/medic.json"},
      {"Worker_Farmer", "templates/characters/farmer.json"},
      {"Worker_Builder_Low", "templates/characters/builder.json"},
      {"Worker_Cook_Low", "templates/characters/cook.json"},
      {"Worker_Medic_Low", "templates/characters/medic.json"},
      {"Worker_Farmer_Low", "templates/characters/farmer.json"},
  };
  return characters;
}

std::filesystem::path CharacterAnimationFiles::BakedFile(const std::filesystem::path& assets, const std::string& mesh) {
  return assets / "baked" / (mesh + ".anim");
}

std::shared_ptr<engine::BakedAnimation> CharacterAnimationFiles::Bake(const std::string& mesh, std::string& error,
                                                                      const Progress& progress,
                                                                      engine::GraphicsDevice* device) {
  const engine::MeshData* data = engine::MeshLibrary::Find(mesh);
  if (!data || !data->IsSkinned()) {
    error = data ? "mesh '" + mesh + "' has no skeleton to animate" : "no mesh named '" + mesh + "'";
    return nullptr;
  }
  // A scene of its own: the character is posed there and nothing else runs.
  engine::EngineOptions options;
  options.jobs = engine::JobBackend::Inline;
  options.seed = 1;
  // Local to this call: the scene, the baker and any textures left in the store end with it on
  // every return path.
  engine::Engine bakery(options);
  engine::GraphicsContext& graphics = bakery.Graphics();
  graphics.SetDevice(device);
  engine::GameObject& character = bakery.GetScene().CreateObject(mesh);
  character.AddComponent<engine::SkinnedMeshRenderer>().SetSharedMesh(data);
  auto& baker = character.AddComponent<AnimationClipTextureBaker>();
  baker.infoTexGen = engine::baking::InfoTexGen(graphics);
  if (progress) {
    // Capturing the caller's function by reference works because the baker that holds this
    // callback is gone before Bake returns.
    baker.onFrameBaked = [&progress](const engine::AnimationClip& clip, int done, int frames) {
      progress(clip.Name(), done, frames);
    };
  }

  auto animation = std::make_shared<engine::BakedAnimation>();
  animation->mesh = mesh;
  animation->vertexCount = static_cast<int>(data->vertices.size());
  animation->width = engine::baking::NextPowerOfTwo(animation->vertexCount);
  animation->source = SourceOf(mesh);
  for (size_t c = 0; c < kClipCount; ++c) {
    const std::shared_ptr<const engine::AnimationClip>& clip = Clips()[c];
    // One clip a bake, so progress can be told clip by clip.
    baker.clips = {clip};
    baker.Bake();
    const int frames = engine::baking::FrameCount(clip->Length());
    // The textures are looked up by object and clip name, which is why the object was created
    // under the mesh's name: mesh Worker_Cook and clip Idle give "Worker_Cook.Idle.posTex".
    const std::string prefix = mesh + "." + clip->Name() + ".";
    auto positions = graphics.RenderTextures().Take(prefix + "posTex");
    auto normals = graphics.RenderTextures().Take(prefix + "normTex");
    graphics.RenderTextures().Take(prefix + "tanTex");  // the crowd shader needs no tangents
    // CopyRows copies as many rows as the texture has, so a height other than the frame count
    // would spill into another clip's rows or leave some unfilled.
    if (!positions || !normals || positions->Height() != frames || positions->Width() != animation->width) {
      error = "baking clip '" + clip->Name() + "' of '" + mesh + "' gave no textures of " +
              std::to_string(animation->width) + " × " + std::to_string(frames);
      return nullptr;
    }
    // Has to come before the copies, as it tells at which row this clip's frames begin.
    const engine::BakedClip& added = animation->AddClip(clip->Name(), clip->Length(), frames);
    CopyRows(*positions, *animation, animation->positions, added.firstRow);
    CopyRows(*normals, *animation, animation->normals, added.firstRow);
  }
  return animation;
}

CharacterAnimationFiles::Prepared CharacterAnimationFiles::Prepare(engine::GraphicsContext& graphics,
                                                                   const std::filesystem::path& assets) {
  using Clock = std::chrono::steady_clock;
  const auto t0 = Clock::now();
  Prepared result;
  std::vector<std::string> reasons;
  for (const Character& c : Shipped()) {
    const std::filesystem::path file = BakedFile(assets, c.mesh);
    std::error_code ec;
    std::string why;
    if (!std::filesystem::exists(file, ec)) {
      why = "no baked file";
    } else {
      const auto bakedAt = std::filesystem::last_write_time(file, ec);
      const auto editedAt = std::filesystem::last_write_time(assets / c.characterTemplate, ec);
      // Equal times keep the file. When the template's time cannot be read, age is not held
      // against the file and the hash below decides.
      if (!ec && bakedAt < editedAt) why = "older than its character";
    }
    std::string error;
    std::shared_ptr<engine::BakedAnimation> animation;
    if (why.empty()) {
      animation = engine::BakedAnimation::Load(file, error);
      if (!animation) {
        why = error;
      } else if (animation->source != SourceOf(c.mesh)) {
        why = "made from another mesh or other clips";
      }
    }
    // An empty reason means the loaded animation is good; any other text leads to a new bake and
    // ends up in the summary.
    if (!why.empty()) {
      animation = Bake(c.mesh, error, {}, &graphics.Device());
      if (!animation) {
        engine::Log::Error("Cannot bake the animations of " + c.mesh + ": " + error);
        result.complete = false;
        // One failed character does not stop the others; it is left unregistered and the result is
        // marked incomplete.
        continue;
      }
      // A failed save only warns, because this run uses the animation from memory.
      if (!animation->Save(file, error)) engine::Log::Warning("Baked " + c.mesh + " but " + error);
      reasons.push_back(c.mesh + " (" + why + ")");
      ++result.baked;
    }
    graphics.BakedAnimations().Register(std::move(animation));
  }
  if (!reasons.empty()) {
    // Measured from the start of Prepare, so it includes checking and loading the files that
    // needed no bake.
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
    result.summary = fmt::format("Baked the crowd's animations of {} in {:.0f} ms", fmt::join(reasons, ", "), ms);
    engine::Log::Info(result.summary);
  }
  return result;
}
