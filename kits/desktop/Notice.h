#pragma once
// Short notices and yes/no dialogs the desktop host shows over the game.
#include <functional>
#include <string>

namespace kits::desktop {

/// A message strip across the middle of the window for some seconds; then onDone.
void showNotice(const std::string& name, const std::string& text, float seconds,
                std::function<void()> onDone = nullptr);
/// A dialog with a question and two buttons; the answer is true for the first.
void showQuestion(const std::string& name, const std::string& title, const std::string& question,
                  const std::string& yes, const std::string& no, std::function<void(bool)> onAnswer);

}  // namespace kits::desktop
