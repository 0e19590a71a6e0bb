#pragma once
/// Builds sound samples from a recipe: layers of oscillators (sine, triangle, square, saw, noise)
/// with frequency sweeps, ADSR envelopes and simple one-pole filters, or a music loop (a tempo, a
/// few instruments and a note sequence per track) rendered so that its end runs into its start.
/// The samples are mono floats at the synth's rate, within -1..1, ready for AudioSystem::AddSound.
///
/// A sound recipe (every key but "layers" optional; times in seconds, frequencies in Hz):
///   { "volume": 0.8,
///     "layers": [ { "wave": "square", "frequency": 440, "sweepTo": 880, "sweep": "exponential",
///                   "duty": 0.5, "volume": 1, "start": 0, "duration": 0.2,
///                   "envelope": { "attack": 0.01, "decay": 0.05, "sustain": 0.7, "release": 0.1 },
///                   "lowPass": 4000, "highPass": 100 } ] }
///   A layer sounds from "start" for "duration" (the held part, with its attack and decay) and then
///   its release. "sweepTo" glides the frequency over the held part ("exponential", the default, or
///   "linear"). "duty" is the square's high fraction. Noise has no frequency. The sound lasts until
///   its last layer's release ends; when the layers add up above full scale, the sound is scaled to it.
///
/// A music recipe (a file with "tracks"):
///   { "tempo": 96, "beats": 16, "volume": 0.5,
///     "instruments": { "bass": { "layers": [ { "wave": "triangle", "ratio": 1, "envelope": {…} } ] } },
///     "tracks": [ { "instrument": "bass", "volume": 0.6, "notes": ["C3:1", "-:1", "E3+G3:2"] } ] }
///   An instrument's layers are sound layers whose pitch follows the note: "ratio" (and
///   "sweepToRatio") multiply the note's frequency, and the note's length is the held part. A note
///   is "pitch:beats" (pitch like C4, F#3, Bb2; "+" joins a chord; "-" is a rest; "x" a hit for an
///   instrument of noise). A track's notes repeat to fill the loop, so their beats must divide
///   "beats". Sound that rings past the loop's end is added to its start, so the loop is seamless.
///
/// Unknown keys are errors, as are values out of range; every error names the file and JSON path.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/assets/LoadError.h"

namespace engine {

class AssetDatabase;

class SoundSynth {
 public:
  /// A sound or music loop being made a piece at a time, so that a long one need not stall a
  /// frame. Its samples are the same as the one-shot build's, to the bit, however the work is split.
  class Rendering {
   public:
    struct Plan;
    explicit Rendering(std::unique_ptr<Plan> plan);
    ~Rendering();
    Rendering(Rendering&&) noexcept;
    Rendering& operator=(Rendering&&) noexcept;

    /// Renders up to `count` more samples of the layers (a layer may stop and resume mid-way);
    /// true once the whole sound is finished.
    bool RenderSamples(size_t count);
    /// Renders pieces (at least one) until `seconds` of wall time have passed; true once finished.
    bool RenderFor(double seconds);
    bool Finished() const;
    /// The finished samples; once.
    std::vector<float> TakeSamples();

   private:
    std::unique_ptr<Plan> _plan;
  };

  explicit SoundSynth(int sampleRate = 48000);

  int SampleRate() const { return _sampleRate; }

  /// Reads the recipe file `path` from the assets and builds it: music when it has "tracks".
  Result<std::vector<float>> Load(const AssetDatabase& assets, const std::string& path) const;
  /// Builds a recipe that was read from `file` (named in errors).
  Result<std::vector<float>> Build(const nlohmann::json& recipe, const std::string& file) const;
  Result<std::vector<float>> BuildSound(const nlohmann::json& recipe, const std::string& file) const;
  Result<std::vector<float>> BuildMusic(const nlohmann::json& recipe, const std::string& file) const;
  /// Checks a music recipe and plans its notes, rendering none yet: the samples come from the
  /// returned Rendering, piece by piece.
  Result<Rendering> StartMusic(const nlohmann::json& recipe, const std::string& file) const;
  /// The same for a sound recipe, or a music one (as Build chooses).
  Result<Rendering> Start(const nlohmann::json& recipe, const std::string& file) const;
  /// Reads the recipe file `path` and checks it as Load does, without making its samples where it
  /// can (a sound's layers are checked, not played; music's notes are planned, not rendered); the error Load would give.
  std::optional<LoadError> Check(const AssetDatabase& assets, const std::string& path) const;

 private:
  /// A sound recipe checked and planned, its layers not rendered yet.
  Result<Rendering> StartSound(const nlohmann::json& recipe, const std::string& file) const;
  int _sampleRate;
};

}  // namespace engine
