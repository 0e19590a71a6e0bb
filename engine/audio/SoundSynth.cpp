// The synth reads a recipe into plain layer descriptions first (checking every key and range, so
// an error names its JSON path), then renders each layer sample by sample: an oscillator whose
// phase advances by the (possibly sweeping) frequency, shaped by the envelope and the filters, and
// added into the sound, or, for music, into the loop at the note's position, wrapping at the end.
#include "engine/audio/SoundSynth.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>
#include <optional>

#include <fmt/format.h>

#include "engine/assets/AssetDatabase.h"
#include "engine/core/Assert.h"

namespace engine {

namespace {

using nlohmann::json;

// This limit applies twice. Each single time in a recipe may reach it, and StartSound checks the
// sum again, so a start of 20 s with a duration of 15 s passes field by field and is still
// refused.
constexpr double kMaxSoundSeconds = 30.0;
constexpr double kMaxLoopSeconds = 300.0;
constexpr size_t kMaxLayers = 64;
constexpr size_t kMaxTracks = 32;
// Counts the notes written in one track, not the notes played: a short pattern is repeated to fill
// the loop, so the planned strokes can far outnumber it.
constexpr size_t kMaxNotes = 4096;

/// Whole frames covering `seconds` (a time that is a whole number of frames gives exactly that).
size_t FramesFor(double seconds, int rate) { return size_t(std::ceil(seconds * rate - 1e-6)); }

// Thrown by the readers below and caught in StartSound and StartMusic, which add the file name and
// return a LoadError. It does not derive from std::exception, so a handler for standard exceptions
// lets it pass.
struct RecipeError {
  std::string path;
  std::string message;
};

enum class Wave { Sine, Triangle, Square, Saw, Noise };

// Attack, decay and release are seconds; sustain is a level from 0 to 1. The short default attack
// and release ramp the sound in and out, where an abrupt edge would click.
struct Envelope {
  double attack = 0.005;
  double decay = 0.0;
  double sustain = 1.0;
  double release = 0.02;
};

// Strokes and voices hold pointers to layers rather than copies, so a layer must stay where it is
// from planning until the last sample is rendered.
struct Layer {
  Wave wave = Wave::Sine;
  double frequency = 440.0;              // Hz, or a ratio of the note's frequency in an instrument
  std::optional<double> sweepTo;         // the same unit as frequency
  bool exponentialSweep = true;
  double duty = 0.5;
  double volume = 1.0;
  double start = 0.0;
  double duration = 0.1;                 // the held part; a note's length in an instrument
  Envelope envelope;
  double lowPass = 0.0;                  // cutoff in Hz; 0: none
  double highPass = 0.0;
  uint32_t seed = 1;
};

// Words the "found ..." half of an error. Signed, unsigned and floating-point values are separate
// types to the JSON library and all reach the default.
std::string TypeName(const json& value) {
  switch (value.type()) {
    case json::value_t::null: return "null";
    case json::value_t::boolean: return "a boolean";
    case json::value_t::string: return "a string";
    case json::value_t::array: return "an array";
    case json::value_t::object: return "an object";
    case json::value_t::discarded: return "nothing";
    default: return "a number";
  }
}

/// Typed reads from one JSON object, each naming its path when the value is wrong.
class ObjectReader {
 public:
  // Rejects unknown keys before anything is read, so a misspelt optional key is an error and not a
  // silent default. The reader keeps a reference to the object, which must outlive it.
  ObjectReader(const json& object, std::string path, std::initializer_list<const char*> keys) : _object(object), _path(std::move(path)) {
    if (!object.is_object()) throw RecipeError{_path, "expected an object, found " + TypeName(object)};
    for (auto it = object.begin(); it != object.end(); ++it) {
      if (std::find_if(keys.begin(), keys.end(), [&](const char* k) { return it.key() == k; }) == keys.end()) {
        std::string known;
        for (const char* k : keys) known += (known.empty() ? "" : ", ") + std::string(k);
        throw RecipeError{Path(it.key()), "unknown key (expected one of " + known + ")"};
      }
    }
  }

  bool Has(const char* key) const { return _object.contains(key); }
  // Call this only once Has has confirmed the key: a missing one raises the JSON library's own
  // exception, which the RecipeError handlers do not catch.
  const json& At(const char* key) const { return _object.at(key); }
  std::string Path(const std::string& key) const { return _path + "." + key; }

