/*
 * Registers a sink with the engine's log that copies each line into a list under a mutex, and
 * answers questions from a snapshot of that list.
 */
#include "support/LogCapture.h"

namespace test {

LogCapture::LogCapture() {
  _token = engine::Log::AddSink([this](engine::LogLevel level, std::string_view text) {
    std::lock_guard lock(_mutex);
    _lines.push_back(Line{level, std::string(text)});
  });
}

LogCapture::~LogCapture() { engine::Log::RemoveSink(_token); }

std::vector<LogCapture::Line> LogCapture::Lines() const {
  std::lock_guard lock(_mutex);
  return _lines;
}

bool LogCapture::Has(engine::LogLevel level, const std::string& text) const {
  // Lines() locks and returns a copy, so the texts are compared with the mutex already released.
  for (const Line& l : Lines()) {
    if (l.level == level && l.text == text) return true;
  }
  return false;
}

bool LogCapture::HasContaining(engine::LogLevel level, const std::string& part) const {
  for (const Line& l : Lines()) {
    if (l.level == level && l.text.find(part) != std::string::npos) return true;
  }
  return false;
}

}  // namespace test
