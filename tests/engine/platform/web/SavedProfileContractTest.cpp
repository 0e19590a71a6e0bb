// The desktop's SQLite file and the page's item of browser storage keep the profile by one rule:
// the same cases run against both, each backend refusing writes its own real way (a full disk, a
// full quota).

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "engine/platform/desktop/SqlitePreferenceStore.h"
#include "engine/platform/web/WebPreferenceStore.h"
#include "support/LogCapture.h"
#include "support/SmallFileSystem.h"

namespace {

class ProfileBackend {
 public:
  virtual ~ProfileBackend() = default;
  /// Empty when the backend can run here, else why not.
  virtual std::string Unavailable() const { return ""; }
  /// The store as a new run of the game opens it.
  virtual std::unique_ptr<engine::PreferenceStore> Open() = 0;
  /// Makes every write fail (true) or succeed again (false).
  virtual void Refuse(bool refuse) = 0;
};

class SqliteBackend final : public ProfileBackend {
 public:
  std::string Unavailable() const override { return _disk.Mounted() ? "" : _disk.Why(); }
  std::unique_ptr<engine::PreferenceStore> Open() override { return engine::SqlitePreferenceStore::Open(_disk / "prefs.db"); }
  void Refuse(bool refuse) override { refuse ? _disk.Fill() : _disk.Free(); }

 private:
  test::SmallFileSystem _disk{256 * 1024};
};

class BrowserBackend final : public ProfileBackend {
 public:
  std::unique_ptr<engine::PreferenceStore> Open() override { return engine::web::WebPreferenceStore::Open(_storage); }
  void Refuse(bool refuse) override { _storage.SetQuota(refuse ? 1 : 0); }  // one byte holds no item

 private:
  engine::web::MemoryBrowserStorage _storage;
};

struct BackendCase {
  const char* name;
  std::function<std::unique_ptr<ProfileBackend>()> make;
};

class SavedProfileContractTest : public testing::TestWithParam<BackendCase> {
 protected:
  void SetUp() override {
    _backend = GetParam().make();
    if (std::string why = _backend->Unavailable(); !why.empty()) GTEST_SKIP() << why;
  }
  static engine::SavedPreferenceStore& Saved(engine::PreferenceStore& store) {
    return dynamic_cast<engine::SavedPreferenceStore&>(store);
  }
  std::unique_ptr<ProfileBackend> _backend;
};

TEST_P(SavedProfileContractTest, AFlushedChangeOrDeletionSurvivesTheNextRunAndAnUnflushedOneIsLost) {
  {
    auto store = _backend->Open();
    store->SetInt("GAME_LEVEL", 2);
    store->SetString("PLAYER_NICKNAME", "Ada");
    store->SetInt("PLAYER_MONEY", 90);
    ASSERT_TRUE(store->Flush());
    store->DeleteKey("PLAYER_MONEY");
    store->SetInt("GAME_LEVEL", 3);
    ASSERT_TRUE(store->Flush());
    store->SetInt("GAME_LEVEL", 4);  // the run ends before it is flushed
  }
  auto store = _backend->Open();
  EXPECT_EQ(store->GetInt("GAME_LEVEL"), 3);
  EXPECT_EQ(store->GetString("PLAYER_NICKNAME"), "Ada");
  EXPECT_FALSE(store->HasKey("PLAYER_MONEY"));
}

TEST_P(SavedProfileContractTest, ChangesARefusedFlushKeepsAreWrittenByTheNextFlushThatSucceeds) {
  {
    auto store = _backend->Open();
    store->SetInt("GAME_LEVEL", 0);
    ASSERT_TRUE(store->Flush());
    test::LogCapture log;
    _backend->Refuse(true);
    store->SetInt("GAME_LEVEL", 1);  // a level won while nothing can be written
    ASSERT_FALSE(store->Flush()) << "the backend must refuse this write, or the case shows nothing";
    store->SetInt("PLAYER_MONEY", 55);
    EXPECT_FALSE(store->Flush());
    EXPECT_EQ(Saved(*store).PendingCount(), 2u);
    EXPECT_EQ(store->GetInt("GAME_LEVEL"), 1) << "the game plays on with what it set";
    _backend->Refuse(false);
    store->SetString("PLAYER_NICKNAME", "Ada");
    EXPECT_TRUE(store->Flush());
    EXPECT_EQ(Saved(*store).PendingCount(), 0u);
    int reports = 0;
    for (const auto& line : log.Lines()) {
      reports += line.level == engine::LogLevel::Error && line.text.find("could not be saved") != std::string::npos;
    }
    EXPECT_EQ(reports, 1) << "a run of failures is reported once";
    EXPECT_TRUE(log.HasContaining(engine::LogLevel::Info, "is saved again"));
  }
  auto store = _backend->Open();
  EXPECT_EQ(store->GetInt("GAME_LEVEL"), 1);
  EXPECT_EQ(store->GetInt("PLAYER_MONEY"), 55);
  EXPECT_EQ(store->GetString("PLAYER_NICKNAME"), "Ada");
}

INSTANTIATE_TEST_SUITE_P(
    Backends, SavedProfileContractTest,
    testing::Values(BackendCase{"SqliteFile", [] { return std::unique_ptr<ProfileBackend>(new SqliteBackend()); }},
                    BackendCase{"BrowserItem", [] { return std::unique_ptr<ProfileBackend>(new BrowserBackend()); }}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