  // An empty fallback makes the key required. A fallback is returned as it is, without the range
  // check, and a missing key is reported at the object's path because the key has none of its own.
  double Number(const char* key, std::optional<double> fallback, double min, double max) const {
    if (!Has(key)) {
      if (!fallback) throw RecipeError{_path, std::string("expected the key \"") + key + "\""};
      return *fallback;
    }
    const json& value = At(key);
    if (!value.is_number()) throw RecipeError{Path(key), "expected a number, found " + TypeName(value)};
    const double number = value.get<double>();
    // Both bounds are inclusive. Written as a negated test so that NaN, for which every comparison
    // is false, is refused too.
    if (!(number >= min && number <= max)) {
      throw RecipeError{Path(key), fmt::format("expected a number from {} to {}, found {}", min, max, number)};
    }
    return number;
  }

  std::string String(const char* key, std::optional<std::string> fallback) const {
    if (!Has(key)) {
      if (!fallback) throw RecipeError{_path, std::string("expected the key \"") + key + "\""};
      return *fallback;
    }
    const json& value = At(key);
    if (!value.is_string()) throw RecipeError{Path(key), "expected a string, found " + TypeName(value)};
    return value.get<std::string>();
  }

  const json& Array(const char* key, size_t maxEntries) const {
    if (!Has(key)) throw RecipeError{_path, std::string("expected the key \"") + key + "\""};
    const json& value = At(key);
    // Refusing an empty array means that a track has at least one note. Since ReadNote accepts
    // only beats above 0, StartMusic can divide by the pattern's length.
    if (!value.is_array() || value.empty()) {
      throw RecipeError{Path(key), "expected a non-empty array, found " + (value.is_array() ? std::string("an empty one") : TypeName(value))};
    }
    if (value.size() > maxEntries) {
      throw RecipeError{Path(key), fmt::format("expected at most {} entries, found {}", maxEntries, value.size())};
    }
    return value;
  }

