/*
 * Sends log lines to a coloured stderr logger and to registered sinks, all from one mutex-guarded
 * state that is built on first use. The logger is created when a line first passes the console
 * filter, and dropped on a rename. Sinks receive each line whatever the console settings are.
 */
#include "engine/core/Log.h"

#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

#include <map>
#include <mutex>
#include <string>

namespace engine {

namespace {

struct LogState {
  std::mutex mutex;
  std::map<int, Log::Sink> sinks;
  int nextToken = 1;
  bool consoleEnabled = true;
  LogLevel consoleLevel = LogLevel::Info;
  std::string applicationName = "app";
  std::shared_ptr<spdlog::logger> console;
};

LogState& State() {
  static LogState state;
  return state;
}

spdlog::level::level_enum ToSpd(LogLevel level) {
  switch (level) {
    case LogLevel::Debug: return spdlog::level::debug;
    case LogLevel::Info: return spdlog::level::info;
    case LogLevel::Warning: return spdlog::level::warn;
    case LogLevel::Error: return spdlog::level::err;
  }
  // Reached only by a value outside the enumerators.
  return spdlog::level::info;
}

}  // namespace

const char* LogLevelName(LogLevel level) {
  switch (level) {
    case LogLevel::Debug: return "debug";
    case LogLevel::Info: return "info";
    case LogLevel::Warning: return "warning";
    case LogLevel::Error: return "error";
  }
  return "?";
}

void Log::Write(LogLevel level, std::string_view line) {
  LogState& state = State();
  std::lock_guard lock(state.mutex);
  if (state.consoleEnabled && level >= state.consoleLevel) {
    if (!state.console) {
      // Kept out of spdlog's registry, so that renaming it never clashes with a name taken before.
      state.console = std::make_shared<spdlog::logger>(state.applicationName,
                                                       std::make_shared<spdlog::sinks::stderr_color_sink_mt>());
      state.console->set_pattern("[%H:%M:%S.%e] [%^%l%$] %v");
      // An spdlog logger starts at info level and would drop debug lines; opened up here, it
      // leaves the filtering to consoleLevel.
      state.console->set_level(spdlog::level::debug);
    }
    // The line goes in as an argument, not as the format string, so braces in it print as they
    // are.
    state.console->log(ToSpd(level), "{}", line);
  }
  // Sinks run in token order with the mutex held, so a sink must not call back into Log: the mutex
  // is not recursive.
  for (auto& [token, sink] : state.sinks) sink(level, line);
}

int Log::AddSink(Sink sink) {
  LogState& state = State();
  std::lock_guard lock(state.mutex);
  // Tokens count up from 1 and are not reused after RemoveSink, so an old token can't remove a
  // newer sink.
  int token = state.nextToken++;
  state.sinks.emplace(token, std::move(sink));
  return token;
}

void Log::SetApplicationName(std::string name) {
  LogState& state = State();
  std::lock_guard lock(state.mutex);
  state.applicationName = std::move(name);
  state.console.reset();  // made again with the new name on the next line written
}

const std::string& Log::ApplicationName() {
  LogState& state = State();
  std::lock_guard lock(state.mutex);
  return state.applicationName;
}

void Log::RemoveSink(int token) {
  LogState& state = State();
  std::lock_guard lock(state.mutex);
  state.sinks.erase(token);
}

void Log::SetConsoleLevel(LogLevel minimum) {
  std::lock_guard lock(State().mutex);
  State().consoleLevel = minimum;
}

void Log::SetConsoleEnabled(bool enabled) {
  std::lock_guard lock(State().mutex);
  State().consoleEnabled = enabled;
}

}  // namespace engine
