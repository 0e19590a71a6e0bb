/*
 * Holds the player's record in memory and writes it through to the preference store. A setter
 * pairs a Write method, which updates the member and the store's entry, with a flush; the
 * constructor uses the same Write methods but flushes once for all four. Loading ends in that
 * constructor too, so the values just read are written back and the money and level events are
 * sent at each load.
 */
#include "Source/PlayerProfile.h"

#include "engine/platform/AnalyticsClient.h"
#include "engine/platform/PreferenceStore.h"

namespace Source {

PlayerProfile PlayerProfile::LoadProfile(engine::PreferenceStore& store, engine::AnalyticsClient& analytics) {
  // HasKey is asked first so that a stored 0 counts as a real balance and is not mistaken for a
  // new player's.
  int32_t money = store.HasKey(MONEY_KEY) ? store.GetInt(MONEY_KEY) : 250;
  std::string nickname = store.HasKey(NICKNAME_KEY) ? store.GetString(NICKNAME_KEY) : "Player1";
  int32_t level = store.HasKey(GAME_LEVEL_KEY) ? store.GetInt(GAME_LEVEL_KEY) : 0;
  int32_t country = store.HasKey(COUNTRY_KEY) ? store.GetInt(COUNTRY_KEY) : 1;
  return PlayerProfile(store, analytics, money, nickname, level, country);
}

PlayerProfile::PlayerProfile(engine::PreferenceStore& store, engine::AnalyticsClient& analytics, int32_t moneyValue,
                             std::string nicknameValue, int32_t gameLevelValue, int32_t countryValue)
    : _store(&store), _analytics(&analytics) {
  // All four written, then stored at once: one write of the profile, not one a key.
  WriteMoney(moneyValue);
  WriteNickname(nicknameValue);
  WriteGameLevel(gameLevelValue);
  WriteCountryID(countryValue);
  _store->Flush();
}

// Delegates to the full constructor, so it writes over whatever the store holds under the four
// keys without reading them.
PlayerProfile::PlayerProfile(engine::PreferenceStore& store, engine::AnalyticsClient& analytics)
    : PlayerProfile(store, analytics, 50, "Player1", 0, 1) {}

void PlayerProfile::SetMoney(int32_t value) {
  WriteMoney(value);
  _store->Flush();
}

void PlayerProfile::SetNickname(const std::string& value) {
  WriteNickname(value);
  _store->Flush();
}

void PlayerProfile::SetGameLevel(int32_t value) {
  WriteGameLevel(value);
  _store->Flush();
}

void PlayerProfile::SetCountryID(int32_t value) {
  WriteCountryID(value);
  _store->Flush();
}

void PlayerProfile::WriteMoney(int32_t value) {
  // The event carries the new balance, not the difference: going from 250 to 290 reports 290.
  _analytics->DesignEvent("Money balance changed.", static_cast<float>(value));
  money = value;
  _store->SetInt(MONEY_KEY, value);
}

void PlayerProfile::WriteNickname(const std::string& value) {
  nickname = value;
  _store->SetString(NICKNAME_KEY, value);
}

void PlayerProfile::WriteGameLevel(int32_t value) {
  _analytics->DesignEvent("Game level changed.", static_cast<float>(value));
  gameLevel = value;
  _store->SetInt(GAME_LEVEL_KEY, value);
}

void PlayerProfile::WriteCountryID(int32_t value) {
  countryID = value;
  _store->SetInt(COUNTRY_KEY, value);
}

}  // namespace Source
