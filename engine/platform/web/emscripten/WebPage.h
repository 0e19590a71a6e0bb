#pragma once
/// The page around the game, as the shell (app/web/shell.html) offers it: a message over the canvas
/// for what stops the game, and the loading bar.

#include <string>

namespace engine::web {

/// Shows `message` over the canvas in place of the game (and in the console).
void ShowPageError(const std::string& message);
/// Marks the loading as done: the loading bar goes away.
void ShowPageReady();
/// Sends the engine's log to the browser's console, each line at its level (console.info, .warn,
/// .error), instead of through the standard error stream.
void LogToBrowserConsole();
/// The value of `name` in the page address's query ("?autoplay=1"); empty when it is not there.
std::string PageParameter(const std::string& name);

}  // namespace engine::web
