/*
 * Names the JSON fields of the feedback table, looks up rows for events and levels, and checks the
 * values before they are relied on. The lookups return pointers into the table's own vectors, so
 * those pointers last only while the table lives and its vectors stay unchanged. The check walks
 * the cues, then the town music, then the fade, and returns the first problem it meets with the
 * JSON path of the field.
 */
#include "Source/Feedback/FeedbackTable.h"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>

#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/FieldVisitor.h"

namespace Source::Feedback {

ENGINE_REGISTER_ASSET_AS(FeedbackTable, "FeedbackTable")

void FeedbackCue::Reflect(engine::FieldVisitor& v) {
  // These strings are the keys used in feedback.json, so renaming one means changing the asset
  // with it.
  v.Field("event", event);
  v.Field("sound", sound);
  v.Field("volume", volume);
  v.Field("pitchMin", pitchMin);
  v.Field("pitchMax", pitchMax);
  v.Field("hapticMilliseconds", hapticMilliseconds);
  v.Field("hapticStrength", hapticStrength);
  v.Field("maxPerSecond", maxPerSecond);
  v.Field("streakSeconds", streakSeconds);
  v.Field("streakPitchStep", streakPitchStep);
  v.Field("streakPitchMax", streakPitchMax);
}

void TownMusic::Reflect(engine::FieldVisitor& v) {
  v.Field("sound", sound);
  v.Field("volume", volume);
}

// A linear scan that returns the first match; CheckFields rejects a second row for the same event,
// so the order of rows does not matter.
const FeedbackCue* FeedbackTable::Find(EFeedbackEvent event) const {
  for (const FeedbackCue& cue : cues) {
    if (cue.event == event) return &cue;
  }
  return nullptr;
}

const TownMusic* FeedbackTable::MusicFor(int levelIndex) const {
  // The empty list must leave first: the clamp below would otherwise get an upper bound of -1,
  // under its lower bound of 0.
  if (townMusic.empty()) return nullptr;
  // With three loops, level 5 gives index 2 and level -1 gives index 0. GameFeedback subtracts the
  // vector's start from this pointer to get the town's index, so it must point at the element
  // itself.
  return &townMusic[static_cast<size_t>(std::clamp(levelIndex, 0, static_cast<int>(townMusic.size()) - 1))];
}

void FeedbackTable::Reflect(engine::FieldVisitor& v) {
  v.Field("cues", cues);
  v.Field("townMusic", townMusic);
  v.Field("musicFadeSeconds", musicFadeSeconds);
}

namespace {

// A sound name is a file name under sounds/: no folders, nothing a path could climb out with.
bool IsSoundName(const std::string& name) {
  // all_of is true for an empty range, so an empty name needs its own test.
  if (name.empty()) return false;
  // Taking unsigned char keeps bytes above 127 from reaching isalnum as negative values, which it
  // does not accept.
  return std::all_of(name.begin(), name.end(), [](unsigned char c) { return std::isalnum(c) || c == '_' || c == '-'; });
}

std::optional<engine::Asset::FieldProblem> CheckSound(const std::string& at, const std::string& name) {
  if (IsSoundName(name)) return std::nullopt;
  return engine::Asset::FieldProblem{
      at + ".sound", fmt::format("expected the name of a sound recipe (letters, digits, _ and -), found \"{}\"", name)};
}

std::optional<engine::Asset::FieldProblem> CheckVolume(const std::string& at, float volume) {
  // NaN fails both comparisons and so falls through to the problem; the negated tests in
  // CheckFields reject it the same way.
  if (volume >= 0.0f && volume <= 1.0f) return std::nullopt;
  return engine::Asset::FieldProblem{at + ".volume", fmt::format("expected a volume in [0, 1], found {}", volume)};
}

}  // namespace

std::optional<engine::Asset::FieldProblem> FeedbackTable::CheckFields() const {
  for (size_t i = 0; i < cues.size(); ++i) {
    const FeedbackCue& c = cues[i];
    const std::string at = fmt::format("cues[{}]", i);
    if (auto p = CheckSound(at, c.sound)) return p;
    if (auto p = CheckVolume(at, c.volume)) return p;
    // The mixer plays pitches by resampling: keep them where a short effect still sounds like itself.
    if (!(c.pitchMin >= 0.25f && c.pitchMin <= 4.0f)) {
      return FieldProblem{at + ".pitchMin", fmt::format("expected a pitch in [0.25, 4], found {}", c.pitchMin)};
    }
    // Runs after pitchMin has passed, so the range drawn from is never reversed.
    if (!(c.pitchMax >= c.pitchMin && c.pitchMax <= 4.0f)) {
      return FieldProblem{at + ".pitchMax",
                          fmt::format("expected a pitch in [pitchMin {}, 4], found {}", c.pitchMin, c.pitchMax)};
    }
    if (c.hapticMilliseconds < 0 || c.hapticMilliseconds > 1000) {
      return FieldProblem{at + ".hapticMilliseconds",
                          fmt::format("expected 0 to 1000 milliseconds, found {}", c.hapticMilliseconds)};
    }
    if (!(c.hapticStrength >= 0.0f && c.hapticStrength <= 1.0f)) {
      return FieldProblem{at + ".hapticStrength",
                          fmt::format("expected a strength in [0, 1], found {}", c.hapticStrength)};
    }
    if (!(c.maxPerSecond >= 0.0f)) {
      return FieldProblem{at + ".maxPerSecond",
                          fmt::format("expected 0 (no limit) or more plays a second, found {}", c.maxPerSecond)};
    }
    if (!(c.streakSeconds >= 0.0f)) {
      return FieldProblem{at + ".streakSeconds", fmt::format("expected 0 (no streak) or more seconds, found {}", c.streakSeconds)};
    }
    if (!(c.streakPitchStep >= 0.0f)) {
      return FieldProblem{at + ".streakPitchStep", fmt::format("expected a step of 0 or more, found {}", c.streakPitchStep)};
    }
    // The streak factor multiplies the drawn pitch, so the highest product must stay within 4: a
    // pitchMax of 2 allows a factor of up to 2. A cap below 1 would lower even the first play of a
    // streak.
    if (!(c.streakPitchMax >= 1.0f && c.pitchMax * c.streakPitchMax <= 4.0f)) {
      return FieldProblem{at + ".streakPitchMax",
                          fmt::format("expected a factor from 1 up to 4 / pitchMax, found {}", c.streakPitchMax)};
    }
    // Compares with earlier rows only, so the later of two duplicates is the one reported.
    for (size_t j = 0; j < i; ++j) {
      if (cues[j].event == c.event) {
        return FieldProblem{at + ".event", fmt::format("{} already has a row, cues[{}]", engine::EnumName(c.event), j)};
      }
    }
  }
  for (size_t i = 0; i < townMusic.size(); ++i) {
    const std::string at = fmt::format("townMusic[{}]", i);
    if (auto p = CheckSound(at, townMusic[i].sound)) return p;
    if (auto p = CheckVolume(at, townMusic[i].volume)) return p;
  }
  if (!(musicFadeSeconds >= 0.0f && musicFadeSeconds <= 10.0f)) {
    return FieldProblem{"musicFadeSeconds", fmt::format("expected 0 to 10 seconds, found {}", musicFadeSeconds)};
  }
  return std::nullopt;
}

}  // namespace Source::Feedback
