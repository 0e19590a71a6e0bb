#pragma once
/// Records the log lines written while it exists.

#include <mutex>
#include <string>
#include <vector>

#include "engine/core/Log.h"

namespace test {

class LogCapture {
 public:
  struct Line {
    engine::LogLevel level;
    std::string text;
  };

  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  std::vector<Line> Lines() const;
  /// True when a line of this level is exactly `text`.
  bool Has(engine::LogLevel level, const std::string& text) const;
  /// True when a line of this level contains `part`.
  bool HasContaining(engine::LogLevel level, const std::string& part) const;

 private:
  mutable std::mutex _mutex;
  std::vector<Line> _lines;
  int _token;
};

}  // namespace test
