#pragma once
/// How a game's analytics reach the collector, on every platform.

#include <cstdint>
#include <string>

namespace engine {

struct AnalyticsConfig {
  /// "http://host:port/path" (on the page also a path on its own origin, "/events"); empty keeps
  /// every event in the local queue.
  std::string collectorUrl;
  std::string apiKey;
  /// The most events the local queue keeps; past that new events are dropped and counted. Browser
  /// storage holds a few megabytes a site: the page keeps fewer.
  int64_t queueCapacity = 100000;
  /// Events kept in memory while the disk refuses them (a full disk); past that they are dropped.
  int64_t unsavedCapacity = 1000;
  int batchSize = 100;
  double minBackoffSeconds = 0.25;
  double maxBackoffSeconds = 30.0;
  /// The most one request may take, from looking the host up to the last byte of the answer.
  double requestTimeoutSeconds = 5.0;
  /// How long shutting down may take in all: it sends what is queued while the collector answers,
  /// and cuts off a request still running at the end; what is not sent stays queued.
  double shutdownDrainSeconds = 2.0;

  /// Reads <prefix>_ANALYTICS_URL and <prefix>_ANALYTICS_KEY over the defaults; the application
  /// gives its prefix (the game's "TRADESFOLK").
  static AnalyticsConfig FromEnvironment(const std::string& prefix);
};

}  // namespace engine