 private:
  const json& _object;
  std::string _path;
};

Envelope ReadEnvelope(const json& value, const std::string& path) {
  ObjectReader reader(value, path, {"attack", "decay", "sustain", "release"});
  Envelope envelope;
  // The struct's own values serve as fallbacks, so an envelope that gives only "release" keeps the
  // default attack, decay and sustain.
  envelope.attack = reader.Number("attack", envelope.attack, 0.0, kMaxSoundSeconds);
  envelope.decay = reader.Number("decay", envelope.decay, 0.0, kMaxSoundSeconds);
  envelope.sustain = reader.Number("sustain", envelope.sustain, 0.0, 1.0);
  envelope.release = reader.Number("release", envelope.release, 0.0, kMaxSoundSeconds);
  return envelope;
}

Wave ReadWave(const ObjectReader& reader) {
  const std::string name = reader.String("wave", std::nullopt);
  if (name == "sine") return Wave::Sine;
  if (name == "triangle") return Wave::Triangle;
  if (name == "square") return Wave::Square;
  if (name == "saw") return Wave::Saw;
  if (name == "noise") return Wave::Noise;
  throw RecipeError{reader.Path("wave"), "expected sine, triangle, square, saw or noise, found \"" + name + "\""};
}

/// A layer of a sound (frequencies in Hz) or of an instrument (ratios of the note's frequency, and
/// the note gives the duration).
Layer ReadLayer(const json& value, const std::string& path, bool instrument, double nyquist, size_t index) {
  const ObjectReader reader =
      instrument ? ObjectReader(value, path,
                                {"wave", "ratio", "sweepToRatio", "sweep", "duty", "volume", "start", "envelope",
                                 "lowPass", "highPass"})
                 : ObjectReader(value, path,
                                {"wave", "frequency", "sweepTo", "sweep", "duty", "volume", "start", "duration",
                                 "envelope", "lowPass", "highPass"});
  Layer layer;
  layer.wave = ReadWave(reader);
  const char* frequencyKey = instrument ? "ratio" : "frequency";
  const char* sweepKey = instrument ? "sweepToRatio" : "sweepTo";
  // A ratio cannot be checked against half the sample rate here because the note is not known yet;
  // StartMusic does that for each note. The minimum stays above zero because the exponential sweep
  // divides by the start frequency.
  const double maxFrequency = instrument ? 64.0 : nyquist;
  const double minFrequency = instrument ? 1.0 / 64.0 : 1.0;
  if (layer.wave == Wave::Noise) {
    for (const char* key : {frequencyKey, sweepKey, "sweep", "duty"}) {
      if (reader.Has(key)) throw RecipeError{reader.Path(key), "noise has no pitch: remove this key"};
    }
  } else {
    const std::optional<double> fallback = instrument ? std::optional<double>(1.0) : std::nullopt;
    layer.frequency = reader.Number(frequencyKey, fallback, minFrequency, maxFrequency);
    if (reader.Has(sweepKey)) layer.sweepTo = reader.Number(sweepKey, std::nullopt, minFrequency, maxFrequency);
    const std::string sweep = reader.String("sweep", "exponential");
    if (sweep != "exponential" && sweep != "linear") {
      throw RecipeError{reader.Path("sweep"), "expected exponential or linear, found \"" + sweep + "\""};
    }
    layer.exponentialSweep = sweep == "exponential";
    if (reader.Has("duty") && layer.wave != Wave::Square) {
      throw RecipeError{reader.Path("duty"), "only a square wave has a duty"};
    }
    layer.duty = reader.Number("duty", 0.5, 0.01, 0.99);
  }
  layer.volume = reader.Number("volume", 1.0, 0.0, 1.0);
  layer.start = reader.Number("start", 0.0, 0.0, kMaxSoundSeconds);
  // An instrument layer leaves this field at its default, which is not used: StartMusic passes the
  // note's length as the held time instead.
  if (!instrument) layer.duration = reader.Number("duration", std::nullopt, 0.0, kMaxSoundSeconds);
  if (reader.Has("envelope")) layer.envelope = ReadEnvelope(reader.At("envelope"), reader.Path("envelope"));
  // Zero stands for "no filter" inside Layer but lies below the accepted minimum, so a recipe
  // turns a filter off by leaving its key out.
  if (reader.Has("lowPass")) layer.lowPass = reader.Number("lowPass", std::nullopt, 1.0, nyquist);
  if (reader.Has("highPass")) layer.highPass = reader.Number("highPass", std::nullopt, 1.0, nyquist);
  // The noise generator would stay at zero for ever if it started there; setting the lowest bit
  // rules that out. The seed depends only on the layer's index, so layers of one list get
  // different noise while each build of a recipe gives the same samples.
  layer.seed = uint32_t(0x9E3779B9u * uint32_t(index + 1)) | 1u;
  return layer;
}

std::vector<Layer> ReadLayers(const ObjectReader& reader, bool instrument, double nyquist) {
  const json& layers = reader.Array("layers", kMaxLayers);
  std::vector<Layer> result;
  for (size_t i = 0; i < layers.size(); ++i) {
    result.push_back(ReadLayer(layers[i], reader.Path("layers") + "[" + std::to_string(i) + "]", instrument, nyquist, i));
  }
  return result;
}

/// The envelope's level `t` seconds after the layer starts, for a held part of `held` seconds.
double EnvelopeLevel(const Envelope& e, double held, double t) {
  // An attack or decay of zero is never divided by, since its range is then empty. With attack
  // 0.01, decay 0.05 and sustain 0.7, the level at 0.035 s is 1 - 0.3 * 0.025 / 0.05 = 0.85.
  auto heldLevel = [&](double at) {
    if (at < e.attack) return at / e.attack;
    if (at < e.attack + e.decay) return 1.0 - (1.0 - e.sustain) * (at - e.attack) / e.decay;
    return e.sustain;
  };
  if (t < held) return heldLevel(t);
  if (e.release <= 0.0) return 0.0;
  // The release fades from the level actually reached, not from sustain, so a note that ends early
  // does not jump. With an attack of 0.01 s and a hold of 0.005 s, it falls from 0.5.
  const double fromLevel = held > 0.0 ? heldLevel(held) : 0.0;
  return std::max(0.0, fromLevel * (1.0 - (t - held) / e.release));
}

/// Smooths the step of a square or saw over one sample either side of it (fewer aliasing whistles).
double PolyBlep(double phase, double dt) {
  // `phase` runs from 0 to 1 with the step at the wrap, and `dt` is the phase advance per sample.
  // The correction climbs from 0 to 1 just before the wrap and from -1 to 0 just after it; at
  // phase 0.99 with dt 0.02, x is -0.5 and the result 0.25. A saw at phase 0 becomes -1 + 1 = 0,
  // the middle of its jump.
  if (phase < dt) {
    const double x = phase / dt;
    return x + x - x * x - 1.0;
  }
  if (phase > 1.0 - dt) {
    const double x = (phase - 1.0) / dt;
    return x * x + x + x + 1.0;
  }
  return 0.0;
}

/// `layer`, played at `pitch` times its frequency and held for `held` seconds, added into a sound
/// from frame `offset` on; with `wrap`, frames past the end land at the start (a loop). It renders
/// resumably: the oscillator and filter state carry over, so a layer made in pieces adds the same samples.
class LayerVoice {
 public:
  // The voice lasts for the held part plus the release, whatever the length of the output. A
  // filter coefficient is the share of the remaining difference covered per sample: a 4000 Hz
  // low-pass at 48000 Hz gives 1 - exp(-0.5236), about 0.41. Without a low-pass it is 1, which
  // follows the input; without a high-pass it is 0, which skips that stage.
  LayerVoice(const Layer& layer, double pitch, double held, double gain, int rate, size_t offset, bool wrap)
      : _layer(&layer), _held(held), _gain(gain), _rate(rate), _wrap(wrap),
        _frames(FramesFor(held + layer.envelope.release, rate)),
        _a(layer.lowPass > 0.0 ? 1.0 - std::exp(-2.0 * std::numbers::pi * layer.lowPass / rate) : 1.0),
        _b(layer.highPass > 0.0 ? 1.0 - std::exp(-2.0 * std::numbers::pi * layer.highPass / rate) : 0.0),
        _f0(layer.frequency * pitch),
        _f1(layer.sweepTo.value_or(layer.frequency) * pitch),
        _noise(layer.seed),
        _start(offset + size_t(std::llround(layer.start * rate))) {}

