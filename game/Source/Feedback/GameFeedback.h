#pragma once
/// What the player hears and feels of the game: one service per running game that plays the
/// feedback table's cue for an event (with its rate limit, streak pitch and vibration), the towns'
/// music loops, and that owns the player's sound settings. Game code calls one line per event:
///
///   Feedback::GameFeedback::Of(GetEngine()).Play(Feedback::EFeedbackEvent::TRADE_PICKED);
///
/// Until Start has run (tests that build a scene by hand) every call does nothing.

#include <array>
#include <memory>
#include <optional>
#include <string>

#include "Source/Feedback/CueLimiter.h"
#include "Source/Feedback/EFeedbackEvent.h"
#include "Source/Feedback/FeedbackTable.h"
#include "Source/PlayerSettings.h"
#include "engine/audio/AudioTypes.h"
#include "engine/audio/SoundSynth.h"
#include "engine/core/Event.h"
#include "engine/core/Random.h"

namespace engine {
class Engine;
}

namespace Source::Feedback {

class GameFeedback {
 public:
  /// The running game's service.
  static GameFeedback& Of(engine::Engine& engine);

  /// Loads the table (`tablePath` under the assets), checks every cue's recipe, reads the player's
  /// settings and plays a tap for every UI button click. The cues' sounds are synthesised after the
  /// next frame is drawn (a cue played before then is made at once). Returns what failed, naming
  /// the file and the JSON path, or an empty string. Once per game.
  std::string Start(engine::Engine& engine, const std::string& tablePath = FeedbackTable::kDefaultPath);
  bool Started() const { return _engine != nullptr; }

  /// Plays the event's cue now, unless its rate limit drops it. Logs each play with the audio clock.
  void Play(EFeedbackEvent event);
  /// Starts the music loop of level `levelIndex` after the level's first frame is drawn, fading out
  /// whatever music played before. The first time a town's music is wanted it is synthesised a few
  /// milliseconds a frame (silence until the whole loop is made), so the town never freezes for it.
  /// The same town's music already playing goes on.
  void StartTownMusic(int levelIndex);
  /// Fades the music out (the win).
  void StopMusic();

  /// The player's settings; valid once started.
  PlayerSettings& Settings();

 private:
  /// Plays the town's music now if it is made, else starts (or goes on) making it.
  void PlayTownMusic(int levelIndex);
  /// Renders the next piece of the music being made; when done, registers it and plays it unless
  /// another start or stop came meanwhile. `build` tells a stale frame's call from the current one.
  void ContinueMusic(int build);
  void PlayLoop(const TownMusic& music, engine::SoundId sound, int town);
  static std::string SoundPath(const std::string& name);
  /// Makes the cues' sounds not made yet from `fromSlot` on, a few milliseconds' worth each frame.
  void MakeCueSounds(size_t fromSlot = 0);
  /// Registers the cue sound whose synthesis has just finished.
  void FinishCueSound();
  /// The sound `name`'s recipe read and checked, ready to render; nothing (and `error` says why) on failure.
  std::optional<engine::SoundSynth::Rendering> StartSynthesis(const std::string& name, std::string& error);
  /// The cue's sound in `slot`, made now if it is not yet (0, logged, when it cannot be).
  engine::SoundId CueSound(size_t slot);
  /// The sound `name` from its recipe sounds/<name>.json, synthesised on first use; 0 on failure
  /// (and `error` says why).
  engine::SoundId LoadSound(const std::string& name, std::string& error);

  engine::Engine* _engine = nullptr;
  std::shared_ptr<const FeedbackTable> _table;
  std::array<const FeedbackCue*, kFeedbackEventCount> _cues{};
  std::array<engine::SoundId, kFeedbackEventCount> _sounds{};
  std::array<CueLimiter, kFeedbackEventCount> _limiters{};
  std::unique_ptr<PlayerSettings> _settings;
  /// The pitch draws: a stream of their own, seeded from the game's generator without drawing from
  /// it, so that sound never changes what the crowd does with the same seed.
  engine::Random _pitchRandom{0};
  std::optional<engine::SoundSynth::Rendering> _cueInProgress;  // the cue sound being made over frames
  size_t _cueInProgressSlot = 0;
  bool _makingCueSounds = false;  // the music waits for them: a frame holds one share of synthesis
  engine::VoiceId _music = 0;
  int _musicLevel = -1;
  int _musicRequest = 0;  // the latest StartTownMusic or StopMusic: an older waiting start is dropped
  /// The town music being synthesised over frames, the request that waits for it and its build number.
  std::optional<engine::SoundSynth::Rendering> _musicInProgress;
  const TownMusic* _musicInProgressOf = nullptr;
  int _musicInProgressRequest = 0;
  int _musicBuild = 0;
};

}  // namespace Source::Feedback
