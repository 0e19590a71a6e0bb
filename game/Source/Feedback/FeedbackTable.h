#pragma once
/// The feedback table: for each game event, the sound it plays (volume, a pitch drawn within a
/// range), an optional vibration and an optional rate limit; and the music loop of each town. A
/// configuration asset (assets/settings/feedback.json):
///
///   {"type": "FeedbackTable", "fields": {
///     "cues": [{"event": "WORKER_JOINED", "sound": "worker_joined", "volume": 0.5,
///               "pitchMin": 0.97, "pitchMax": 1.03, "maxPerSecond": 8,
///               "streakSeconds": 0.4, "streakPitchStep": 0.04, "streakPitchMax": 1.5}, ...],
///     "townMusic": [{"sound": "music_town0", "volume": 0.35}, ...],
///     "musicFadeSeconds": 1.5}}
///
/// Sound names are recipe files under sounds/ (sounds/worker_joined.json). An event without a row
/// is silent; an event with two rows is an error.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "Source/Feedback/EFeedbackEvent.h"
#include "engine/assets/Asset.h"

namespace Source::Feedback {

/// One row: what an event plays.
struct FeedbackCue {
  EFeedbackEvent event = EFeedbackEvent::TRADE_PICKED;
  std::string sound;
  float volume = 1.0f;
  /// The pitch (playback rate) is drawn uniformly in [pitchMin, pitchMax] each time.
  float pitchMin = 1.0f;
  float pitchMax = 1.0f;
  /// A vibration with the sound: its length (0: none) and strength (0..1).
  int32_t hapticMilliseconds = 0;
  float hapticStrength = 0.0f;
  /// At most this many plays a second (0: no limit); events past it are dropped.
  float maxPerSecond = 0.0f;
  /// Events less than this apart form a streak (0: no streak); each one in a streak raises the pitch
  /// by streakPitchStep (a factor of 1 + step × place in the streak), up to streakPitchMax.
  float streakSeconds = 0.0f;
  float streakPitchStep = 0.0f;
  float streakPitchMax = 1.0f;
  void Reflect(engine::FieldVisitor& v);
};

/// A town's music loop.
struct TownMusic {
  std::string sound;
  float volume = 1.0f;
  void Reflect(engine::FieldVisitor& v);
};

class FeedbackTable final : public engine::Asset {
 public:
  static constexpr const char* kDefaultPath = "settings/feedback.json";

  std::vector<FeedbackCue> cues;
  /// One loop per level, by level index (a level past the list plays the last one).
  std::vector<TownMusic> townMusic;
  /// How long the music fades out at the win and when the level changes.
  float musicFadeSeconds = 1.0f;

  /// The row of `event`, or null when it has none.
  const FeedbackCue* Find(EFeedbackEvent event) const;
  /// The music of level `levelIndex`, or null when the table has none.
  const TownMusic* MusicFor(int levelIndex) const;

  void Reflect(engine::FieldVisitor& v) override;
  std::optional<FieldProblem> CheckFields() const override;
};

}  // namespace Source::Feedback
