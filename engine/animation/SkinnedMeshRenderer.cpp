/*
 * Binds a skinned mesh to bone transforms under the object and deforms its vertices on the CPU.
 * The mesh comes from SetSharedMesh or, on waking, from the library by name; BindBones then fills
 * one transform per skeleton bone, in skeleton order, which the vertices' bone indices rely on.
 * PoseForDrawing bakes the bones' current placement into a mesh the component owns.
 */
#include "engine/animation/SkinnedMeshRenderer.h"

#include "engine/animation/AnimationClip.h"
#include "engine/animation/Skeleton.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/render/MeshLibrary.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(SkinnedMeshRenderer)

void SkinnedMeshRenderer::SetSharedMesh(const MeshData* sharedMesh) {
  _sharedMesh = sharedMesh;
  _bones.clear();
  // On an inactive object the bones stay unbound, and Awake binds them when it finds the list
  // empty.
  if (_sharedMesh && GetGameObject().ActiveInHierarchy()) BindBones();
}

void SkinnedMeshRenderer::BindBones() {
  _bones.clear();
  if (!_sharedMesh || !_sharedMesh->IsSkinned()) return;
  const Skeleton& skeleton = *_sharedMesh->skeleton;
  Transform& root = GetTransform();
  for (size_t i = 0; i < skeleton.Size(); ++i) {
    const Bone& bone = skeleton.Bones()[i];
    Transform* t = FindTransformPath(root, skeleton.PathOf(static_cast<int>(i)));
    if (!t) {
      // Parents precede children in a skeleton, so the parent's entry is already in the list. An
      // existing transform keeps its present pose; only a created one gets the bind pose.
      Transform* parent = bone.parent < 0 ? &root : _bones[bone.parent];
      GameObject& o = GetGameObject().GetScene().CreateObject(bone.name, parent);
      t = &o.GetTransform();
      t->SetLocalPosition(bone.position);
      t->SetLocalRotation(bone.rotation);
      t->SetLocalScale(bone.scale);
    }
    _bones.push_back(t);
  }
}

void SkinnedMeshRenderer::Awake() {
  if (!_sharedMesh && !mesh.empty()) {
    _sharedMesh = MeshLibrary::Find(mesh);
    if (!_sharedMesh || !_sharedMesh->IsSkinned()) {
      Log::Error("SkinnedMeshRenderer on '" + GetGameObject().Name() + "': '" + mesh +
                 (_sharedMesh ? "' is a mesh without a skeleton" : "' names no mesh"));
      _sharedMesh = nullptr;
    }
  }
  if (_bones.empty()) BindBones();
}

void SkinnedMeshRenderer::BakeMesh(MeshData& out) const {
  if (!_sharedMesh || _bones.size() != _sharedMesh->bindPoses.size()) {
    out = MeshData{};
    return;
  }
  const MeshData& src = *_sharedMesh;
  const Mat4 toLocal = GetTransform().WorldToLocal();
  _skin.resize(_bones.size());
  // Read from right to left: mesh space to bone space at rest, to world by the bone's current
  // transform, to this object's space. With the bones at their bind pose the three cancel to the
  // identity and the mesh keeps its shape.
  for (size_t b = 0; b < _bones.size(); ++b) _skin[b] = toLocal * _bones[b]->LocalToWorld() * src.bindPoses[b];

  if (out.name != src.name || out.indices.size() != src.indices.size()) {
    out.name = src.name;
    out.indices = src.indices;
  }
  out.vertices.resize(src.vertices.size());
  out.tangents.resize(src.vertices.size());
  const bool hasTangents = src.tangents.size() == src.vertices.size();
  for (size_t v = 0; v < src.vertices.size(); ++v) {
    const BoneWeight& w = src.boneWeights[v];
    // The first slot is used unconditionally to seed the sum. A vertex's weights must add up to 1,
    // because the position is taken without dividing by w.
    Mat4 m = _skin[w.bones[0]] * w.weights[0];
    for (int k = 1; k < 4; ++k) {
      if (w.weights[k] != 0.0f) m += _skin[w.bones[k]] * w.weights[k];
    }
    const MeshVertex& in = src.vertices[v];
    MeshVertex& o = out.vertices[v];
    o = in;
    o.position = Vec3(m * Vec4(in.position, 1.0f));
    const Mat3 linear(m);
    o.normal = NormalizeOrZero(linear * in.normal);
    const Vec4 t = hasTangents ? src.tangents[v] : Vec4(1, 0, 0, 1);
    // The w component is carried over unskinned, since it is a sign and not part of the direction.
    out.tangents[v] = Vec4(NormalizeOrZero(linear * Vec3(t)), t.w);
  }
  out.ComputeBounds();
}

void SkinnedMeshRenderer::RefreshPose() {
  BakeMesh(_pose);
  ++_pose.version;
}

const MeshData* SkinnedMeshRenderer::PoseForDrawing() {
  if (!_sharedMesh) return nullptr;
  RefreshPose();
  return &_pose;
}

void SkinnedMeshRenderer::Reflect(FieldVisitor& v) {
  Renderer::Reflect(v);
  v.Field("mesh", mesh);
}

}  // namespace engine