  bool Done() const { return _i >= _frames; }

  /// Adds up to `count` more samples into `out` (wrapping at its end for a loop); returns how many.
  size_t Render(std::vector<float>& out, size_t count) {
    const Layer& layer = *_layer;
    // Taking the minimum before adding keeps the sum from overflowing when the caller passes the
    // largest size_t to mean "everything".
    const size_t end = _i + std::min(count, _frames - _i);
    const size_t from = _i;
    for (; _i < end; ++_i) {
      // Time comes from the sample index rather than from a running sum, so it gathers no rounding
      // error and does not depend on how the work was split.
      const double t = double(_i) / _rate;
      // The sweep's progress reaches 1 when the held part ends and stays there, so the release
      // sounds at the target frequency. With no held part it starts at the target.
      const double u = _held > 0.0 ? std::min(1.0, t / _held) : 1.0;
      // The exponential form covers equal musical intervals in equal times: halfway from 440 to
      // 880 Hz it gives about 622 Hz, where the linear form gives 660. Without a sweep both ends
      // are equal and the frequency is constant.
      const double frequency = layer.exponentialSweep ? _f0 * std::pow(_f1 / _f0, u) : _f0 + (_f1 - _f0) * u;
      // The cap at half a cycle per sample also keeps the phase below 1.5 after each step, so the
      // single subtraction below is enough to wrap it.
      const double dt = std::min(0.5, frequency / _rate);
      double x = 0.0;
      switch (layer.wave) {
        case Wave::Sine: x = std::sin(2.0 * std::numbers::pi * _phase); break;
        case Wave::Triangle: x = 1.0 - 4.0 * std::fabs(_phase - 0.5); break;
        case Wave::Saw: x = 2.0 * _phase - 1.0 - PolyBlep(_phase, dt); break;
        case Wave::Square: {
          x = _phase < layer.duty ? 1.0 : -1.0;
          // A square has two steps: the rising one at phase 0 adds the correction, the falling one
          // at `duty` subtracts it. The shifted phase puts the falling step at 0, as PolyBlep
          // needs: with duty 0.25, phase 0.25 becomes fmod(1.0, 1.0) = 0.
          x += PolyBlep(_phase, dt) - PolyBlep(std::fmod(_phase + 1.0 - layer.duty, 1.0), dt);
          break;
        }
        case Wave::Noise: {
          // A 32-bit xorshift step. The state never becomes zero, so the division and subtraction
          // place it strictly between -1 and 1. The shifts and their order determine the sequence,
          // and changing them changes the sound of each noise layer.
          _noise ^= _noise << 13;
          _noise ^= _noise >> 17;
          _noise ^= _noise << 5;
          x = double(_noise) / 2147483648.0 - 1.0;
          break;
        }
      }
      _phase += dt;
      if (_phase >= 1.0) _phase -= 1.0;
      _low += _a * (x - _low);
      x = _low;
      if (_b > 0.0) {
        // The high-pass tracks the slow part of the signal and subtracts it, leaving what changes
        // faster. It works on the low-pass output, so both filters together keep a band.
        _highLow += _b * (x - _highLow);
        x -= _highLow;
      }
      // The envelope is applied after the filters, so their memory cannot smear the attack or keep
      // sound ringing past the release.
      const float sample = float(x * EnvelopeLevel(layer.envelope, _held, t) * layer.volume * _gain);
      size_t at = _start + _i;
      if (_wrap) {
        // The remainder copes with tails of any length: in a loop of 48000 frames, frame 50000
        // lands on 2000, and a release longer than the loop goes round more than once.
        at %= out.size();
      } else if (at >= out.size()) {
        // Start and length are rounded separately, so a layer's last frame can fall one past the
        // buffer. Moving the index to the end makes Done true, so the caller goes on to the next
        // stroke.
        _i = _frames;  // the rest falls past the sound's end
        break;
      }
      out[at] += sample;
    }
    return _i - from;
  }

