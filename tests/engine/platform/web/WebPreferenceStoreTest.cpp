/*
 * Checks how a player's profile is kept as one JSON item in browser storage. Set and delete calls
 * change the open store, and Flush writes the result to the item, so the tests open a second store
 * on the same storage to see what a reload would find. The later tests cover a browser that
 * refuses the write, an item that cannot be read as a profile, and single values that do not fit.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/platform/web/WebPreferenceStore.h"
#include "support/LogCapture.h"

namespace {

using engine::web::MemoryBrowserStorage;
using engine::web::WebPreferenceStore;

constexpr const char* kItem = WebPreferenceStore::kDefaultItem;

TEST(WebPreferenceStoreTest, FlushedValuesSurviveAReloadAndUnflushedOnesAreLost) {
  MemoryBrowserStorage storage;
  {
    auto store = WebPreferenceStore::Open(storage);
    store->SetInt("GAME_LEVEL", 2);
    store->SetString("PLAYER_NICKNAME", "Player1");
    store->SetInt("PLAYER_MONEY", -40);
    ASSERT_TRUE(store->Flush());
    // The store is destroyed with this change pending and the reload must still read 2, so
    // destruction must not flush.
    store->SetInt("GAME_LEVEL", 9);  // never flushed
  }
  auto store = WebPreferenceStore::Open(storage);
  EXPECT_EQ(store->GetInt("GAME_LEVEL"), 2);
  EXPECT_EQ(store->GetInt("PLAYER_MONEY"), -40);
  EXPECT_EQ(store->GetString("PLAYER_NICKNAME"), "Player1");
  EXPECT_EQ(store->GetInt("PLAYER_NICKNAME", 5), 5) << "a text read as an integer gives the fallback";
  EXPECT_FALSE(store->HasKey("COUNTRY_ID"));
  // A deletion follows the same path as a set: it reaches the storage with the next Flush, and the
  // other keys stay.
  store->DeleteKey("GAME_LEVEL");
  ASSERT_TRUE(store->Flush());
  EXPECT_FALSE(WebPreferenceStore::Open(storage)->HasKey("GAME_LEVEL"));
  EXPECT_TRUE(WebPreferenceStore::Open(storage)->HasKey("PLAYER_MONEY"));
}

TEST(WebPreferenceStoreTest, KeepsTheKeysAndTypesAsTheGameWroteThem) {
  MemoryBrowserStorage storage;
  auto store = WebPreferenceStore::Open(storage);
  store->SetInt("PLAYER_MONEY", 250);
  store->SetString("PLAYER_NICKNAME", "7");
  ASSERT_TRUE(store->Flush());
  // Reads the raw item, since the types matter there: a nickname "7" saved as a number would come
  // back from GetString as the fallback.
  const auto stored = nlohmann::json::parse(storage.Items().at(kItem));
  EXPECT_EQ(stored["version"], 1);
  EXPECT_TRUE(stored["values"]["PLAYER_MONEY"].is_number_integer());
  EXPECT_TRUE(stored["values"]["PLAYER_NICKNAME"].is_string()) << "a text of digits stays a text";
}

TEST(WebPreferenceStoreTest, AFlushTheBrowserRefusesKeepsTheChangesForTheNextFlush) {
  MemoryBrowserStorage storage;
  storage.SetQuota(40);  // too small for any profile
  test::LogCapture log;
  auto store = WebPreferenceStore::Open(storage);
  store->SetInt("GAME_LEVEL", 3);
  store->SetString("PLAYER_NICKNAME", "A rather long nickname");
  EXPECT_FALSE(store->Flush());
  // The second attempt fails like the first but must not log again. Both changed keys still count
  // as pending afterwards.
  EXPECT_FALSE(store->Flush());
  EXPECT_EQ(store->PendingCount(), 2u);
  EXPECT_TRUE(storage.Items().empty()) << "nothing half-written";
  EXPECT_EQ(log.Lines().size(), 1u) << "the failure is reported once, not at every flush";
  // A quota of 0 means no limit, so this flush can write what the two refused ones kept.
  storage.SetQuota(0);
  ASSERT_TRUE(store->Flush());
  EXPECT_EQ(store->PendingCount(), 0u);
  EXPECT_TRUE(log.HasContaining(engine::LogLevel::Info, "is saved again"));
  auto reloaded = WebPreferenceStore::Open(storage);
  EXPECT_EQ(reloaded->GetInt("GAME_LEVEL"), 3);
  EXPECT_EQ(reloaded->GetString("PLAYER_NICKNAME"), "A rather long nickname");
}

TEST(WebPreferenceStoreTest, ADamagedProfileIsMovedAsideUntouchedAndANewOneStarted) {
  // `reason` is the text the warning must contain. A missing version is reported as null.
  const struct {
    const char* name;
    const char* stored;
    const char* reason;
  } cases[] = {
      {"not JSON", "{\"version\": 1, \"values\": {", "is not JSON"},
      {"an array", "[1, 2]", "is not a profile"},
      {"values not an object", "{\"version\": 1, \"values\": 3}", "is not a profile"},
      {"another version", "{\"version\": 7, \"values\": {}}", "has version 7, expected 1"},
      {"no version", "{\"values\": {\"GAME_LEVEL\": 4}}", "has version null, expected 1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    MemoryBrowserStorage storage;
    std::string error;
    ASSERT_TRUE(storage.SetItem(kItem, c.stored, error));
    test::LogCapture log;
    auto store = WebPreferenceStore::Open(storage);
    // The last case does hold a GAME_LEVEL, so this shows that nothing is taken over from a
    // rejected profile.
    EXPECT_FALSE(store->HasKey("GAME_LEVEL"));
    EXPECT_EQ(storage.Items().at(std::string(kItem) + ".damaged"), c.stored);
    EXPECT_TRUE(log.HasContaining(engine::LogLevel::Warning, c.reason));
    // Nothing is pending here, yet the flush must write, or the storage would be left without a
    // current profile.
    ASSERT_TRUE(store->Flush()) << "a new profile is written even before anything is set";
    EXPECT_EQ(nlohmann::json::parse(storage.Items().at(kItem))["version"], 1);
  }
}

TEST(WebPreferenceStoreTest, ValuesTheGameCannotHoldAreSkippedAndTheRestKept) {
  MemoryBrowserStorage storage;
  std::string error;
  // BIG is 2 to the power of 32, which cut down to 32 bits would read as 0; it must be skipped,
  // not truncated. FLAG and RATE are valid JSON but neither integer nor text.
  ASSERT_TRUE(storage.SetItem(
      kItem, R"({"version": 1, "values": {"BIG": 4294967296, "FLAG": true, "RATE": 0.5, "GAME_LEVEL": 2}})", error));
  test::LogCapture log;
  auto store = WebPreferenceStore::Open(storage);
  EXPECT_EQ(store->GetInt("GAME_LEVEL"), 2);
  EXPECT_FALSE(store->HasKey("BIG"));
  EXPECT_FALSE(store->HasKey("FLAG"));
  EXPECT_FALSE(store->HasKey("RATE"));
  EXPECT_TRUE(log.HasContaining(engine::LogLevel::Warning, "'BIG' holds 4294967296, outside 32 bits"));
  EXPECT_TRUE(log.HasContaining(engine::LogLevel::Warning, "'FLAG' holds true"));
  EXPECT_FALSE(storage.Items().count(std::string(kItem) + ".damaged")) << "the profile itself is sound";
}

}  // namespace
