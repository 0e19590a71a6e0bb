#pragma once
/// A list of transforms that a job may write in parallel, one transform per invocation
/// (transforms compute world values from their parents without caching, so distinct transforms
/// can be written at once).

#include <algorithm>
#include <vector>

#include "engine/core/Transform.h"
#include "engine/jobs/JobSystem.h"

namespace engine {

class TransformAccessArray {
 public:
  void Clear() { _transforms.clear(); }
  void Add(Transform& t) { _transforms.push_back(&t); }
  void Reserve(size_t n) { _transforms.reserve(n); }
  size_t Size() const { return _transforms.size(); }
  Transform& operator[](size_t i) const { return *_transforms[i]; }

 private:
  std::vector<Transform*> _transforms;
};

/// Runs fn(index, transform) for every transform; the job system picks the batch size.
template <class Fn>
void ParallelForTransforms(JobSystem& jobs, TransformAccessArray& transforms, Fn&& fn) {
  int count = static_cast<int>(transforms.Size());
  int batch = std::max(1, count / (jobs.ThreadCount() * 4));
  jobs.ParallelFor(count, batch, [&](int i, int /*worker*/) { fn(i, transforms[static_cast<size_t>(i)]); });
}

}  // namespace engine
