#pragma once
/// The engine's log: diagnostics for the developer. Lines go to the console (through spdlog) and
/// to any extra sinks, such as the capture that tests use to read back what was written.

#include <functional>
#include <string_view>

namespace engine {

enum class LogLevel { Debug, Info, Warning, Error };

const char* LogLevelName(LogLevel level);

class Log {
 public:
  using Sink = std::function<void(LogLevel, std::string_view)>;

  static void Write(LogLevel level, std::string_view line);
  static void Debug(std::string_view line) { Write(LogLevel::Debug, line); }
  static void Info(std::string_view line) { Write(LogLevel::Info, line); }
  static void Warning(std::string_view line) { Write(LogLevel::Warning, line); }
  static void Error(std::string_view line) { Write(LogLevel::Error, line); }

  /// Adds a sink; returns a token for RemoveSink. Sinks may be called from any thread.
  static int AddSink(Sink sink);
  static void RemoveSink(int token);
  /// Console output on or off (on by default; quiet runs and benchmarks turn it off).
  static void SetConsoleLevel(LogLevel minimum);
  static void SetConsoleEnabled(bool enabled);
};

}  // namespace engine
