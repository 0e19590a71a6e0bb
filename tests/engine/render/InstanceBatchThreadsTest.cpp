// An instance batch's slots written by worker threads: the render queue shares the writing of a
// large crowd out over a job system, each thread its own run of the upload arrays, and must come out
// with the very arrays one thread writes, byte for byte and in the same order.

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "engine/jobs/ThreadPoolJobSystem.h"
#include "engine/render/InstanceBatch.h"
#include "engine/render/Material.h"
#include "engine/render/MeshLibrary.h"
#include "engine/render/RenderQueue.h"
#include "engine/render/Renderer.h"
#include "support/AllocationCounter.h"
#include "support/SceneFixture.h"

namespace {

using engine::Color;
using engine::InstanceBatch;
using engine::Vec3;

std::shared_ptr<engine::Material> MakeMaterial(const std::string& shader, Color color = Color::White()) {
  auto m = std::make_shared<engine::Material>();
  m->shader = shader;
  m->color = color;
  return m;
}

class InstanceBatchThreadsTest : public test::SceneFixture {
 protected:
  static engine::RenderQueue::MeshResolver Library() {
    return [](std::string_view name) { return engine::MeshLibrary::Find(name); };
  }
  /// A crowd-shaded body with a low-detail mesh for afar, and a flat shadow placed under it.
  static uint16_t BodyAndShadow(InstanceBatch& batch, const std::shared_ptr<engine::Material>& body,
                                const std::shared_ptr<engine::Material>& shadow) {
    InstanceBatch::Part b, s;
    b.mesh = "Capsule";
    b.lowDetailMesh = "Cube";
    b.lowDetailBelow = 0.06f;
    b.material = engine::AssetRef<engine::Material>(body);
    s.mesh = "Disc";
    s.material = engine::AssetRef<engine::Material>(shadow);
    s.local = glm::scale(glm::translate(engine::Mat4(1.0f), Vec3(0, 0.02f, 0)), Vec3(0.9f, 1.0f, 0.9f));
    s.color = Color(0.2f, 0.3f, 0.4f, 0.5f);
    return batch.AddLook({b, s});
  }
  /// `count` slots on a grid that runs from near the camera to far past it and off to the sides,
  /// every seventh one hidden, each with values of its own.
  static void Fill(InstanceBatch& batch, uint16_t look, int count, float offset) {
    for (int i = 0; i < count; ++i) {
      InstanceBatch::Slot& slot = batch.slots.emplace_back();
      slot.look = look;
      slot.position = Vec3(static_cast<float>(i % 61) - 30.0f + offset, 0.1f * static_cast<float>(i % 5),
                           static_cast<float>(i / 61) * 0.8f - 12.0f);
      slot.rotation = engine::QuatFromEuler(Vec3(0, static_cast<float>(i * 37 % 360), 0));
      for (size_t k = 0; k < slot.values.size(); ++k) slot.values[k] = static_cast<float>(i) + 0.01f * k;
      slot.visible = i % 7 != 3;
    }
  }

  std::shared_ptr<engine::Material> crowd = MakeMaterial("Crowd");
  std::shared_ptr<engine::Material> blob = MakeMaterial("BlobShadow", Color(0, 0, 0, 0.5f));
  std::shared_ptr<engine::Material> otherCrowd = MakeMaterial("Crowd");
};

template <class Array>
void ExpectSameBytes(const Array& parallel, const Array& oneThread, const char* what) {
  ASSERT_EQ(parallel.size(), oneThread.size()) << what;
  for (size_t i = 0; i < parallel.size(); ++i) {
    if (std::memcmp(&parallel[i], &oneThread[i], sizeof(parallel[i])) != 0) {
      ADD_FAILURE() << what << ": instance " << i << " of " << parallel.size() << " differs";
      return;
    }
  }
}

TEST_F(InstanceBatchThreadsTest, WorkerThreadsWriteTheSameInstanceArraysAsOneThread) {
  // Two batches, so the threads' runs cross from one batch's slots to the next, and renderers that
  // share the slots' batches, so the slots' instances start after theirs.
  InstanceBatch& first = Spawn("first").AddComponent<InstanceBatch>();
  InstanceBatch& second = Spawn("second").AddComponent<InstanceBatch>();
  Fill(first, BodyAndShadow(first, crowd, blob), 3001, 0.0f);
  Fill(second, BodyAndShadow(second, otherCrowd, blob), 1999, 0.5f);
  for (int i = 0; i < 3; ++i) {
    engine::GameObject& o = Spawn("renderer");
    o.GetTransform().SetPosition(Vec3(static_cast<float>(i), 0, 2));
    auto& r = o.AddComponent<engine::MeshRenderer>();
    r.mesh = i == 0 ? "Capsule" : "Disc";
    r.sharedMaterial = engine::AssetRef<engine::Material>(i == 0 ? crowd : blob);
  }
  const Vec3 eye(0, 6, -16);
  const engine::Mat4 view = glm::perspectiveLH_NO(glm::radians(60.0f), 1.0f, 0.3f, 100.0f) *
                            glm::lookAtLH(eye, Vec3(0, 0, 0), Vec3(0, 1, 0));

  engine::RenderQueue oneThread(Library());
  oneThread.Build(Scene(), &view);
  engine::ThreadPoolJobSystem jobs(4);
  engine::RenderQueue parallel(Library());
  parallel.SetJobs(&jobs);
  parallel.parallelFrom = 1;
  parallel.Build(Scene(), &view);

  // The scene is one the comparison can fail on: both kinds of instance, slots left out and slots
  // drawn with the low-detail mesh.
  ASSERT_GT(oneThread.CulledCount(), 0u);
  size_t low = 0;
  for (const engine::RenderBatch& b : oneThread.Batches()) low += b.mesh->name == "Cube" ? b.instanceCount : 0;
  ASSERT_GT(low, 0u);
  ASSERT_GT(oneThread.CrowdInstances().size(), 1000u);
  ASSERT_GT(oneThread.StandardInstances().size(), 1000u);

  ASSERT_EQ(parallel.Batches().size(), oneThread.Batches().size());
  for (size_t i = 0; i < parallel.Batches().size(); ++i) {
    const engine::RenderBatch &a = parallel.Batches()[i], &b = oneThread.Batches()[i];
    EXPECT_EQ(a.mesh, b.mesh) << "batch " << i;
    EXPECT_EQ(a.material, b.material) << "batch " << i;
    EXPECT_EQ(a.firstInstance, b.firstInstance) << "batch " << i;
    EXPECT_EQ(a.instanceCount, b.instanceCount) << "batch " << i;
    EXPECT_EQ(a.viewCount, b.viewCount) << "batch " << i;
  }
  ExpectSameBytes(parallel.CrowdInstances(), oneThread.CrowdInstances(), "crowd instances");
  ExpectSameBytes(parallel.StandardInstances(), oneThread.StandardInstances(), "standard instances");

  {
    test::AllocationCounter allocations;
    parallel.Build(Scene(), &view);
    EXPECT_EQ(allocations.Count(), 0) << "a frame like the last one reuses its storage, threads and all";
  }
  // The next frame, with the slots moved on: the same again.
  for (InstanceBatch* b : {&first, &second}) {
    for (InstanceBatch::Slot& s : b->slots) s.position.x += 0.25f;
  }
  parallel.Build(Scene(), &view);
  oneThread.Build(Scene(), &view);
  ExpectSameBytes(parallel.CrowdInstances(), oneThread.CrowdInstances(), "crowd instances, next frame");
  ExpectSameBytes(parallel.StandardInstances(), oneThread.StandardInstances(), "standard instances, next frame");
}

}  // namespace