 private:
  const Layer* _layer;
  double _held, _gain;
  int _rate;
  bool _wrap;
  size_t _frames;
  double _a, _b, _f0, _f1;
  // Together with the noise state and the sample index, these carry the voice from one Render call
  // to the next; resetting any of them between pieces would break the match with a one-shot
  // render.
  double _phase = 0.0, _low = 0.0, _highLow = 0.0;
  uint32_t _noise;
  size_t _start;
  size_t _i = 0;
};

/// Scales the samples by `volume`, then down to full scale if they still pass it.
void FinishSamples(std::vector<float>& samples, double volume) {
  // Run this exactly once per sound, since a second pass would apply the volume again. The peak is
  // measured after the volume: a mix peaking at 1.6 with volume 0.5 ends at 0.8 and is left alone,
  // while at volume 1 each sample is divided by 1.6. Quiet sounds are not raised.
  float peak = 0.0f;
  for (float& s : samples) {
    s = float(s * volume);
    peak = std::max(peak, std::fabs(s));
  }
  if (peak > 1.0f) {
    for (float& s : samples) s = std::clamp(s / peak, -1.0f, 1.0f);
  }
}

struct Note {
  std::vector<double> frequencies;  // empty: a rest
  double beats = 0.0;
};

/// "C4", "F#3", "Bb2" → Hz; "x" (a hit for noise) plays at A4.
std::optional<double> PitchFrequency(const std::string& name) {
  if (name == "x") return 440.0;
  if (name.size() < 2) return std::nullopt;
  // Semitones above C, indexed from A. Octave numbers change at C, so A and B are the highest
  // notes of their octave, not the lowest.
  static constexpr int kSemitones[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
  const char letter = char(std::toupper(static_cast<unsigned char>(name[0])));
  if (letter < 'A' || letter > 'G') return std::nullopt;
  int semitone = kSemitones[letter - 'A'];
  size_t at = 1;
  // The letter may be in either case, but a flat is only a lower-case "b" in second place, so
  // "bb3" reads as B flat 3.
  if (name[at] == '#') {
    ++semitone;
    ++at;
  } else if (name[at] == 'b') {
    --semitone;
    ++at;
  }
  const std::string octaveText = name.substr(at);
  if (octaveText.empty() || octaveText.size() > 2) return std::nullopt;
  if (!std::all_of(octaveText.begin(), octaveText.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)) || c == '-'; })) {
    return std::nullopt;
  }
  int octave = 0;
  try {
    octave = std::stoi(octaveText);
  } catch (...) {
    return std::nullopt;
  }
  if (octave < 0 || octave > 8) return std::nullopt;
  // Uses MIDI numbering, where A4 is 69: C4 gives 5 * 12 + 0 = 60, nine semitones below, or about
  // 261.6 Hz.
  const int midi = (octave + 1) * 12 + semitone;
  return 440.0 * std::pow(2.0, (midi - 69) / 12.0);
}

Note ReadNote(const json& value, const std::string& path) {
  if (!value.is_string()) throw RecipeError{path, "expected a note like \"C4:1\", found " + TypeName(value)};
  const std::string text = value.get<std::string>();
  const size_t colon = text.find(':');
  auto fail = [&](const std::string& why) -> RecipeError {
    return RecipeError{path, "expected a note like \"C4:1\", \"E3+G3:2\" or \"-:1\" (" + why + "), found \"" + text + "\""};
  };
  if (colon == std::string::npos) throw fail("no \":beats\"");
  Note note;
  try {
    size_t used = 0;
    note.beats = std::stod(text.substr(colon + 1), &used);
    // std::stod stops at the first character it cannot use, so comparing the length consumed is
    // what refuses text such as "1x".
    if (used != text.size() - colon - 1) throw fail("the beats are not a number");
  } catch (const std::logic_error&) {
    // Handles std::stod's exceptions for text that is no number and for one out of range. The
    // error thrown inside the try is a RecipeError and passes by this handler.
    throw fail("the beats are not a number");
  }
  if (!(note.beats > 0.0 && note.beats <= 1024.0)) throw fail("the beats must be above 0");
  const std::string pitches = text.substr(0, colon);
  // A rest has no frequencies but keeps its beats, so it plans no strokes and still moves the
  // following notes along.
  if (pitches == "-") return note;
  size_t from = 0;
  // The `<=` gives the empty name after a trailing "+" its own turn, so "C4+" is refused rather
  // than read as "C4". After the last name, `from` is one past the size, which ends the loop.
  while (from <= pitches.size()) {
    const size_t plus = std::min(pitches.find('+', from), pitches.size());
    const std::string name = pitches.substr(from, plus - from);
    const std::optional<double> frequency = PitchFrequency(name);
    if (!frequency) throw fail("\"" + name + "\" is no pitch from C0 to B8");
    note.frequencies.push_back(*frequency);
    from = plus + 1;
  }
  return note;
}

}  // namespace

