#pragma once
/// Fades everything a canvas draws: on a canvas's object, every image and text of that canvas is
/// drawn with its colour's alpha multiplied by `alpha` (canvases nested under it keep their own).

#include "engine/core/Component.h"

namespace engine {

class CanvasGroup final : public Component {
 public:
  /// 0: invisible, 1: as the elements' colours say.
  float alpha = 1.0f;

  void Reflect(FieldVisitor& v) override;
};

}  // namespace engine
