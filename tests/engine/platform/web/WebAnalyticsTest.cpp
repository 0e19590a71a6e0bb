/*
 * Runs the analytics client and its stored queue against an in-memory browser storage and a
 * network that holds back requests and timers until the test releases them. A progression event
 * goes into storage first and then out through Post; the answer either removes the batch and sends
 * the next one, or leaves it queued and sets a retry timer through After. Since nothing moves by
 * itself, a test can look at queue, storage and requests between two steps. Opening another queue
 * or client on the same storage plays the part of a page reload, so state that must survive has to
 * be in that storage.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <deque>

#include "engine/platform/web/WebAnalytics.h"
#include "support/LogCapture.h"

namespace {

using engine::ProgressionStatus;
using engine::web::BrowserNetwork;
using engine::web::MemoryBrowserStorage;
using engine::web::PostRequest;
using engine::web::PostResult;
using engine::web::WebAnalytics;
using engine::web::WebAnalyticsQueue;

/// The browser's network held still: requests and timers wait until the test answers or fires them.
class HeldNetwork final : public BrowserNetwork {
 public:
  struct Request {
    PostRequest request;
    std::function<void(const PostResult&)> done;
  };
  struct Timer {
    double seconds;
    std::function<void()> callback;
  };

  // Returns without calling `done`, so the client sees an answer that comes later, as from a real
  // browser, and must cope with new events while it waits.
  void Post(const PostRequest& request, std::function<void(const PostResult&)> done) override {
    requests.push_back(Request{request, std::move(done)});
  }
  void After(double seconds, std::function<void()> callback) override {
    timers.push_back(Timer{seconds, std::move(callback)});
  }

  /// Answers the oldest request with `status` (0: no answer, with an error).
  void Answer(int status) {
    ASSERT_FALSE(requests.empty());
    // The request leaves the deque before its callback runs, because the callback may post the
    // next batch into the same deque. Afterwards the deque holds just what the callback added, and
    // the local copy keeps the callback alive while it runs.
    Request r = std::move(requests.front());
    requests.pop_front();
    // Only status 0 carries an error text; a 500 is still an answer, so its error stays empty.
    r.done(PostResult{status, status ? "" : "Failed to fetch"});
  }
  /// Fires the oldest timer; returns its delay.
  double Fire() {
    // The ASSERT macros need a function that returns void, so this one records the failure with
    // EXPECT and returns -1.0, which matches no expected delay.
    EXPECT_FALSE(timers.empty());
    if (timers.empty()) return -1.0;
    Timer t = std::move(timers.front());
    timers.pop_front();
    t.callback();
    return t.seconds;
  }
  /// The events of the oldest request's body.
  nlohmann::json Body() const { return nlohmann::json::parse(requests.front().request.body); }

  std::deque<Request> requests;
  std::deque<Timer> timers;
};

// The clients are locals of each test, so they are destroyed before the storage and network here,
// which they work on.
struct WebAnalyticsFixture : ::testing::Test {
  engine::AnalyticsConfig Config() {
    engine::AnalyticsConfig c;
    // Nothing is contacted at this address: HeldNetwork just records the request.
    c.collectorUrl = "http://127.0.0.1:9/events";
    c.queueCapacity = WebAnalyticsQueue::kBrowserCapacity;
    c.batchSize = 3;
    c.minBackoffSeconds = 0.5;
    // The cap is no doubling of 0.5, so clamping is visible: after 0.5, 1 and 2 the next step
    // would be 4, and 3 is expected instead.
    c.maxBackoffSeconds = 3.0;
    return c;
  }
  std::unique_ptr<WebAnalytics> Client(engine::AnalyticsConfig config) {
    auto client = std::make_unique<WebAnalytics>(storage, network, std::move(config));
    client->Initialize();
    return client;
  }
  // The numbering starts at 0 on each call, so repeated calls queue events with equal texts; tell
  // them apart by id.
  void Levels(WebAnalytics& client, int count) {
    for (int i = 0; i < count; ++i) client.ProgressionEvent(ProgressionStatus::Start, "Level " + std::to_string(i));
  }

  MemoryBrowserStorage storage;
  HeldNetwork network;
};

TEST_F(WebAnalyticsFixture, EventsAreStoredBeforeTheCallReturnsAndSurviveAReload) {
  engine::AnalyticsConfig offline = Config();
  // Without a collector URL the client still stores events but posts none, which lets a test fill
  // the storage as an earlier page load would.
  offline.collectorUrl.clear();
  {
    auto client = Client(offline);
    Levels(*client, 2);
    EXPECT_TRUE(network.requests.empty()) << "no collector: nothing is sent";
  }
  WebAnalyticsQueue reloaded(storage, 1000);
  ASSERT_EQ(reloaded.Count(), 2);
  EXPECT_EQ(nlohmann::json::parse(reloaded.Oldest(1)[0].body)["text"], "Level 0");
}

TEST_F(WebAnalyticsFixture, SendsOneBatchAtATimeOldestFirstAndDropsItOnlyWhenAcknowledged) {
  auto client = Client(Config());
  // Level 0 is posted from inside its own push; Levels 1 to 4 arrive while that request is in
  // flight and can only be queued.
  Levels(*client, 5);
  ASSERT_EQ(network.requests.size(), 1u) << "one request in flight";
  nlohmann::json body = network.Body();
  EXPECT_EQ(body["session"], client->Session());
  EXPECT_EQ(body["dropped"], 0);
  ASSERT_EQ(body["events"].size(), 1u) << "the first event went out alone, before the others were pushed";
  EXPECT_EQ(body["events"][0]["text"], "Level 0");
  EXPECT_EQ(network.requests.front().request.url, "http://127.0.0.1:9/events");
  EXPECT_EQ(client->Queue().Count(), 5) << "unacknowledged events stay queued";
  // The answer's callback runs inside Answer: it removes Level 0, taking the count from 5 to 4,
  // and posts the next batch before returning, so no timer has to fire.
  network.Answer(204);
  EXPECT_EQ(client->Queue().Count(), 4);
  ASSERT_EQ(network.requests.size(), 1u);
  body = network.Body();
  ASSERT_EQ(body["events"].size(), 3u) << "the batch size";
  EXPECT_EQ(body["events"][0]["text"], "Level 1");
  EXPECT_EQ(body["events"][2]["text"], "Level 3");
  // The first answer acknowledges Levels 1 to 3 and leaves one event; the second acknowledges
  // Level 4. Delivered are 1 + 3 + 1 = 5.
  network.Answer(200);
  network.Answer(200);
  EXPECT_EQ(client->Queue().Count(), 0);
  EXPECT_EQ(client->DeliveredEvents(), 5);
  EXPECT_TRUE(network.requests.empty());
  EXPECT_EQ(WebAnalyticsQueue(storage, 1000).Count(), 0) << "the removal is stored too";
}

TEST_F(WebAnalyticsFixture, FailuresAreRetriedWithABackoffThatDoublesUpToItsCapAndResetsOnSuccess) {
  test::LogCapture log;
  auto client = Client(Config());
  Levels(*client, 1);
  std::vector<double> waits;
  // Server errors, a rate limit and no answer at all must share one backoff. Each round adds an
  // event, so the queue ends at 1 + 5 = 6.
  for (int status : {500, 0, 503, 429, 0}) {
    network.Answer(status);
    ASSERT_TRUE(network.requests.empty()) << "nothing is sent until the retry is due";
    Levels(*client, 1);  // a new event does not jump the wait
    ASSERT_TRUE(network.requests.empty());
    waits.push_back(network.Fire());
    ASSERT_EQ(network.requests.size(), 1u);
  }
  // Comparing doubles exactly works here because these values have exact binary forms.
  EXPECT_EQ(waits, (std::vector<double>{0.5, 1.0, 2.0, 3.0, 3.0}));
  EXPECT_EQ(client->FailedAttempts(), 5);
  EXPECT_EQ(client->Queue().Count(), 6) << "nothing is lost while the collector is down";
  int warnings = 0;
  for (const auto& line : log.Lines()) warnings += line.level == engine::LogLevel::Warning;
  EXPECT_EQ(warnings, 1) << "the collector being down is reported once";
  network.Answer(200);
  EXPECT_EQ(client->BackoffSeconds(), 0.5);
  EXPECT_TRUE(log.HasContaining(engine::LogLevel::Info, "takes events again"));
}

TEST_F(WebAnalyticsFixture, AFullQueueRefusesNewEventsAndCountsThemInTheNextBatch) {
  engine::AnalyticsConfig config = Config();
  config.queueCapacity = 2;
  auto client = Client(config);
  // Levels 0 and 1 fill the two places and Levels 2 and 3 are refused. Level 0 is already in
  // flight but keeps its place until it is acknowledged.
  Levels(*client, 4);
  EXPECT_EQ(client->Queue().Count(), 2);
  EXPECT_EQ(client->Queue().Dropped(), 2);
  EXPECT_EQ(WebAnalyticsQueue(storage, 2).Dropped(), 2) << "the count is stored too";
  // The item must stay the same text while the stored drop count goes from 2 to 3, so the count
  // has to be kept outside this item.
  const std::string queued = storage.Items().at(WebAnalyticsQueue::kDefaultItem);
  Levels(*client, 1);
  EXPECT_EQ(storage.Items().at(WebAnalyticsQueue::kDefaultItem), queued)
      << "a refused event leaves the queue as it was";
  EXPECT_EQ(WebAnalyticsQueue(storage, 2).Dropped(), 3);
  network.Answer(200);  // the first event, sent when the queue was still empty
  EXPECT_EQ(network.Body()["dropped"], 3);
}

TEST_F(WebAnalyticsFixture, AnEventTheBrowserCannotStoreIsNotQueued) {
  auto client = Client(Config());
  // The quota is set after the client has started, so the write that fails is the one for the
  // event.
  storage.SetQuota(10);
  test::LogCapture log;
  Levels(*client, 1);
  EXPECT_EQ(client->Queue().Count(), 0);
  EXPECT_TRUE(network.requests.empty());
  EXPECT_TRUE(log.HasContaining(engine::LogLevel::Error, "could not be queued in browser storage"));
}

TEST_F(WebAnalyticsFixture, AnAcknowledgedBatchThatCannotBeRemovedIsSentAgain) {
  auto client = Client(Config());
  Levels(*client, 1);
  const std::string id = network.Body()["events"][0]["id"];
  // Set after the event was stored and sent, so what fails is the write that would remove it. The
  // event then stays queued and is posted again within Answer.
  storage.SetQuota(1);  // no write goes through
  network.Answer(200);
  EXPECT_EQ(client->Queue().Count(), 1);
  ASSERT_EQ(network.requests.size(), 1u);
  EXPECT_EQ(network.Body()["events"][0]["id"], id) << "the same id, so the collector keeps one";
}

TEST_F(WebAnalyticsFixture, TheApiKeyTravelsWithEachRequest) {
  engine::AnalyticsConfig config = Config();
  config.apiKey = "k-123";
  auto client = Client(config);
  Levels(*client, 1);
  EXPECT_EQ(network.requests.front().request.apiKey, "k-123");
}

TEST_F(WebAnalyticsFixture, EventsQueuedByAnEarlierPageLoadAreSentWhenTheClientStarts) {
  {
    engine::AnalyticsConfig offline = Config();
    offline.collectorUrl.clear();
    // The temporary client is destroyed at the end of this statement, so just the stored events
    // remain.
    Levels(*Client(offline), 2);
  }
  // Built by hand because Client() would call Initialize at once, and the next check needs the
  // state before it.
  auto client = std::make_unique<WebAnalytics>(storage, network, Config());
  EXPECT_TRUE(network.requests.empty()) << "nothing before Initialize";
  client->Initialize();
  ASSERT_EQ(network.requests.size(), 1u);
  // Both events were waiting at the start, so they share a batch; events pushed into an idle
  // client would see the first go alone.
  EXPECT_EQ(network.Body()["events"].size(), 2u);
}

TEST_F(WebAnalyticsFixture, AnswersAndTimersAfterTheClientIsGoneDoNothing) {
  auto client = Client(Config());
  Levels(*client, 1);
  network.Answer(500);  // a retry timer waits
  client->ProgressionEvent(ProgressionStatus::Start, "queued");
  network.Fire();  // a request in flight
  // The network still holds the callback of the request in flight, so the answer below reaches it
  // after the client's destruction.
  client.reset();
  network.Answer(200);  // must not touch the destroyed client
  EXPECT_EQ(WebAnalyticsQueue(storage, 1000).Count(), 2) << "what was not acknowledged stays for the next load";
}

TEST(WebAnalyticsQueueTest, ADamagedQueueIsMovedAsideAndANewOneStarted) {
  // Each text breaks one thing: the JSON itself, an event without its body, events that are not an
  // array, a missing "next", and another version.
  const char* cases[] = {
      "not json",
      R"({"version": 1, "next": 3, "events": [{"seq": 1, "id": "a"}]})",
      R"({"version": 1, "next": 3, "events": {}})",
      R"({"version": 1, "events": []})",
      R"({"version": 2, "next": 3, "events": []})",
  };
  for (const char* stored : cases) {
    SCOPED_TRACE(stored);
    MemoryBrowserStorage storage;
    std::string error;
    ASSERT_TRUE(storage.SetItem(WebAnalyticsQueue::kDefaultItem, stored, error));
    test::LogCapture log;
    WebAnalyticsQueue queue(storage, 10);
    EXPECT_EQ(queue.Count(), 0);
    EXPECT_EQ(storage.Items().at(std::string(WebAnalyticsQueue::kDefaultItem) + ".damaged"), stored);
    EXPECT_TRUE(log.HasContaining(engine::LogLevel::Warning, "is damaged"));
  }
}

TEST(WebAnalyticsQueueTest, SequenceNumbersKeepGrowingAcrossReloads) {
  MemoryBrowserStorage storage;
  engine::AnalyticsEventFactory events;
  std::vector<int64_t> first;
  {
    WebAnalyticsQueue queue(storage, 10);
    queue.Push(events.Progression(ProgressionStatus::Start, "a"));
    queue.Push(events.Progression(ProgressionStatus::Start, "b"));
    for (const auto& e : queue.Oldest(10)) first.push_back(e.seq);
    // Removing both events leaves no stored one to count on from, so the next number has to come
    // from the saved "next".
    ASSERT_TRUE(queue.Remove(first));
  }
  WebAnalyticsQueue queue(storage, 10);
  queue.Push(events.Progression(ProgressionStatus::Start, "c"));
  ASSERT_EQ(queue.Count(), 1);
  EXPECT_GT(queue.Oldest(1)[0].seq, first.back()) << "a removed event's number is not given out again";
}

TEST(WebAnalyticsQueueTest, ANewEventIsNumberedAfterEveryStoredOneEvenWhenTheStoredNextLagsBehind) {
  // Events 4 and 9 are stored with a "next" of 2 (saved by a page that lost count): the new event
  // must be 10, or removing it once sent would also remove the stored 9 that was never sent.
  MemoryBrowserStorage storage;
  std::string error;
  ASSERT_TRUE(storage.SetItem(WebAnalyticsQueue::kDefaultItem,
                              R"({"version": 1, "next": 2, "events": [{"seq": 4, "id": "d", "body": "{}"},)"
                              R"( {"seq": 9, "id": "i", "body": "{}"}]})",
                              error));
  WebAnalyticsQueue queue(storage, 10);
  engine::AnalyticsEventFactory events;
  ASSERT_TRUE(queue.Push(events.Progression(ProgressionStatus::Start, "Level 3 started")));
  const auto stored = queue.Oldest(10);
  ASSERT_EQ(stored.size(), 3u);
  // The highest stored number is 9, so the new event gets 9 + 1 = 10 and not the 2 that "next"
  // says.
  EXPECT_EQ(stored[2].seq, 10);
  ASSERT_TRUE(queue.Remove({stored[2].seq}));
  ASSERT_EQ(queue.Count(), 2);
  EXPECT_EQ(queue.Oldest(10)[1].id, "i") << "the stored event that was never sent is kept";
}

}  // namespace
