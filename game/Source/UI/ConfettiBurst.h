#pragma once
/// Confetti on a screen-space canvas: when its object is shown, a burst of small coloured paper
/// pieces shoots up from a point of the screen, spreads, and flutters down under gravity, each
/// piece fading out at the end of its short life. The burst is over in under a second and a half,
/// so the screen soon comes to rest (a player taps on once it is still). The pieces are UI images made under this object, so the
/// canvas draws them with the rest of the screen; speeds are in screen heights per second, so the
/// burst looks the same on any screen.
///
/// The spread of each piece comes from a small generator of its own, seeded by `seed`: the game's
/// random numbers are left alone, so a seeded run replays the same whatever the screen shows.

#include <cstdint>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace Source::UI {

class ConfettiBurst final : public engine::Component {
 public:
  int count = 60;
  /// The colours the pieces are cut from, used in turn.
  std::vector<engine::Color> colors;
  /// A piece's size in canvas units.
  engine::Vec2 pieceSize{9.0f, 15.0f};
  /// Where the burst starts, as fractions of the screen (0, 0 bottom left).
  engine::Vec2 origin{0.5f, 0.55f};
  /// Launch speed range, in screen heights per second.
  float minSpeed = 0.7f;
  float maxSpeed = 1.5f;
  /// Half the angle of the launch cone about straight up, in degrees.
  float spreadDegrees = 75.0f;
  /// Screen heights per second squared.
  float gravity = 1.1f;
  /// Each piece lives between these many seconds; it fades out over the last part of its life.
  float minLife = 1.0f;
  float maxLife = 1.4f;
  int seed = 7;

  /// Makes the pieces (once) and launches them all from the origin.
  void OnEnable() override;
  void Update() override;
  void Reflect(engine::FieldVisitor& v) override;

  /// Pieces still in the air.
  int PiecesInFlight() const;

 private:
  struct Piece {
    engine::Ref<engine::GameObject> object;
    engine::Vec2 position{0.0f};
    engine::Vec2 velocity{0.0f};
    float angle = 0.0f;  // degrees about the screen's z axis
    float spin = 0.0f;   // degrees per second
    float flip = 0.0f;   // phase of the paper's turn over, radians
    float flipRate = 0.0f;
    float age = 0.0f;
    float life = 0.0f;
    float alpha = 1.0f;  // its colour's own
    bool falling = false;
  };

  void MakePieces();
  float Next();  // uniform in [0, 1)

  std::vector<Piece> _pieces;
  uint32_t _state = 0;
};

}  // namespace Source::UI
