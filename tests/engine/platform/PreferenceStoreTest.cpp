/*
 * Runs the SQLite preference store, the analytics queue and the data folder lookup against real
 * files, checking what survives a damaged, foreign or older file and a disk that refuses writes.
 * Many cases write through one store, let a scope close it, then open the same path again, so the
 * second store's answers must come from the file. Log text is checked too, so a LogCapture is made
 * before the call that should log. Disk failures come from a small file system that is filled or
 * made read-only, and those cases skip themselves when it cannot be mounted.
 */
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <fstream>
#include <functional>

#include "engine/platform/desktop/AnalyticsQueue.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/desktop/SqlitePreferenceStore.h"
#include "support/LogCapture.h"
#include "support/SmallFileSystem.h"
#include "support/TempDir.h"

namespace {

// Matches ".corrupt-" anywhere in the name, so it counts files moved aside from prefs.db and from
// analytics.db alike. Only the folder's direct entries are looked at.
int CountMovedAside(const std::filesystem::path& folder) {
  int n = 0;
  for (auto& entry : std::filesystem::directory_iterator(folder)) {
    if (entry.path().filename().string().find(".corrupt-") != std::string::npos) ++n;
  }
  return n;
}

// Runs `sql` on a plain SQLite connection, as another program would.
void RunSql(const std::filesystem::path& path, const std::string& sql) {
  sqlite3* db = nullptr;
  // A failed ASSERT returns from this helper only, so the calling test carries on. GoogleTest
  // allows ASSERT only in functions that return void.
  ASSERT_EQ(sqlite3_open(path.string().c_str(), &db), SQLITE_OK);
  char* message = nullptr;
  EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message), SQLITE_OK) << (message ? message : "");
  // The message stays null when the SQL succeeds, and sqlite3_free does nothing with null, so both
  // outcomes share this line.
  sqlite3_free(message);
  // The connection is closed before the helper returns, so the store under test opens a file that
  // nobody else holds.
  sqlite3_close(db);
}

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
  // This second store opens while the first is still alive. It can know of the deletion only
  // through the file, so the check also covers the flush above, whose result is not tested.
  EXPECT_FALSE(engine::SqlitePreferenceStore::Open(path)->HasKey("GAME_LEVEL"));
}

TEST(SqlitePreferenceStoreTest, AValueOfTheWrongTypeReadsAsTheFallbackWarnsOnceAndIsKept) {
  test::TempDir dir;
  auto path = dir / "prefs.db";
  {
    auto store = engine::SqlitePreferenceStore::Open(path);
    // The types are swapped on purpose: the level is stored as text and the nickname as an
    // integer. The reads below then ask for the type each key does not hold.
    store->SetString("GAME_LEVEL", "seven");
    store->SetInt("PLAYER_NICKNAME", 12);
    ASSERT_TRUE(store->Flush());
  }
  // Capture starts after the writing store has closed, so only what the second store logs is
  // counted.
  test::LogCapture log;
  auto store = engine::SqlitePreferenceStore::Open(path);
  // Three rounds over two keys make six mismatched reads. A warning for each read would give 6,
  // and one for each key gives the 2 expected below.
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(store->GetInt("GAME_LEVEL", 0), 0);
    EXPECT_EQ(store->GetString("PLAYER_NICKNAME", "Player1"), "Player1");
  }
  int warnings = 0;
  // The comparison adds 1 for a match and 0 otherwise. It counts warnings whatever their text, so
  // an unrelated one would fail the test too.
  for (auto& line : log.Lines()) warnings += line.level == engine::LogLevel::Warning;
  EXPECT_EQ(warnings, 2) << "once per key";
  EXPECT_TRUE(log.HasContaining(engine::LogLevel::Warning, "'GAME_LEVEL' is not an integer"));
  EXPECT_TRUE(log.HasContaining(engine::LogLevel::Warning, "'PLAYER_NICKNAME' is not a string"));
  // Nothing was set since opening, so this flush would change the file only if a read had queued
  // its fallback for writing. The reopened store below shows that "seven" is still there.
  ASSERT_TRUE(store->Flush());
  store.reset();
  EXPECT_EQ(engine::SqlitePreferenceStore::Open(path)->GetString("GAME_LEVEL"), "seven") << "reading changed nothing";
}

