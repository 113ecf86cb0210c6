#pragma once
// The loading animation the splash and loading screens share: a bar that fills from the left
// while a small plane flies along it.
namespace eng { class Layer; class ProgressBar; class Sprite; }

namespace screens {

struct LoadingArt {
    eng::Sprite* background = nullptr;
    eng::Layer* gameArea = nullptr;
    eng::Sprite* title = nullptr;
    eng::Sprite* barFrame = nullptr;
    eng::ProgressBar* bar = nullptr;
    eng::Sprite* plane = nullptr;
};

/// Builds the items on the screen, the bar empty and the plane at its left end.
LoadingArt buildLoadingArt(eng::Layer* screen);

/// Seconds the bar takes to fill.
inline constexpr float kLoadingSeconds = 3.0f;

}  // namespace screens
