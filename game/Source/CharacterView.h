#pragma once
/// A character on screen, drawn by its own renderer: the view turns the speed it is handed into the
/// animation blend value and sends its material parameters through a per-renderer property block.
/// A character template's view also says how the crowd draws the characters made from it: the
/// crowd keeps its members in slots of one batch instead (CrowdCharacterView), with the values
/// this view would send.

#include "Source/Enums/EWorkerTypes.h"
#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/render/MaterialPropertyBlock.h"
#include "engine/routines/DelayScheduler.h"

namespace engine {
class Renderer;
}

namespace Source {

class CharacterView final : public engine::Component {
 public:
  engine::Ref<engine::GameObject> pickupFX;
  engine::Ref<engine::GameObject> spawnFX;
  engine::Ref<engine::Renderer> renderer;
  engine::Ref<engine::GameObject> shadow;
  Source::Enums::EWorkerTypes CurrentColor = Source::Enums::EWorkerTypes::NONE;
  bool isSomethingChanged = false;
  engine::MaterialPropertyBlock materialPropertyBlock;

  float TexLerp() const { return texLerp; }
  const engine::Color& Color1() const { return color1; }
  const engine::Color& RimColor1() const { return rimColor1; }
  const engine::Color& SpecularColor1() const { return specularColor1; }
  const engine::Color& Color2() const { return color2; }
  const engine::Color& RimColor2() const { return rimColor2; }
  const engine::Color& SpecularColor2() const { return specularColor2; }

  /// The blend value after one frame of `deltaTime` toward `speed` (clamped to 0..1): 8 per
  /// second rising, 2 falling, not limited; 0 instead of a value that is not a number.
  static float BlendTowards(float texLerp, float speed, float deltaTime);
  /// The eleven material values in the order of the crowd material's table (the six colours, then
  /// _ColorLerp, _TexLerp, _Dance, _Length, _DT): 29 floats.
  static constexpr size_t kParameterFloats = 29;
  void PackParameters(float (&out)[kParameterFloats]) const;

  /// Blends texLerp toward the speed (clamped to 0..1): 8 per second rising, 2 falling.
  void SetSpeed(float speed);
  void SetVisibility(bool value);
  /// Whether SetVisibility(value) would change anything (read-only: safe from a job).
  bool VisibilityDiffers(bool value) const;
  void PlayPickupFX();
  void PlaySpawnFX();
  /// Sends the parameters when something changed since the last send: all of them once, then the
  /// blend alone, whenever it differs from the one sent.
  void UpdateCharacter();

  void Awake() override;
  void Reflect(engine::FieldVisitor& v) override;

 private:
  void SendParameters();
  /// Notes what the renderer's block holds after a send.
  void Sent(engine::Renderer* r);
  engine::Task ShowFor(engine::Ref<engine::GameObject> fx);

  engine::Color color1{0.75f, 0.75f, 0.75f, 1.0f};
  engine::Color rimColor1 = engine::Color::Black();
  engine::Color specularColor1 = engine::Color::White();
  engine::Color color2{0.5f, 0.5f, 0.5f, 1.0f};
  engine::Color rimColor2 = engine::Color::Black();
  engine::Color specularColor2 = engine::Color::White();
  float colorLerp = 0.0f;
  float texLerp = 0.0f;
  float dance = 0.0f;
  float length = 1.25f;
  float dt = 0.0f;
  int32_t _sentTo = 0;       // the instance id of the renderer of the last send
  int _writesAfterSend = 0;  // its block writes right after that send
  float _sentTexLerp = 0.0f;
};

}  // namespace Source
