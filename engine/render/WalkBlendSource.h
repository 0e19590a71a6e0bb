#pragma once
/// Where a crowd-shaded character's blend between standing and walking comes from when no property
/// sets it: a component on the same object that plays the character (an animator that walks it).

namespace engine {

class WalkBlendSource {
 public:
  virtual ~WalkBlendSource() = default;
  /// 0 standing, 1 walking.
  virtual float WalkBlend() const = 0;
};

}  // namespace engine
