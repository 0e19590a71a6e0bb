/*
 * Builds analytics events and writes them as JSON. The factory draws one session id when
 * constructed, and each event starts from Base, which stamps a fresh id, that session and the
 * wall-clock time; the public builders then add what their kind needs.
 */
#include "engine/platform/AnalyticsClient.h"

#include <chrono>
#include <mutex>
#include <random>

#include <nlohmann/json.hpp>

namespace engine {

const char* ProgressionStatusName(ProgressionStatus status) {
  switch (status) {
    case ProgressionStatus::Start: return "start";
    case ProgressionStatus::Complete: return "complete";
    case ProgressionStatus::Fail: return "fail";
  }
  return "start";
}

std::string AnalyticsEvent::ToJson() const {
  nlohmann::json j{{"id", id}, {"session", session}, {"time_ms", timeMs}, {"kind", kind}, {"text", text}};
  if (!status.empty()) j["status"] = status;
  if (value) j["value"] = *value;
  // A design event carries either a value or custom fields; without a value the fields are written
  // even when empty.
  if (kind == "design" && !value) {
    j["fields"] = fields;
    j["merge_fields"] = mergeFields;
  }
  // Invalid UTF-8 in a string is replaced rather than making dump throw.
  return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::string AnalyticsEventFactory::NewId() {
  // The generator is shared by all callers and isn't thread-safe by itself, so draws happen under
  // the lock.
  static std::mutex mutex;
  static std::mt19937_64 gen{std::random_device{}()};
  std::lock_guard lock(mutex);
  static const char* hex = "0123456789abcdef";
  std::string id(32, '0');
  uint64_t a = gen(), b = gen();
  // Each 64-bit draw fills 16 digits, lowest four bits first: a draw ending in hex 1f starts its
  // half with "f1".
  for (int i = 0; i < 16; ++i) {
    id[static_cast<size_t>(i)] = hex[(a >> (i * 4)) & 15];
    id[static_cast<size_t>(16 + i)] = hex[(b >> (i * 4)) & 15];
  }
  return id;
}

AnalyticsEventFactory::AnalyticsEventFactory() : _session(NewId()) {}

AnalyticsEvent AnalyticsEventFactory::Base() {
  AnalyticsEvent e;
  e.id = NewId();
  e.session = _session;
  e.timeMs = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
                 .count();
  return e;
}

AnalyticsEvent AnalyticsEventFactory::Progression(ProgressionStatus status, const std::string& text) {
  AnalyticsEvent e = Base();
  e.kind = "progression";
  e.status = ProgressionStatusName(status);
  e.text = text;
  return e;
}

AnalyticsEvent AnalyticsEventFactory::Design(const std::string& text, float value) {
  AnalyticsEvent e = Base();
  e.kind = "design";
  e.text = text;
  e.value = value;
  return e;
}

AnalyticsEvent AnalyticsEventFactory::Design(const std::string& text, const std::map<std::string, std::string>& fields,
                                             bool merge) {
  AnalyticsEvent e = Base();
  e.kind = "design";
  e.text = text;
  e.fields = fields;
  e.mergeFields = merge;
  return e;
}

}  // namespace engine
