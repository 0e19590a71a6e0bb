#pragma once
/// The player's stored record: money, nickname, game level and country. Every change is written
/// to the preference store and flushed at once (a new profile's four values in one flush); money
/// and level changes are also reported to analytics.

#include <cstdint>
#include <string>

namespace engine {
class AnalyticsClient;
class PreferenceStore;
}  // namespace engine

namespace Source {

class PlayerProfile {
 public:
  static constexpr const char* MONEY_KEY = "PLAYER_MONEY";
  static constexpr const char* NICKNAME_KEY = "PLAYER_NICKNAME";
  static constexpr const char* GAME_LEVEL_KEY = "GAME_LEVEL";
  static constexpr const char* COUNTRY_KEY = "COUNTRY_ID";

  /// Reads the four keys (absent keys take 250, "Player1", 0 and 1) and makes a profile of them,
  /// which writes all four back and reports money and level.
  static PlayerProfile LoadProfile(engine::PreferenceStore& store, engine::AnalyticsClient& analytics);

  PlayerProfile(engine::PreferenceStore& store, engine::AnalyticsClient& analytics, int32_t money, std::string nickname,
                int32_t gameLevel, int32_t countryID);
  /// Money 50, "Player1", level 0, country 1 (not used by the game, whose loading defaults to 250).
  PlayerProfile(engine::PreferenceStore& store, engine::AnalyticsClient& analytics);

  int32_t Money() const { return money; }
  const std::string& Nickname() const { return nickname; }
  int32_t GameLevel() const { return gameLevel; }
  int32_t CountryID() const { return countryID; }

  void SetMoney(int32_t value);
  void SetNickname(const std::string& value);
  void SetGameLevel(int32_t value);
  void SetCountryID(int32_t value);

 private:
  /// The value, in the profile and in the store (with the change's analytics event), not flushed.
  void WriteMoney(int32_t value);
  void WriteNickname(const std::string& value);
  void WriteGameLevel(int32_t value);
  void WriteCountryID(int32_t value);

  engine::PreferenceStore* _store;
  engine::AnalyticsClient* _analytics;
  int32_t money = 0;
  std::string nickname;
  int32_t gameLevel = 0;
  int32_t countryID = 0;
};

}  // namespace Source
