#pragma once
#include <functional>
#include <string>

/// The program's side of the page's `vantaro` object: the game answers `vantaro.command(line)`
/// through the handler it sets here, and tells the page once it has launched. What the commands
/// say is the app's; only this backend speaks to the page.
namespace eng::webpage {

/// Answers the page's vantaro.command(line) from now on.
void setCommandHandler(std::function<std::string(const std::string&)> handler);

/// Tells the page the game has launched (it sets `vantaro.ready`).
void announceReady();

/// Whether the page's address names `flag` in its query (`index.html?test-ads`).
bool addressHas(const std::string& flag);

}  // namespace eng::webpage
