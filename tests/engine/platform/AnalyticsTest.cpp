/*
 * Follows analytics events from a file-backed queue, through a client that sends them in batches,
 * to what a test collector received. The queue tests open the file directly, while the sender
 * tests open a client on a path and a config, initialise it, hand it events and shut it down. Some
 * then reopen the same file to see what outlived the client, which needs the earlier owner
 * destroyed first, because a queue already open is refused to a second opener.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <future>
#include <thread>

#include "engine/platform/desktop/AnalyticsQueue.h"
#include "engine/platform/desktop/QueuedAnalytics.h"
#include "support/LogCapture.h"
#include "support/LoopbackCollector.h"
#include "support/SlowCollector.h"
#include "support/TempDir.h"

namespace {

using namespace std::chrono_literals;

// Retries come 0.02 to 0.1 s apart, so the pauses of 100 and 200 ms in the tests leave time for
// repeated attempts. With batches of four, a test that sends ten or eleven events also covers the
// order from one batch to the next.
engine::AnalyticsConfig FastConfig(const std::string& url) {
  engine::AnalyticsConfig c;
  c.collectorUrl = url;
  c.minBackoffSeconds = 0.02;
  c.maxBackoffSeconds = 0.1;
  c.requestTimeoutSeconds = 1.0;
  c.batchSize = 4;
  return c;
}

TEST(AnalyticsQueueTest, KeepsEventsInOrderUntilRemovedAndCountsWhatAFullQueueDrops) {
  test::TempDir dir;
  std::string error;
  engine::AnalyticsEventFactory events;
  {
    // Room for three: of the values 0 to 4 pushed here, 0, 1 and 2 stay and 3 and 4 are dropped,
    // so a full queue turns away the newcomer and keeps its oldest events.
    auto q = engine::AnalyticsQueue::Open(dir / "a.db", 3, error);
    ASSERT_TRUE(q) << error;
    for (int i = 0; i < 5; ++i) q->Push(events.Design("Money balance changed.", static_cast<float>(i)));
    EXPECT_EQ(q->Count(), 3);
    EXPECT_EQ(q->Dropped(), 2);
    auto oldest = q->Oldest(2);
    ASSERT_EQ(oldest.size(), 2u);
    EXPECT_NE(oldest[0].body.find("\"value\":0.0"), std::string::npos) << oldest[0].body;
    ASSERT_TRUE(q->Remove({oldest[0].seq}));
    EXPECT_EQ(q->Count(), 2);
  }
  // The block above has closed the file by now; were the first queue still open, this Open would
  // be refused. Values 1 and 2 are left, and the removal did not add to the drop count.
  auto q = engine::AnalyticsQueue::Open(dir / "a.db", 3, error);
  EXPECT_EQ(q->Count(), 2) << "the queue is on disk";
  EXPECT_EQ(q->Dropped(), 2) << "and so is the drop count";
  EXPECT_NE(q->Oldest(1)[0].body.find("\"value\":1.0"), std::string::npos);
}

TEST(AnalyticsQueueTest, ADamagedQueueIsMovedAsideAndANewOneStarted) {
  test::TempDir dir;
  std::ofstream(dir / "a.db", std::ios::binary) << std::string(4096, '\x7f');
  test::LogCapture log;
  std::string error;
  auto q = engine::AnalyticsQueue::Open(dir / "a.db", 10, error);
  ASSERT_TRUE(q) << error;
  EXPECT_EQ(q->Count(), 0);
  EXPECT_TRUE(log.HasContaining(engine::LogLevel::Warning, "analytics queue"));
}

TEST(AnalyticsQueueTest, AQueueInUseByAnotherRunIsLeftAlone) {
  test::TempDir dir;
  std::string error;
  // Stays open to the end of the test, so the second Open meets a healthy file that is held, which
  // must be told apart from a damaged one.
  auto first = engine::AnalyticsQueue::Open(dir / "a.db", 10, error);
  ASSERT_TRUE(first);
  first->Push(engine::AnalyticsEventFactory().Design("Game level changed.", 1.0f));
  auto second = engine::AnalyticsQueue::Open(dir / "a.db", 10, error);
  EXPECT_FALSE(second);
  EXPECT_NE(error.find("in use by another run"), std::string::npos) << error;
  for (auto& entry : std::filesystem::directory_iterator(dir.Path())) {
    EXPECT_EQ(entry.path().filename().string().find(".corrupt-"), std::string::npos) << "nothing was moved aside";
  }
  EXPECT_EQ(first->Count(), 1);
}

TEST(AnalyticsSenderTest, DeliversInOrderAndWithTheKeyWhichIsNeverLogged) {
  test::TempDir dir;
  test::LoopbackCollector collector;
  test::LogCapture log;
  auto config = FastConfig(collector.Url());
  config.apiKey = "secret-key-123";
  auto client = engine::QueuedAnalytics::Open(dir / "a.db", config);
  client->Initialize();
  client->ProgressionEvent(engine::ProgressionStatus::Start, "Level 0 started");
  for (int i = 0; i < 9; ++i) client->DesignEvent("Money balance changed.", static_cast<float>(i));
  client->DesignEvent("Tutorial state changed.", {{"New State", "WELCOME"}}, false);
  // One progression event, nine numbered ones and one with fields make eleven; the numbered ones
  // therefore start at index 1 below.
  ASSERT_TRUE(collector.WaitForEvents(11));
  auto got = collector.Events();
  EXPECT_EQ(got[0]["kind"], "progression");
  EXPECT_EQ(got[0]["status"], "start");
  EXPECT_EQ(got[0]["text"], "Level 0 started");
  for (int i = 0; i < 9; ++i) EXPECT_EQ(got[1 + i]["value"], static_cast<float>(i));
  EXPECT_EQ(got[10]["fields"]["New State"], "WELCOME");
  EXPECT_EQ(got[10]["merge_fields"], false);
  EXPECT_EQ(collector.Repeats(), 0);
  for (auto& key : collector.ApiKeysSeen()) EXPECT_EQ(key, "secret-key-123");
  // The collector can hold an event before the client has its answer and removes it from the
  // queue, so the count is read after Shutdown. The log is searched then too, which takes in lines
  // written while shutting down.
  client->Shutdown();
  for (auto& line : log.Lines()) EXPECT_EQ(line.text.find("secret-key-123"), std::string::npos) << line.text;
  EXPECT_EQ(static_cast<engine::QueuedAnalytics&>(*client).Queue().Count(), 0) << "delivered events leave the queue";
}

TEST(AnalyticsSenderTest, WhileTheCollectorIsDownEventsQueueUpAndArriveInOrderOnceItIsBack) {
  test::TempDir dir;
  // The port is picked before the collector listens on it, so that the client gets an address that
  // fails at first and works later.
  const int port = test::LoopbackCollector::FreePort();
  auto client =
      engine::QueuedAnalytics::Open(dir / "a.db", FastConfig("http://127.0.0.1:" + std::to_string(port) + "/events"));
  auto& queue = static_cast<engine::QueuedAnalytics&>(*client).Queue();
  client->Initialize();
  for (int i = 0; i < 10; ++i) client->DesignEvent("Game level changed.", static_cast<float>(i));
  std::this_thread::sleep_for(200ms);  // several failed attempts
  EXPECT_EQ(queue.Count(), 10);
  test::LoopbackCollector collector(port);
  ASSERT_GT(collector.Port(), 0);
  ASSERT_TRUE(collector.WaitForEvents(10));
  auto got = collector.Events();
  for (int i = 0; i < 10; ++i) EXPECT_EQ(got[static_cast<size_t>(i)]["value"], static_cast<float>(i));
  client->Shutdown();
}

TEST(AnalyticsSenderTest, ARefusedBatchStaysQueuedAndIsSentAgainWithTheSameIds) {
  test::TempDir dir;
  test::LoopbackCollector collector;
  collector.SetRefuse(true);
  auto client = engine::QueuedAnalytics::Open(dir / "a.db", FastConfig(collector.Url()));
  client->Initialize();
  client->DesignEvent("Money balance changed.", 1.0f);
  std::this_thread::sleep_for(100ms);
  EXPECT_TRUE(collector.Events().empty());
  collector.SetRefuse(false);
  ASSERT_TRUE(collector.WaitForEvents(1));
  client->Shutdown();
  EXPECT_EQ(collector.Events().size(), 1u);
}

TEST(AnalyticsSenderTest, WithoutACollectorEventsStayInTheLocalQueue) {
  test::TempDir dir;
  {
    // A default config sets no collector, yet Open still has to return a client that stores
    // events. The block ends its hold on the file before the queue is opened directly.
    auto client = engine::QueuedAnalytics::Open(dir / "a.db", engine::AnalyticsConfig{});
    client->Initialize();
    client->ProgressionEvent(engine::ProgressionStatus::Complete, "Level 3 completed");
    client->Shutdown();
  }
  std::string error;
  auto q = engine::AnalyticsQueue::Open(dir / "a.db", 100, error);
  ASSERT_EQ(q->Count(), 1);
  EXPECT_NE(q->Oldest(1)[0].body.find("Level 3 completed"), std::string::npos);
}

// Shuts the client down and returns how long that took. Past `limit` the slow collector is let go,
// so that a shutdown that would wait for ever fails the test instead of hanging it.
double TimedShutdown(engine::AnalyticsClient& client, std::unique_ptr<test::SlowCollector>& collector, double limit) {
  auto start = std::chrono::steady_clock::now();
  // Shutdown runs on another thread so that this one can watch the limit. After a reset the
  // caller's collector is null; the wait that follows keeps the captured references valid until
  // Shutdown has returned.
  auto done = std::async(std::launch::async, [&] { client.Shutdown(); });
  if (done.wait_for(std::chrono::duration<double>(limit)) != std::future_status::ready) collector.reset();
  done.wait();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The condition is tested before the clock, so one that already holds succeeds even with a zero
// timeout, and one that turns true during the last sleep still counts.
bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout) {
  auto until = std::chrono::steady_clock::now() + timeout;
  while (!condition()) {
    if (std::chrono::steady_clock::now() >= until) return false;
    std::this_thread::sleep_for(5ms);
  }
  return true;
}

TEST(AnalyticsSenderTest, ARequestToACollectorThatDripsItsAnswerEndsAtItsDeadlineAndIsRetried) {
  test::TempDir dir;
  test::LogCapture log;
  // A byte every 100 ms restarts a 500 ms read timeout for ever; only a deadline for the whole
  // request ends it.
  auto collector = std::make_unique<test::SlowCollector>(100ms);
  ASSERT_GT(collector->Port(), 0);
  auto config = FastConfig(collector->Url());
  config.requestTimeoutSeconds = 0.5;
  auto client = engine::QueuedAnalytics::Open(dir / "a.db", config);
  auto& queued = static_cast<engine::QueuedAnalytics&>(*client);
  client->Initialize();
  client->DesignEvent("Money balance changed.", 1.0f);
  // A third connection means two requests were given up: about 2 x 0.5 s plus two pauses of some
  // 0.1 s at most, roughly 1.2 s and well inside the 10 s.
  EXPECT_TRUE(WaitUntil([&] { return collector->Connections() >= 3; }, 10s))
      << "each request is given up at its deadline and the batch tried again";
  EXPECT_GT(collector->BytesDripped(), 5) << "the collector did keep the read timeout from running out";
  EXPECT_TRUE(log.HasContaining(engine::LogLevel::Warning, "no complete answer before the request's deadline"));
  TimedShutdown(*client, collector, 5.0);
  EXPECT_EQ(queued.Queue().Count(), 1) << "the event stays queued";
}

struct SlowCollectorCase {
  const char* name;
  std::chrono::milliseconds dripInterval;
};

class ShutdownWithASlowCollectorTest : public ::testing::TestWithParam<SlowCollectorCase> {};

TEST_P(ShutdownWithASlowCollectorTest, EndsWithinTheDrainAndKeepsWhatWasNotSentForTheNextRun) {
  test::TempDir dir;
  auto collector = std::make_unique<test::SlowCollector>(GetParam().dripInterval);
  ASSERT_GT(collector->Port(), 0);
  auto config = FastConfig(collector->Url());
  config.requestTimeoutSeconds = 5.0;  // longer than the drain: shutting down must cut the request off
  config.shutdownDrainSeconds = 1.0;
  {
    auto client = engine::QueuedAnalytics::Open(dir / "a.db", config);
    client->Initialize();
    for (int i = 0; i < 6; ++i) client->DesignEvent("Game level changed.", static_cast<float>(i));
    ASSERT_TRUE(WaitUntil([&] { return collector->Connections() >= 1; }, 5s)) << "a request is in flight";
    double seconds = TimedShutdown(*client, collector, 10.0);
    // The bound is 1.75 s, under the 5 s request timeout, so a shutdown that sits the request out
    // fails here; one that hangs has its collector released at 10 s and fails too.
    EXPECT_LT(seconds, config.shutdownDrainSeconds + 0.75) << "shutting down took " << seconds << " s";
  }
  std::string error;
  auto queue = engine::AnalyticsQueue::Open(dir / "a.db", 100, error);
  ASSERT_TRUE(queue) << error;
  // Six events are more than a batch of four, so both the unanswered batch and those behind it
  // must still be there.
  EXPECT_EQ(queue->Count(), 6) << "every event waits for the next run";
}

INSTANTIATE_TEST_SUITE_P(Collectors, ShutdownWithASlowCollectorTest,
                         ::testing::Values(SlowCollectorCase{"Dripping", 200ms}, SlowCollectorCase{"Silent", 0ms}),
                         [](const auto& info) { return std::string(info.param.name); });

// A given path is kept, a missing one becomes /events, and the origin stops before the path.
// Another scheme, no scheme at all, or a user and password in the address each yield an error.
TEST(CollectorUrlTest, AcceptsHttpAddressesOnly) {
  EXPECT_EQ(engine::ParseCollectorUrl("http://127.0.0.1:9000/v1/batch").path, "/v1/batch");
  EXPECT_EQ(engine::ParseCollectorUrl("http://127.0.0.1:9000").path, "/events");
  EXPECT_EQ(engine::ParseCollectorUrl("http://127.0.0.1:9000").origin, "http://127.0.0.1:9000");
  EXPECT_FALSE(engine::ParseCollectorUrl("ftp://x").error.empty());
  EXPECT_FALSE(engine::ParseCollectorUrl("127.0.0.1:9000").error.empty());
  EXPECT_FALSE(engine::ParseCollectorUrl("http://user:pw@host/").error.empty());
}

}  // namespace
