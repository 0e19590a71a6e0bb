#pragma once
/// Many copies of a few meshes drawn from one contiguous array of slots, with no scene object per
/// copy. A slot holds where its copy stands (position and rotation), the values its instance carries
/// to the shader and whether it is shown; it draws one of the batch's looks, a list of parts (a mesh
/// with a material, placed relative to the slot). A part may name a lighter mesh drawn instead where
/// it looks small (as a mesh renderer's low-detail mesh, see LevelOfDetail): the same slots then go
/// out in two instanced draws.
///
/// The render queue reads the slots directly, leaves out the hidden ones and those outside the
/// camera's view, and packs the rest into its instance arrays. Slots may be written from worker
/// threads, each by one writer, between frames; looks are added on the main thread.

#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "engine/assets/Asset.h"
#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class Material;

class InstanceBatch final : public Component {
 public:
  /// The values a slot carries: for a Crowd-shaded part, the crowd instance's vectors after its
  /// matrix rows, in their order (see CrowdInstance); other shaders do not read them.
  static constexpr size_t kValueCount = 32;

  struct Slot {
    Vec3 position{0.0f};
    Quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    std::array<float, kValueCount> values{};
    uint16_t look = 0;
    bool visible = false;
  };

  struct Part {
    std::string mesh;
    /// Drawn instead of `mesh` where the part spans less than `lowDetailBelow` of the view's height
    /// (0: never).
    std::string lowDetailMesh;
    float lowDetailBelow = 0.0f;
    AssetRef<Material> material;
    /// Where the part stands relative to its slot (as a child object's local matrix would).
    Mat4 local{1.0f};
    /// The instance colour of a part that is not Crowd-shaded (the material's colour times it).
    Color color = Color::White();
  };

  std::vector<Slot> slots;

  /// Adds a look and returns its number, for Slot::look.
  uint16_t AddLook(std::vector<Part> parts);
  const std::vector<Part>& Look(uint16_t look) const { return _looks.at(look); }
  size_t LookCount() const { return _looks.size(); }

  /// The slot's matrix: the same as a root object's at its position and rotation.
  static Mat4 SlotMatrix(const Slot& slot);

 private:
  std::vector<std::vector<Part>> _looks;
};

}  // namespace engine
