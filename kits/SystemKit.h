#pragma once
// The system services the game reaches outside the engine's own: the URL opener and the message
// box, as the outside world allows them (open-url ok|fail) and recorded as the game asked.
#include <string>

namespace kits {

/// Whether the system could open the URL.
bool openUrl(const std::string& url);
void messageBox(const std::string& title, const std::string& message);

}  // namespace kits
