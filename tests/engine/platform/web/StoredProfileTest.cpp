// The page keeps the profile in browser storage and the desktop in an SQLite file: a profile stored
// by either must read back the same, edge values and values of the wrong type included.

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <variant>

#include "engine/platform/desktop/SqlitePreferenceStore.h"
#include "engine/platform/web/WebPreferenceStore.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

namespace {

using engine::web::MemoryBrowserStorage;
using engine::web::WebPreferenceStore;

struct StoredCase {
  const char* name;
  const char* key;
  std::variant<int64_t, std::string> stored;  // as another run wrote it, before any range check
  std::optional<int32_t> asInteger;           // what GetInt reads, nothing for its fallback
  std::optional<std::string> asText;          // what GetString reads, nothing for its fallback
};

// Levels run from 0 to 7; a level or money count is a 32-bit signed integer.
const StoredCase kCases[] = {
    {"the first level", "GAME_LEVEL", int64_t{0}, 0, std::nullopt},
    {"the last level", "GAME_LEVEL", int64_t{7}, 7, std::nullopt},
    {"the largest integer", "GAME_LEVEL", int64_t{2147483647}, 2147483647, std::nullopt},
    {"the smallest integer", "PLAYER_MONEY", int64_t{-2147483647 - 1}, -2147483647 - 1, std::nullopt},
    {"one past the largest", "GAME_LEVEL", int64_t{2147483648}, std::nullopt, std::nullopt},
    {"one below the smallest", "PLAYER_MONEY", int64_t{-2147483649}, std::nullopt, std::nullopt},
    {"a level stored as text", "GAME_LEVEL", std::string("3"), std::nullopt, "3"},
    {"a nickname stored as a number", "PLAYER_NICKNAME", int64_t{41}, 41, std::nullopt},
    {"an empty nickname", "PLAYER_NICKNAME", std::string(""), std::nullopt, ""},
};

constexpr int32_t kNoInteger = -99;
const char* const kNoText = "(none)";

/// What a store reads for `key`, as one line: presence, GetInt with a fallback, GetString with one.
std::string Reading(const engine::PreferenceStore& store, const std::string& key) {
  return std::string(store.HasKey(key) ? "present" : "absent") + " | " + std::to_string(store.GetInt(key, kNoInteger)) +
         " | " + store.GetString(key, kNoText);
}

std::string Expected(const StoredCase& c) {
  const bool present = c.asInteger || c.asText;
  return std::string(present ? "present" : "absent") + " | " + std::to_string(c.asInteger.value_or(kNoInteger)) +
         " | " + c.asText.value_or(kNoText);
}

/// The desktop's file with one row written straight into it, as another build of the game could have.
std::unique_ptr<engine::PreferenceStore> DesktopStoreHolding(const test::TempDir& dir, const StoredCase& c) {
  const auto path = dir / "prefs.db";
  engine::SqlitePreferenceStore::Open(path).reset();  // the file with its table and version mark
  sqlite3* db = nullptr;
  EXPECT_EQ(sqlite3_open(path.string().c_str(), &db), SQLITE_OK);
  sqlite3_stmt* put = nullptr;
  EXPECT_EQ(
      sqlite3_prepare_v2(db, "INSERT INTO prefs(key, int_value, text_value) VALUES(?1, ?2, ?3)", -1, &put, nullptr),
      SQLITE_OK);
  sqlite3_bind_text(put, 1, c.key, -1, SQLITE_TRANSIENT);
  if (const int64_t* n = std::get_if<int64_t>(&c.stored)) {
    sqlite3_bind_int64(put, 2, *n);
    sqlite3_bind_null(put, 3);
  } else {
    sqlite3_bind_null(put, 2);
    sqlite3_bind_text(put, 3, std::get<std::string>(c.stored).c_str(), -1, SQLITE_TRANSIENT);
  }
  EXPECT_EQ(sqlite3_step(put), SQLITE_DONE);
  sqlite3_finalize(put);
  sqlite3_close(db);
  return engine::SqlitePreferenceStore::Open(path);
}

/// The page's item holding the same value.
std::unique_ptr<engine::PreferenceStore> PageStoreHolding(MemoryBrowserStorage& storage, const StoredCase& c) {
  nlohmann::json values = nlohmann::json::object();
  if (const int64_t* n = std::get_if<int64_t>(&c.stored)) {
    values[c.key] = *n;
  } else {
    values[c.key] = std::get<std::string>(c.stored);
  }
  std::string error;
  EXPECT_TRUE(storage.SetItem(WebPreferenceStore::kDefaultItem,
                              nlohmann::json{{"version", 1}, {"values", values}}.dump(), error));
  return WebPreferenceStore::Open(storage);
}

TEST(StoredProfileTest, ThePageAndTheDesktopReadEveryStoredValueAlike) {
  for (const StoredCase& c : kCases) {
    SCOPED_TRACE(c.name);
    test::TempDir dir;
    MemoryBrowserStorage storage;
    test::LogCapture log;
    const auto desktop = DesktopStoreHolding(dir, c);
    const auto page = PageStoreHolding(storage, c);
    EXPECT_EQ(Reading(*desktop, c.key), Expected(c)) << "desktop";
    EXPECT_EQ(Reading(*page, c.key), Expected(c)) << "page";
  }
}

TEST(StoredProfileTest, AValueTheGameCannotHoldIsLeftOutWithAWarningThatNamesIt) {
  for (const StoredCase& c : kCases) {
    if (c.asInteger || c.asText) continue;
    SCOPED_TRACE(c.name);
    const std::string shown = std::to_string(std::get<int64_t>(c.stored));
    test::TempDir dir;
    MemoryBrowserStorage storage;
    for (int which = 0; which < 2; ++which) {
      test::LogCapture log;
      const auto store = which == 0 ? DesktopStoreHolding(dir, c) : PageStoreHolding(storage, c);
      EXPECT_TRUE(log.HasContaining(engine::LogLevel::Warning,
                                    std::string("'") + c.key + "' holds " + shown + ", outside 32 bits"))
          << (which == 0 ? "desktop" : "page");
    }
  }
}

}  // namespace
