#pragma once
/// The level's finish: the car with its price and the floor button. (Its ride comes with the level
/// runtime; the game controller only points the tutorial at it.)

#include "engine/core/Component.h"

class FinishView final : public engine::Component {
 public:
  bool isEnabled = false;
  void Reflect(engine::FieldVisitor& v) override;
};
