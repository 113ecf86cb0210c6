#pragma once
#include <string>

/// The page's read-out of the running game, for tests and for looking under the hood from the
/// browser's console: `vantaro.command("state")` answers as the headless driver's inspection
/// commands do (dump, find FIELD=VALUE ..., state, prefs, log, audio, calls, echo TEXT), one JSON
/// object, plus `frame` (frame size, visible size, frames run, whether the loop runs, audio
/// context state). Read-only: nothing here changes the game.
namespace webcommands {

/// The JSON answer to one command line; {"error": ...} for an unknown or malformed one.
std::string run(const std::string& line);

}  // namespace webcommands
