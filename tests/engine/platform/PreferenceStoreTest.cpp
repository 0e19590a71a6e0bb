#include <gtest/gtest.h>

#include <fstream>

#include "engine/platform/DataFolder.h"
#include "engine/platform/SqlitePreferenceStore.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

namespace {

TEST(SqlitePreferenceStoreTest, FlushedValuesSurviveReopeningAndUnflushedOnesAreLost) {
  test::TempDir dir;
  auto path = dir / "prefs.db";
  {
    auto store = engine::SqlitePreferenceStore::Open(path);
    store->SetInt("GAME_LEVEL", 2);
    store->SetString("PLAYER_NICKNAME", "Player1");
    store->SetInt("PLAYER_MONEY", -40);
    ASSERT_TRUE(store->Flush());
    store->SetInt("GAME_LEVEL", 9);  // never flushed
  }
  auto store = engine::SqlitePreferenceStore::Open(path);
  EXPECT_TRUE(store->HasKey("GAME_LEVEL"));
  EXPECT_EQ(store->GetInt("GAME_LEVEL"), 2);
  EXPECT_EQ(store->GetInt("PLAYER_MONEY"), -40);
  EXPECT_EQ(store->GetString("PLAYER_NICKNAME"), "Player1");
  EXPECT_FALSE(store->HasKey("COUNTRY_ID"));
  EXPECT_EQ(store->GetInt("COUNTRY_ID", 1), 1);
  EXPECT_EQ(store->GetInt("PLAYER_NICKNAME", 5), 5) << "a string read as an integer gives the fallback";
  store->DeleteKey("GAME_LEVEL");
  store->Flush();
  EXPECT_FALSE(engine::SqlitePreferenceStore::Open(path)->HasKey("GAME_LEVEL"));
}

TEST(SqlitePreferenceStoreTest, ADamagedFileIsMovedAsideUntouchedAndTheGameStartsWithDefaults) {
  test::TempDir dir;
  auto path = dir / "prefs.db";
  const std::string garbage = "this is not a database, it is a torn write \x01\x02\x03";
  std::ofstream(path, std::ios::binary) << garbage;
  test::LogCapture log;
  auto store = engine::SqlitePreferenceStore::Open(path);
  EXPECT_FALSE(store->HasKey("GAME_LEVEL"));
  EXPECT_TRUE(log.HasContaining(engine::LogLevel::Warning, "moved it aside to"));
  // The damaged bytes are kept, byte for byte, beside the new store.
  int asideFiles = 0;
  for (auto& entry : std::filesystem::directory_iterator(dir.Path())) {
    if (entry.path().filename().string().find("prefs.db.corrupt-") != 0) continue;
    ++asideFiles;
    std::ifstream in(entry.path(), std::ios::binary);
    std::string kept((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(kept, garbage);
  }
  EXPECT_EQ(asideFiles, 1);
  store->SetInt("GAME_LEVEL", 1);
  EXPECT_TRUE(store->Flush());
  EXPECT_EQ(engine::SqlitePreferenceStore::Open(path)->GetInt("GAME_LEVEL"), 1);
}

TEST(SqlitePreferenceStoreTest, AFolderThatCannotHoldTheStoreFallsBackToMemory) {
  test::TempDir dir;
  std::ofstream(dir / "not-a-folder") << "x";
  test::LogCapture log;
  auto store = engine::SqlitePreferenceStore::Open(dir / "not-a-folder" / "prefs.db");
  store->SetInt("GAME_LEVEL", 3);
  EXPECT_TRUE(store->Flush());
  EXPECT_EQ(store->GetInt("GAME_LEVEL"), 3);
  EXPECT_TRUE(log.HasContaining(engine::LogLevel::Error, "keeping preferences in memory"));
}

TEST(DataFolderTest, TheCommandLineWinsThenXdgThenHome) {
  std::string oldXdg = getenv("XDG_DATA_HOME") ? getenv("XDG_DATA_HOME") : "";
  std::string oldHome = getenv("HOME") ? getenv("HOME") : "";
  setenv("XDG_DATA_HOME", "/xdg", 1);
  setenv("HOME", "/home/p", 1);
  EXPECT_EQ(engine::ResolveDataFolder("/given"), std::filesystem::path("/given"));
  EXPECT_EQ(engine::ResolveDataFolder(""), std::filesystem::path("/xdg/tradesfolk"));
  setenv("XDG_DATA_HOME", "relative", 1);  // not absolute: ignored, as XDG says
  EXPECT_EQ(engine::ResolveDataFolder(""), std::filesystem::path("/home/p/.local/share/tradesfolk"));
  unsetenv("XDG_DATA_HOME");
  EXPECT_EQ(engine::ResolveDataFolder(""), std::filesystem::path("/home/p/.local/share/tradesfolk"));
  if (!oldXdg.empty()) setenv("XDG_DATA_HOME", oldXdg.c_str(), 1);
  setenv("HOME", oldHome.c_str(), 1);
}

}  // namespace