SoundSynth::SoundSynth(int sampleRate) : _sampleRate(sampleRate) {}

Result<std::vector<float>> SoundSynth::Load(const AssetDatabase& assets, const std::string& path) const {
  Result<std::string> text = assets.ReadFile(path);
  if (!text) return text.Error();
  auto document = assets.ParseDocument(path, text.Value());
  if (!document) return document.Error();
  return Build(*document.Value(), path);
}

Result<std::vector<float>> SoundSynth::Build(const nlohmann::json& recipe, const std::string& file) const {
  // A recipe that is not an object goes on to the sound path, whose ObjectReader reports the wrong
  // type. Start must choose in the same way, or Check would test a different kind of recipe from
  // the one Load builds.
  if (recipe.is_object() && recipe.contains("tracks")) return BuildMusic(recipe, file);
  return BuildSound(recipe, file);
}

std::optional<LoadError> SoundSynth::Check(const AssetDatabase& assets, const std::string& path) const {
  Result<std::string> text = assets.ReadFile(path);
  if (!text) return text.Error();
  auto document = assets.ParseDocument(path, text.Value());
  if (!document) return document.Error();
  const nlohmann::json& recipe = *document.Value();
  // Checked by planning its layers or notes, without rendering them.
  auto planned = Start(recipe, path);
  // The plan is dropped on return. Planning does allocate the silent sample buffer, but no voice
  // runs.
  if (!planned) return planned.Error();
  return std::nullopt;
}

Result<std::vector<float>> SoundSynth::BuildSound(const nlohmann::json& recipe, const std::string& file) const {
  auto sound = StartSound(recipe, file);
  if (!sound) return sound.Error();
  sound.Value().RenderSamples(std::numeric_limits<size_t>::max());
  return sound.Value().TakeSamples();
}

Result<SoundSynth::Rendering> SoundSynth::Start(const nlohmann::json& recipe, const std::string& file) const {
  if (recipe.is_object() && recipe.contains("tracks")) return StartMusic(recipe, file);
  return StartSound(recipe, file);
}

// Everything a paused render needs. Strokes point into `instruments`, so a plan must not be copied
// member by member; moving a Rendering moves only the pointer to the plan and leaves those
// addresses valid.
struct SoundSynth::Rendering::Plan {
  /// One layer of one note: what a LayerVoice needs to add it into the loop.
  struct Stroke {
    const Layer* layer;
    // Multiplies the layer's own frequency: the note's frequency in Hz for music, where the layer
    // holds a ratio, and 1 for a sound, where the layer already holds Hz.
    double frequency;
    double held;
    double gain;
    // The frame where the note begins; LayerVoice adds the layer's own start to it.
    size_t offset;
  };
  int sampleRate = 0;
  double volume = 1.0;
  bool wrap = true;  // a loop: what rings past the end is added at the start
  std::vector<std::vector<Layer>> instruments;
  std::vector<Stroke> strokes;  // in the order the one-shot build adds them, so the sums match bit for bit
  size_t next = 0;                  // the stroke after the one sounding
  std::optional<LayerVoice> voice;  // the stroke being rendered, part done
  std::vector<float> samples;
  bool finished = false;
};

SoundSynth::Rendering::Rendering(std::unique_ptr<Plan> plan) : _plan(std::move(plan)) {}
// Defined here, where Plan is complete, because the unique_ptr must be able to delete it; the
// header only declares the type.
SoundSynth::Rendering::~Rendering() = default;
SoundSynth::Rendering::Rendering(Rendering&&) noexcept = default;
SoundSynth::Rendering& SoundSynth::Rendering::operator=(Rendering&&) noexcept = default;

bool SoundSynth::Rendering::Finished() const { return _plan->finished; }

