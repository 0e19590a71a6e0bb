#pragma once
/// The engine's log: diagnostics for the developer. Lines go to the console (through spdlog) and
/// to any extra sinks, such as the capture that tests use to read back what was written. The console
/// logger carries the application's name, which the application gives (the engine names no game).

#include <string>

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
  /// Names the console logger after the application (default "app"); takes effect at once.
  static void SetApplicationName(std::string name);
  static const std::string& ApplicationName();
  /// Console output on or off (on by default; quiet runs and benchmarks turn it off).
  static void SetConsoleLevel(LogLevel minimum);
  static void SetConsoleEnabled(bool enabled);
};

}  // namespace engine
