#include "Source/Feedback/GameFeedback.h"

#include <chrono>
#include <limits>

#include <fmt/format.h>

#include "engine/assets/AssetDatabase.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/SoundSynth.h"
#include "engine/core/Assert.h"
#include "engine/core/BitCast.h"
#include "engine/core/Log.h"
#include "engine/loop/Engine.h"
#include "engine/routines/DelayScheduler.h"

namespace Source::Feedback {

namespace {
/// The synthesis a frame may hold: a few milliseconds keep every frame short on every platform,
/// the one-thread page too, since it all runs on the main thread between frames' work.
constexpr std::chrono::microseconds kSynthesisPerFrame{3000};
}  // namespace

GameFeedback& GameFeedback::Of(engine::Engine& engine) { return engine.GameService<GameFeedback>(); }

std::string GameFeedback::Start(engine::Engine& engine, const std::string& tablePath) {
  ENGINE_ASSERT(!Started(), "the game's feedback starts once");
  auto table = engine.Assets().LoadAsset<FeedbackTable>(tablePath);
  if (!table) return table.Error().ToString();
  _table = table.Value();
  _engine = &engine;
  // Every cue's recipe is checked now; its samples are made after the first frame is drawn (or at
  // its first play, if that comes sooner).
  const engine::SoundSynth synth(engine.Audio().SampleRate());
  for (const FeedbackCue& cue : _table->cues) {
    const auto slot = static_cast<size_t>(cue.event);
    _cues[slot] = &cue;
    _sounds[slot] = 0;
    if (auto problem = synth.Check(engine.Assets(), SoundPath(cue.sound))) {
      _engine = nullptr;
      return problem->ToString();
    }
  }
  engine::DelayScheduler& delays = engine.Delays();
  _makingCueSounds = true;
  delays.InvokeDelayed(0.0, [this, &delays] { delays.InvokeDelayed(0.0, [this] { MakeCueSounds(); }); });
  // A copy of the game's generator gives a seed that follows --seed while the game's own draws stay as they were.
  engine::Random copy = engine.GetRandom();
  _pitchRandom.Seed(engine::BitCast<uint64_t>(copy.Unit()) ^ 0x5eed'f00d'0000'0001ull);
  _settings = std::make_unique<PlayerSettings>(engine.Preferences(), engine.Audio(), engine.Haptics());
  engine.ButtonClicked().AddListener([this] { Play(EFeedbackEvent::BUTTON_TAP); });
  return {};
}

PlayerSettings& GameFeedback::Settings() {
  ENGINE_ASSERT(_settings != nullptr, "the settings exist once the game's feedback has started");
  return *_settings;
}

std::string GameFeedback::SoundPath(const std::string& name) { return "sounds/" + name + ".json"; }

void GameFeedback::MakeCueSounds(size_t fromSlot) {
  if (!Started()) return;
  // A piece of synthesis a frame, so that making them all never stalls one frame.
  const auto until = std::chrono::steady_clock::now() + kSynthesisPerFrame;
  size_t slot = fromSlot;
  while (slot < _cues.size() && std::chrono::steady_clock::now() < until) {
    if (!_cueInProgress) {
      if (_sounds[slot] != 0 || !_cues[slot]) {
        ++slot;
        continue;
      }
      if ((_sounds[slot] = _engine->Audio().FindSound(_cues[slot]->sound)) != 0) continue;
      std::string error;
      _cueInProgress = StartSynthesis(_cues[slot]->sound, error);
      if (!_cueInProgress) {
        engine::Log::Error("Feedback: " + std::string(engine::EnumName(_cues[slot]->event)) + " is silent: " + error);
        ++slot;
        continue;
      }
      _cueInProgressSlot = slot;
    }
    const std::chrono::duration<double> left = until - std::chrono::steady_clock::now();
    if (_cueInProgress->RenderFor(left.count())) {
      FinishCueSound();
      ++slot;
    }
  }
  _makingCueSounds = slot < _cues.size();
  if (_makingCueSounds) _engine->Delays().InvokeDelayed(0.0, [this, slot] { MakeCueSounds(slot); });
}

void GameFeedback::FinishCueSound() {
  const size_t slot = _cueInProgressSlot;
  std::vector<float> samples = _cueInProgress->TakeSamples();
  _cueInProgress.reset();
  // Played meanwhile under another cue with the same sound: that one is already registered.
  const std::string& name = _cues[slot]->sound;
  engine::AudioSystem& audio = _engine->Audio();
  _sounds[slot] = audio.FindSound(name);
  if (_sounds[slot] == 0) _sounds[slot] = audio.AddSound(name, std::move(samples));
  if (_sounds[slot] == 0) {
    engine::Log::Error("Feedback: " + std::string(engine::EnumName(_cues[slot]->event)) + " is silent: " + SoundPath(name) +
                       ": the sound could not be registered (see the log)");
  }
}

engine::SoundId GameFeedback::CueSound(size_t slot) {
  if (_sounds[slot] != 0 || !_cues[slot]) return _sounds[slot];
  // Being made over frames: the rest is made now.
  if (_cueInProgress && _cueInProgressSlot == slot) {
    _cueInProgress->RenderSamples(std::numeric_limits<size_t>::max());
    FinishCueSound();
    return _sounds[slot];
  }
  std::string error;
  _sounds[slot] = LoadSound(_cues[slot]->sound, error);
  if (_sounds[slot] == 0) {
    engine::Log::Error("Feedback: " + std::string(engine::EnumName(_cues[slot]->event)) + " is silent: " + error);
  }
  return _sounds[slot];
}

std::optional<engine::SoundSynth::Rendering> GameFeedback::StartSynthesis(const std::string& name, std::string& error) {
  const std::string path = SoundPath(name);
  engine::AssetDatabase& assets = _engine->Assets();
  auto text = assets.ReadFile(path);
  if (!text) {
    error = text.Error().ToString();
    return std::nullopt;
  }
  auto document = assets.ParseDocument(path, text.Value());
  if (!document) {
    error = document.Error().ToString();
    return std::nullopt;
  }
  auto planned = engine::SoundSynth(_engine->Audio().SampleRate()).Start(*document.Value(), path);
  if (!planned) {
    error = planned.Error().ToString();
    return std::nullopt;
  }
  return std::move(planned.Value());
}

engine::SoundId GameFeedback::LoadSound(const std::string& name, std::string& error) {
  engine::AudioSystem& audio = _engine->Audio();
  if (engine::SoundId known = audio.FindSound(name)) return known;
  auto synthesis = StartSynthesis(name, error);
  if (!synthesis) return 0;
  synthesis->RenderSamples(std::numeric_limits<size_t>::max());
  engine::SoundId id = audio.AddSound(name, synthesis->TakeSamples());
  if (id == 0) error = SoundPath(name) + ": the sound could not be registered (see the log)";
  return id;
}

void GameFeedback::Play(EFeedbackEvent event) {
  if (!Started()) return;
  const auto slot = static_cast<size_t>(event);
  const FeedbackCue* cue = _cues[slot];
  if (!cue) return;
  const CueLimiter::Decision d = _limiters[slot].Next(*cue, _engine->GetTime().RealTime());
  if (!d.play) return;
  const float pitch = _pitchRandom.Range(cue->pitchMin, cue->pitchMax) * d.pitchFactor;
  engine::AudioSystem& audio = _engine->Audio();
  if (const engine::SoundId sound = CueSound(slot)) audio.Play(sound, cue->volume, pitch, engine::AudioBus::Effects);
  if (cue->hapticMilliseconds > 0) _engine->Haptics().Vibrate(cue->hapticMilliseconds, cue->hapticStrength);
  engine::Log::Info(fmt::format("Feedback: {} at audio frame {}", engine::EnumName(event), audio.DeviceFrame()));
}

void GameFeedback::StartTownMusic(int levelIndex) {
  if (!Started()) return;
  // Two zero delays: the first runs in this frame's routine phase, the second in the next frame's,
  // after this frame is drawn. The feedback service lives as long as the engine that runs them.
  const int request = ++_musicRequest;
  engine::DelayScheduler& delays = _engine->Delays();
  delays.InvokeDelayed(0.0, [this, &delays, request, levelIndex] {
    delays.InvokeDelayed(0.0, [this, request, levelIndex] {
      if (request == _musicRequest) PlayTownMusic(levelIndex);
    });
  });
}

void GameFeedback::PlayTownMusic(int levelIndex) {
  const TownMusic* music = _table->MusicFor(levelIndex);
  const int town = music ? static_cast<int>(music - _table->townMusic.data()) : -1;
  if (_music != 0 && town == _musicLevel) return;
  StopMusic();
  if (!music) return;
  engine::AudioSystem& audio = _engine->Audio();
  if (const engine::SoundId made = audio.FindSound(music->sound)) {
    PlayLoop(*music, made, town);
    return;
  }
  _musicInProgressRequest = _musicRequest;
  // The same loop already being made (a restart, or a level of the same town) just goes on.
  if (_musicInProgress && _musicInProgressOf->sound == music->sound) {
    _musicInProgressOf = music;
    return;
  }
  std::string error;
  auto planned = StartSynthesis(music->sound, error);
  if (!planned) {
    engine::Log::Error("Feedback: the music of level " + std::to_string(levelIndex) + " is silent: " + error);
    return;
  }
  _musicInProgress = std::move(planned);
  _musicInProgressOf = music;
  const int build = ++_musicBuild;
  ContinueMusic(build);
}

void GameFeedback::ContinueMusic(int build) {
  if (build != _musicBuild || !_musicInProgress) return;
  // The cues' sounds come first, and one frame holds one share of synthesis.
  if (_makingCueSounds || !_musicInProgress->RenderFor(std::chrono::duration<double>(kSynthesisPerFrame).count())) {
    _engine->Delays().InvokeDelayed(0.0, [this, build] { ContinueMusic(build); });
    return;
  }
  const TownMusic& music = *_musicInProgressOf;
  std::vector<float> samples = _musicInProgress->TakeSamples();
  _musicInProgress.reset();
  _musicInProgressOf = nullptr;
  engine::AudioSystem& audio = _engine->Audio();
  const engine::SoundId sound = audio.AddSound(music.sound, std::move(samples));
  if (sound == 0) {
    engine::Log::Error("Feedback: the music " + music.sound + " is silent: it could not be registered (see the log)");
    return;
  }
  // A start or stop that came while the loop was made wins over this one (kept for later).
  if (_musicInProgressRequest != _musicRequest) return;
  PlayLoop(music, sound, static_cast<int>(&music - _table->townMusic.data()));
}

void GameFeedback::PlayLoop(const TownMusic& music, engine::SoundId sound, int town) {
  engine::AudioSystem& audio = _engine->Audio();
  _music = audio.Play(sound, music.volume, 1.0f, engine::AudioBus::Music, true);
  _musicLevel = town;
  engine::Log::Info(fmt::format("Feedback: music {} at audio frame {}", music.sound, audio.DeviceFrame()));
}

void GameFeedback::StopMusic() {
  if (!Started()) return;
  ++_musicRequest;
  if (_music == 0) return;
  _engine->Audio().Stop(_music, _table->musicFadeSeconds);
  _music = 0;
  _musicLevel = -1;
}

}  // namespace Source::Feedback