// Plays the strokes one after another, each over its whole length, and mixes by adding into the
// shared buffer. `count` is therefore work, not output length: two layers of 9600 samples that
// sound together use up 19200.
bool SoundSynth::Rendering::RenderSamples(size_t count) {
  Plan& plan = *_plan;
  while (count > 0 && !plan.finished) {
    if (!plan.voice) {
      if (plan.next == plan.strokes.size()) {
        // The final scaling needs the whole sound (its peak, and the tail that wraps into its start).
        FinishSamples(plan.samples, plan.volume);
        plan.finished = true;
        break;
      }
      const Plan::Stroke& s = plan.strokes[plan.next++];
      plan.voice.emplace(*s.layer, s.frequency, s.held, s.gain, plan.sampleRate, s.offset, plan.wrap);
    }
    count -= plan.voice->Render(plan.samples, count);
    // A layer with neither duration nor release has no frames: Render returns 0, the voice is
    // already done, and the loop moves on without using up any of the count.
    if (plan.voice->Done()) plan.voice.reset();
  }
  // Every sample rendered: finish now rather than on a call that renders nothing.
  if (!plan.finished && !plan.voice && plan.next == plan.strokes.size()) {
    FinishSamples(plan.samples, plan.volume);
    plan.finished = true;
  }
  return plan.finished;
}

bool SoundSynth::Rendering::RenderFor(double seconds) {
  using Clock = std::chrono::steady_clock;
  const auto until = Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
  // Small pieces between looks at the clock (a few hundred microseconds each), and at least one a
  // call, so that a tiny budget still makes progress.
  constexpr size_t kSamplesPerPiece = 4096;
  do {
    RenderSamples(kSamplesPerPiece);
  } while (!Finished() && Clock::now() < until);
  // The time limit is approximate: a call can overrun by the piece in progress, and the final
  // scaling goes over the whole buffer in one step.
  return Finished();
}

std::vector<float> SoundSynth::Rendering::TakeSamples() {
  // Until the rendering is finished the buffer holds a partial, unscaled mix, and a loop's start
  // may still lack the tails that wrap into it.
  ENGINE_ASSERT(Finished(), "the music's samples are taken once every note is rendered");
  return std::move(_plan->samples);
}

Result<SoundSynth::Rendering> SoundSynth::StartSound(const nlohmann::json& recipe, const std::string& file) const {
  try {
    auto plan = std::make_unique<Rendering::Plan>();
    plan->sampleRate = _sampleRate;
    plan->wrap = false;
    const ObjectReader reader(recipe, "$", {"volume", "layers"});
    plan->volume = reader.Number("volume", 1.0, 0.0, 1.0);
    plan->instruments.push_back(ReadLayers(reader, false, _sampleRate / 2.0));
    double length = 0.0;
    for (const Layer& layer : plan->instruments.front()) {
      length = std::max(length, layer.start + layer.duration + layer.envelope.release);
      // Pointers to the layers are taken only after the list is stored in the plan and no longer
      // grows; adding a layer later could move them.
      plan->strokes.push_back({&layer, 1.0, layer.duration, 1.0, 0});
    }
    if (length <= 0.0) throw RecipeError{"$.layers", "the sound lasts no time: give a layer a duration or a release"};
    // Checked before the buffer is allocated, so an overlong recipe costs no sample memory.
    if (length > kMaxSoundSeconds) {
      throw RecipeError{"$.layers", fmt::format("the sound lasts {} s, more than {} s", length, kMaxSoundSeconds)};
    }
    plan->samples.assign(FramesFor(length, _sampleRate), 0.0f);
    return Rendering(std::move(plan));
  } catch (const RecipeError& error) {
    return LoadError{file, error.path, error.message};
  }
}

Result<std::vector<float>> SoundSynth::BuildMusic(const nlohmann::json& recipe, const std::string& file) const {
  auto music = StartMusic(recipe, file);
  if (!music) return music.Error();
  music.Value().RenderSamples(std::numeric_limits<size_t>::max());
  return music.Value().TakeSamples();
}

