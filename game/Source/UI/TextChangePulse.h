#pragma once
/// Pulses a HUD counter when the number it shows changes: it watches the text of its TextPulse's
/// label and plays the pulse on every change after the first value it saw. A change that comes
/// while a pulse is still playing waits for it to end, so that pulses never stack (a pulse started
/// half-way would swell from the swollen size and leave the label there).

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

class TextPulse;

namespace Source::UI {

class TextChangePulse final : public engine::Component {
 public:
  engine::Ref<TextPulse> pulse;

  /// After the frame's updates, which is when the counters are written.
  void LateUpdate() override;
  void Reflect(engine::FieldVisitor& v) override;

 private:
  std::string _shown;
  bool _seen = false;
  bool _pending = false;
  float _sincePulse = 1e9f;
};

}  // namespace Source::UI