TEST(SqlitePreferenceStoreTest, ADamagedFileIsMovedAsideUntouchedAndTheGameStartsWithDefaults) {
  test::TempDir dir;
  auto path = dir / "prefs.db";
  const std::string garbage = "this is not a database, it is a torn write \x01\x02\x03";
  // The temporary stream closes at the end of the statement, so the bytes are in the file before
  // the store opens it.
  std::ofstream(path, std::ios::binary) << garbage;
  test::LogCapture log;
  auto store = engine::SqlitePreferenceStore::Open(path);
  EXPECT_FALSE(store->HasKey("GAME_LEVEL"));
  EXPECT_TRUE(log.HasContaining(engine::LogLevel::Warning, "moved it aside to"));
  // The damaged bytes are kept, byte for byte, beside the new store.
  int asideFiles = 0;
  for (auto& entry : std::filesystem::directory_iterator(dir.Path())) {
    // Comparing with 0 asks for the prefix at the very start of the name, which passes over the
    // new prefs.db and any other file beside it.
    if (entry.path().filename().string().find("prefs.db.corrupt-") != 0) continue;
    ++asideFiles;
    std::ifstream in(entry.path(), std::ios::binary);
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration. Stream buffer iterators also skip no whitespace, which a byte for byte
    // comparison needs.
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
  // A regular file stands where a folder is needed, so the path below it cannot be created by any
  // user. Permission bits would not stop a test run as root.
  std::ofstream(dir / "not-a-folder") << "x";
  test::LogCapture log;
  auto store = engine::SqlitePreferenceStore::Open(dir / "not-a-folder" / "prefs.db");
  store->SetInt("GAME_LEVEL", 3);
  // Flush is expected to report success even in memory, so the error line checked below is what
  // tells that nothing reached the disk.
  EXPECT_TRUE(store->Flush());
  EXPECT_EQ(store->GetInt("GAME_LEVEL"), 3);
  EXPECT_TRUE(log.HasContaining(engine::LogLevel::Error, "keeping preferences in memory"));
}

// One way to make the disk refuse writes, paired with the way to undo it. The name ends up in the
// test's name, so it must be unique and hold only letters, digits or underscores.
struct UnwritableCase {
  const char* name;
  std::function<void(test::SmallFileSystem&)> breakIt;
  std::function<void(test::SmallFileSystem&)> mendIt;
};

class UnwritableDiskTest : public ::testing::TestWithParam<UnwritableCase> {};

TEST_P(UnwritableDiskTest, AHealthyProfileIsKeptAndReadAndSavedOnceTheDiskCanBeWrittenAgain) {
  test::SmallFileSystem disk(256 * 1024);
  if (!disk.Mounted()) GTEST_SKIP() << disk.Why();
  auto path = disk / "prefs.db";
  {
    auto store = engine::SqlitePreferenceStore::Open(path);
    store->SetInt("GAME_LEVEL", 4);
    ASSERT_TRUE(store->Flush());
  }
  // The healthy store is closed by now, so the next one meets the unwritable disk from its very
  // first access, not just at a flush.
  GetParam().breakIt(disk);
  {
    test::LogCapture log;
    auto store = engine::SqlitePreferenceStore::Open(path);
    EXPECT_EQ(store->GetInt("GAME_LEVEL"), 4) << "the healthy save is read, not replaced by a new profile";
    EXPECT_EQ(CountMovedAside(disk.Path()), 0) << "a healthy file is never moved aside";
    store->SetInt("GAME_LEVEL", 5);
    EXPECT_FALSE(store->Flush()) << "a save that cannot be written is reported as failed";
    GetParam().mendIt(disk);
    // Only the money is set after mending. The level 5 is not set again, so finding it after
    // reopening shows that the failed flush kept it waiting for the next one.
    store->SetInt("PLAYER_MONEY", 300);
    EXPECT_TRUE(store->Flush()) << "the write is retried once the disk can be written";
  }
  auto store = engine::SqlitePreferenceStore::Open(path);
  EXPECT_EQ(store->GetInt("GAME_LEVEL"), 5) << "the level won while the disk was unwritable is saved";
  EXPECT_EQ(store->GetInt("PLAYER_MONEY"), 300);
}

// The body runs once for each case, and the last argument names the runs, as in
// Disks/UnwritableDiskTest with the ending /FullDisk.
INSTANTIATE_TEST_SUITE_P(Disks, UnwritableDiskTest,
                         ::testing::Values(UnwritableCase{"FullDisk", [](test::SmallFileSystem& d) { d.Fill(); },
                                                          [](test::SmallFileSystem& d) { d.Free(); }},
                                           UnwritableCase{
                                               "ReadOnlyFileSystem",
                                               [](test::SmallFileSystem& d) { ASSERT_TRUE(d.SetReadOnly(true)); },
                                               [](test::SmallFileSystem& d) { ASSERT_TRUE(d.SetReadOnly(false)); }}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SqlitePreferenceStoreTest, ALevelWonWhileTheDiskIsFullIsWrittenByTheNextSaveThatSucceeds) {
  test::SmallFileSystem disk(256 * 1024);
  if (!disk.Mounted()) GTEST_SKIP() << disk.Why();
  auto path = disk / "prefs.db";
  {
    auto store = engine::SqlitePreferenceStore::Open(path);
    store->SetInt("GAME_LEVEL", 0);
    ASSERT_TRUE(store->Flush());
    // Here the disk fills under a store that is already open and has saved once, whereas the
    // parameterized test above opens its store on a disk that is already unwritable.
    disk.Fill();
    store->SetInt("GAME_LEVEL", 1);  // the level is won while the disk is full
    ASSERT_FALSE(store->Flush()) << "the full disk must make this save fail, or the test shows nothing";
    EXPECT_EQ(store->GetInt("GAME_LEVEL"), 1);
    disk.Free();
    store->SetString("PLAYER_NICKNAME", "Ada");  // a later save of another key
    EXPECT_TRUE(store->Flush());
    // PendingCount is reached through the concrete type. The reference cast throws std::bad_cast
    // if Open returned another kind of store, so a fallback to memory could not pass unnoticed.
    EXPECT_EQ(dynamic_cast<engine::SqlitePreferenceStore&>(*store).PendingCount(), 0u);
  }
  auto store = engine::SqlitePreferenceStore::Open(path);
  EXPECT_EQ(store->GetInt("GAME_LEVEL"), 1);
  EXPECT_EQ(store->GetString("PLAYER_NICKNAME"), "Ada");
}

TEST(SqlitePreferenceStoreTest, AnOlderProfileOnAFullDiskIsReadAndKeptNotTakenForDamage) {
  // A profile from before versions were recorded must be marked when it opens: on a full disk that
  // write fails, which says nothing about the file. It is read as it stands and saved once there is room.
  test::SmallFileSystem disk(256 * 1024);
  if (!disk.Mounted()) GTEST_SKIP() << disk.Why();
  auto path = disk / "prefs.db";
  // No version is set, so user_version stays at SQLite's default of 0, which is how such a profile
  // differs from one marked with a version.
  RunSql(path,
         "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, int_value INTEGER, text_value TEXT);"
         "INSERT INTO prefs VALUES('GAME_LEVEL', 6, NULL); INSERT INTO prefs VALUES('PLAYER_MONEY', 1375, NULL);");
  // The disk is filled after the profile is complete and its connection closed, so opening the
  // store is the first thing to run out of room.
  disk.Fill();
  {
    test::LogCapture log;
    auto store = engine::SqlitePreferenceStore::Open(path);
    EXPECT_EQ(store->GetInt("GAME_LEVEL"), 6) << "the save is read, not replaced by a new profile";
    EXPECT_EQ(store->GetInt("PLAYER_MONEY"), 1375);
    EXPECT_EQ(CountMovedAside(disk.Path()), 0) << "a full disk is no damage";
    EXPECT_FALSE(log.HasContaining(engine::LogLevel::Warning, "moved it aside"));
    store->SetInt("GAME_LEVEL", 7);
    EXPECT_FALSE(store->Flush()) << "the disk is still full";
    disk.Free();
    // No value is set between the two flushes, so the 7 that ends up in the file must be the
    // change the first one could not write.
    EXPECT_TRUE(store->Flush()) << "saved at the next flush once there is room";
  }
  auto store = engine::SqlitePreferenceStore::Open(path);
  EXPECT_EQ(store->GetInt("GAME_LEVEL"), 7);
  // The money was never set through the store. Its 1375 comes from the old table, so the profile
  // was carried on and not rebuilt from the pending changes.
  EXPECT_EQ(store->GetInt("PLAYER_MONEY"), 1375);
}

TEST(AnalyticsQueueTest, AQueueOnAReadOnlyDiskIsKeptWithItsEventsForALaterRun) {
  test::SmallFileSystem disk(4 * 1024 * 1024);
  if (!disk.Mounted()) GTEST_SKIP() << disk.Why();
  std::string error;
  engine::AnalyticsEventFactory events;
  {
    auto q = engine::AnalyticsQueue::Open(disk / "analytics.db", 100, error);
    ASSERT_TRUE(q) << error;
    // 67 events stay below the capacity of 100, so none is refused for lack of room and the final
    // count must be exactly 67.
    for (int i = 0; i < 67; ++i) q->Push(events.Design("Money balance changed.", static_cast<float>(i)));
  }
  ASSERT_TRUE(disk.SetReadOnly(true));
  // Unlike the preference store, which still opens and serves reads on a read-only disk, the queue
  // gives no object at all here and puts the reason in error.
  EXPECT_FALSE(engine::AnalyticsQueue::Open(disk / "analytics.db", 100, error));
  EXPECT_NE(error.find("cannot be written"), std::string::npos) << error;
  ASSERT_TRUE(disk.SetReadOnly(false));
  EXPECT_EQ(CountMovedAside(disk.Path()), 0);
  auto q = engine::AnalyticsQueue::Open(disk / "analytics.db", 100, error);
  ASSERT_TRUE(q) << error;
  EXPECT_EQ(q->Count(), 67) << "every queued event is still there to be sent";
}

// A valid SQLite database that is not the store's own, with the part of the warning that must name
// the reason.
struct ForeignCase {
  const char* name;
  const char* sql;  // what the other program wrote
  const char* why;  // what the warning must say
};

class ForeignFileTest : public ::testing::TestWithParam<ForeignCase> {};

TEST_P(ForeignFileTest, IsMovedAsideWithTheReasonAndANewStoreWorks) {
  test::TempDir dir;
  auto path = dir / "prefs.db";
  RunSql(path, GetParam().sql);
  test::LogCapture log;
  auto store = engine::SqlitePreferenceStore::Open(path);
  EXPECT_TRUE(log.HasContaining(engine::LogLevel::Warning, GetParam().why));
  EXPECT_TRUE(log.HasContaining(engine::LogLevel::Warning, "moved it aside to"));
  EXPECT_EQ(CountMovedAside(dir.Path()), 1);
  store->SetInt("GAME_LEVEL", 2);
  EXPECT_TRUE(store->Flush());
  // The capture has been running since before Open, so this covers errors from opening, from the
  // move and from the flush just made.
  EXPECT_FALSE(log.HasContaining(engine::LogLevel::Error, "could not be")) << "writes into a new store succeed";
  EXPECT_EQ(engine::SqlitePreferenceStore::Open(path)->GetInt("GAME_LEVEL"), 2);
}

// Each case breaks one condition: the right table name with other columns, a table the store does
// not know, and the right columns with user_version 42. The last differs from the accepted older
// profile in its version mark alone.
INSTANTIATE_TEST_SUITE_P(Files, ForeignFileTest,
                         ::testing::Values(ForeignCase{"SameTableNameOtherColumns",
                                                       "CREATE TABLE prefs(id INTEGER PRIMARY KEY, data BLOB);"
                                                       "INSERT INTO prefs(data) VALUES('theirs');",
                                                       "table 'prefs' has the columns (id, data)"},
                                           ForeignCase{"OtherTables", "CREATE TABLE invoices(n INTEGER);",
                                                       "table 'invoices' that is not the store's"},
                                           ForeignCase{
                                               "AnotherVersionMark",
                                               "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, int_value INTEGER,"
                                               " text_value TEXT); PRAGMA user_version=42;",
                                               "marked as version 42"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SqlitePreferenceStoreTest, AProfileWrittenBeforeVersionsWereRecordedIsKept) {
  test::TempDir dir;
  auto path = dir / "prefs.db";
  // The same columns as the version 42 case above, but with user_version left at 0. This one must
  // be taken as the store's own and stay in place.
  RunSql(path,
         "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, int_value INTEGER, text_value TEXT);"
         "INSERT INTO prefs VALUES('GAME_LEVEL', 6, NULL);");
  EXPECT_EQ(engine::SqlitePreferenceStore::Open(path)->GetInt("GAME_LEVEL"), 6);
  EXPECT_EQ(CountMovedAside(dir.Path()), 0);
}

TEST(DataFolderTest, TheCommandLineWinsThenXdgThenHome) {
  // getenv gives null for an unset variable, and a std::string must not be built from null, so
  // unset is held as an empty string.
  std::string oldXdg = getenv("XDG_DATA_HOME") ? getenv("XDG_DATA_HOME") : "";
  std::string oldHome = getenv("HOME") ? getenv("HOME") : "";
  // setenv changes the environment of the whole process, so the old values are put back at the end
  // for the tests that follow.
  setenv("XDG_DATA_HOME", "/xdg", 1);
  setenv("HOME", "/home/p", 1);
  // A given folder is used exactly as it stands, while the game's name is appended to the folders
  // found through the environment.
  EXPECT_EQ(engine::ResolveDataFolder("/given", "somegame"), std::filesystem::path("/given"));
  EXPECT_EQ(engine::ResolveDataFolder("", "somegame"), std::filesystem::path("/xdg/somegame"));
  setenv("XDG_DATA_HOME", "relative", 1);  // not absolute: ignored, as XDG says
  EXPECT_EQ(engine::ResolveDataFolder("", "somegame"), std::filesystem::path("/home/p/.local/share/somegame"));
  unsetenv("XDG_DATA_HOME");
  EXPECT_EQ(engine::ResolveDataFolder("", "other"), std::filesystem::path("/home/p/.local/share/other"));
  // XDG_DATA_HOME is unset at this point, so an empty saved value needs no action.
  if (!oldXdg.empty()) setenv("XDG_DATA_HOME", oldXdg.c_str(), 1);
  setenv("HOME", oldHome.c_str(), 1);
}

}  // namespace