Result<SoundSynth::Rendering> SoundSynth::StartMusic(const nlohmann::json& recipe, const std::string& file) const {
  try {
    auto plan = std::make_unique<Rendering::Plan>();
    plan->sampleRate = _sampleRate;
    const ObjectReader reader(recipe, "$", {"tempo", "beats", "volume", "instruments", "tracks"});
    const double tempo = reader.Number("tempo", std::nullopt, 20.0, 400.0);
    const double beats = reader.Number("beats", std::nullopt, 1.0, 1024.0);
    plan->volume = reader.Number("volume", 1.0, 0.0, 1.0);
    // At tempo 96 a beat lasts 0.625 s, so 16 beats make a loop of 10 s, or 480000 frames at 48000
    // Hz.
    const double secondsPerBeat = 60.0 / tempo;
    if (beats * secondsPerBeat > kMaxLoopSeconds) {
      throw RecipeError{"$.beats", fmt::format("the loop lasts {} s, more than {} s", beats * secondsPerBeat, kMaxLoopSeconds)};
    }

    if (!reader.Has("instruments") || !reader.At("instruments").is_object() || reader.At("instruments").empty()) {
      throw RecipeError{reader.Has("instruments") ? "$.instruments" : "$",
                        "expected \"instruments\": an object of named instruments"};
    }
    const json& instrumentsJson = reader.At("instruments");
    std::vector<std::string> names;
    for (auto it = instrumentsJson.begin(); it != instrumentsJson.end(); ++it) {
      const ObjectReader instrument(it.value(), "$.instruments." + it.key(), {"layers"});
      // `names` and the plan's instruments grow in step, so a position found in one is valid in
      // the other. Tracks are read only after this loop, when the layers' addresses no longer
      // change.
      names.push_back(it.key());
      plan->instruments.push_back(ReadLayers(instrument, true, _sampleRate / 2.0));
    }

    const auto loopFrames = size_t(std::llround(beats * secondsPerBeat * _sampleRate));
    const json& tracks = reader.Array("tracks", kMaxTracks);
    for (size_t t = 0; t < tracks.size(); ++t) {
      const std::string path = "$.tracks[" + std::to_string(t) + "]";
      const ObjectReader track(tracks[t], path, {"instrument", "volume", "notes"});
      const std::string name = track.String("instrument", std::nullopt);
      auto found = std::find(names.begin(), names.end(), name);
      if (found == names.end()) throw RecipeError{track.Path("instrument"), "no instrument named \"" + name + "\""};
      const std::vector<Layer>& layers = plan->instruments[size_t(found - names.begin())];
      const double trackVolume = track.Number("volume", 1.0, 0.0, 1.0);
      const json& notesJson = track.Array("notes", kMaxNotes);
      std::vector<Note> notes;
      double patternBeats = 0.0;
      for (size_t n = 0; n < notesJson.size(); ++n) {
        notes.push_back(ReadNote(notesJson[n], track.Path("notes") + "[" + std::to_string(n) + "]"));
        patternBeats += notes.back().beats;
      }
      const double repeats = beats / patternBeats;
      // Notes of 1, 1 and 2 beats fill 16 beats in 4 repeats. The tolerance absorbs rounding in
      // the sum of fractional beats; the second test refuses a pattern so long that its ratio is
      // close enough to 0 to pass the first.
      if (std::fabs(repeats - std::round(repeats)) > 1e-6 || std::round(repeats) < 1.0) {
        throw RecipeError{track.Path("notes"),
                          fmt::format("the notes last {} beats, which do not divide the loop's {} beats", patternBeats, beats)};
      }
      for (int r = 0; r < int(std::round(repeats)); ++r) {
        // Each repeat starts from a fresh product, so rounding in the note sums does not build up
        // from one repeat to the next.
        double at = r * patternBeats;
        for (const Note& note : notes) {
          // The position is rounded from the loop's start, not by adding up rounded note lengths,
          // so tracks with different rhythms stay aligned.
          const auto offset = size_t(std::llround(at * secondsPerBeat * _sampleRate));
          for (double frequency : note.frequencies) {
            for (const Layer& layer : layers) {
              // The note's frequency times the layer's ratio must stay under half the rate.
              if (layer.wave != Wave::Noise && frequency * std::max(layer.frequency, layer.sweepTo.value_or(0.0)) >= _sampleRate / 2.0) {
                throw RecipeError{track.Path("notes"), "a note of instrument \"" + name + "\" is too high for the sample rate"};
              }
              // Each note of a chord gets the full track volume at the same offset; if the sum
              // passes full scale, the final scaling brings the whole loop down. The release is
              // added to the held time by LayerVoice, so it overlaps the next note.
              plan->strokes.push_back({&layer, frequency, note.beats * secondsPerBeat, trackVolume, offset});
            }
          }
          at += note.beats;
        }
      }
    }
    plan->samples.assign(loopFrames, 0.0f);
    return Rendering(std::move(plan));
  } catch (const RecipeError& error) {
    return LoadError{file, error.path, error.message};
  }
}

}  // namespace engine
