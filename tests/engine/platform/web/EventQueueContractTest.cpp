// The desktop's SQLite queue and the page's browser-storage queue keep analytics events by one
// rule: the same cases run against both.

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include <nlohmann/json.hpp>

#include "engine/platform/desktop/AnalyticsQueue.h"
#include "engine/platform/web/WebAnalyticsQueue.h"
#include "support/TempDir.h"

namespace {

// Stands for the place where events are kept, which must outlive the queues opened on it. Opening
// a second queue on the same backend plays the part of the next run.
class QueueBackend {
 public:
  virtual ~QueueBackend() = default;
  /// The queue as a new run of the game opens it (the one before must be closed).
  virtual std::unique_ptr<engine::AnalyticsEventQueue> Open(int64_t capacity) = 0;
};

class SqliteQueueBackend final : public QueueBackend {
 public:
  std::unique_ptr<engine::AnalyticsEventQueue> Open(int64_t capacity) override {
    std::string error;
    auto queue = engine::AnalyticsQueue::Open(_dir / "analytics.db", capacity, error);
    EXPECT_TRUE(queue) << error;
    return queue;
  }

 private:
  // The folder belongs to the backend, so each Open in a test finds the same analytics.db.
  test::TempDir _dir;
};

class BrowserQueueBackend final : public QueueBackend {
 public:
  std::unique_ptr<engine::AnalyticsEventQueue> Open(int64_t capacity) override {
    return std::make_unique<engine::web::WebAnalyticsQueue>(_storage, capacity);
  }

 private:
  // The storage outlasts the queue objects, as a browser's storage outlasts a page, so a new queue
  // finds the earlier events here.
  engine::web::MemoryBrowserStorage _storage;
};

struct QueueCase {
  const char* name;
  std::function<std::unique_ptr<QueueBackend>()> make;
};

class EventQueueContractTest : public testing::TestWithParam<QueueCase> {
 protected:
  // Asks for up to 100 events, well above the capacities of 10 and 3 used here, so the result is
  // the whole queue in its stored order.
  std::vector<float> Values(engine::AnalyticsEventQueue& queue) {
    std::vector<float> values;
    for (const auto& stored : queue.Oldest(100)) values.push_back(nlohmann::json::parse(stored.body)["value"]);
    return values;
  }
  // Made anew for each test, so no events carry over from one test to another.
  std::unique_ptr<QueueBackend> _backend = GetParam().make();
  engine::AnalyticsEventFactory _events;
};

TEST_P(EventQueueContractTest, KeepsEventsOldestFirstUntilRemovedAcrossRuns) {
  {
    auto queue = _backend->Open(10);
    for (int i = 0; i < 5; ++i) ASSERT_TRUE(queue->Push(_events.Design("Money balance changed.", float(i))));
    auto oldest = queue->Oldest(2);
    ASSERT_EQ(oldest.size(), 2u);
    // Removal goes by sequence number. Of the values 0 to 4 the two oldest, 0 and 1, go, which
    // leaves 2, 3 and 4.
    ASSERT_TRUE(queue->Remove({oldest[0].seq, oldest[1].seq}));
    EXPECT_EQ(queue->Count(), 3);
  }
  auto queue = _backend->Open(10);
  EXPECT_EQ(Values(*queue), (std::vector<float>{2, 3, 4}));
  ASSERT_TRUE(queue->Push(_events.Design("Money balance changed.", 5.0f)));
  EXPECT_EQ(Values(*queue), (std::vector<float>{2, 3, 4, 5})) << "a new run's event comes after the old ones";
}

TEST_P(EventQueueContractTest, AFullQueueRefusesNewEventsAndTheCountOfThemIsKept) {
  {
    auto queue = _backend->Open(3);
    int kept = 0;
    // Push returns whether the event was kept. With room for 3, the values 0, 1 and 2 add 1 each,
    // while 3 and 4 add nothing and count as dropped.
    for (int i = 0; i < 5; ++i) kept += queue->Push(_events.Design("Money balance changed.", float(i)));
    EXPECT_EQ(kept, 3);
    EXPECT_EQ(queue->Dropped(), 2);
  }
  auto queue = _backend->Open(3);
  EXPECT_EQ(Values(*queue), (std::vector<float>{0, 1, 2})) << "the oldest are kept, the newest refused";
  // The new queue has refused nothing itself, so this 2 must have been stored with the events.
  EXPECT_EQ(queue->Dropped(), 2);
}

INSTANTIATE_TEST_SUITE_P(
    Backends, EventQueueContractTest,
    testing::Values(QueueCase{"SqliteFile", [] { return std::unique_ptr<QueueBackend>(new SqliteQueueBackend()); }},
                    QueueCase{"BrowserItem", [] { return std::unique_ptr<QueueBackend>(new BrowserQueueBackend()); }}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
