#pragma once
// What the desktop stand-ins draw over the game (adverts, banners, dialogs, notices). Each
// overlay hangs in the running scene, follows it across scene changes and is counter-scaled so
// that it covers the window as a native view would, whatever scale the game gives its scene.
#include <functional>
#include <memory>
#include <string>

#include "base/Color.h"
#include "base/Geometry.h"

namespace eng { class Node; class Label; }

namespace kits::desktop {

namespace z {
constexpr int Banner = 15000;
constexpr int Notice = 19000;
constexpr int Advert = 20000;
constexpr int Dialog = 21000;
}  // namespace z

class Overlay {
public:
    /// Shows node (a Node at the visible area's origin, in world points) above the game.
    static void add(eng::Node* node, int z);
    static void remove(eng::Node* node);
    static bool contains(const eng::Node* node);
    /// The overlay of that name now shown, or null.
    static eng::Node* find(const std::string& name);
    /// Drops every overlay (a director reset, tests).
    static void clear();

    /// Per-frame work of the overlays (countdowns), in virtual time.
    static void onFrame(const std::string& key, std::function<void(float)> fn);
    static void stopFrame(const std::string& key);
    /// Runs fn once on the main thread in a later frame (the kits' notifications).
    static void later(std::function<void()> fn, float delay = 0);
};

/// Held by a stand-in so that its pending notifications are dropped once it is gone.
class Lifetime {
public:
    /// fn, guarded: it does nothing after this Lifetime has ended.
    std::function<void()> guard(std::function<void()> fn) const {
        std::weak_ptr<int> alive = token_;
        return [alive, fn = std::move(fn)] { if (!alive.expired()) fn(); };
    }

private:
    std::shared_ptr<int> token_ = std::make_shared<int>(0);
};

// Building blocks of the stand-ins' pictures.
inline constexpr const char* kOverlayFont = "Fredoka One.ttf";
eng::Node* makeRoot(const std::string& name);
eng::Node* makeRect(eng::Rect rect, eng::Color4B color);
eng::Label* makeText(const std::string& text, float size, eng::Vec2 at, eng::Color3B color = eng::Color3B::white());
/// A touch handler on the overlay that takes every touch, so the game behind it hears none.
void takeTouches(eng::Node* node, std::function<void(eng::Vec2)> onTap);
/// The Back key closes the overlay, as it closes a dialog or another app's view on a phone; then
/// onClose. The overlay goes in the frame after the key, so a screen that answers the same key by
/// asking for the overlay again finds it still shown and is ignored.
void closeOnBack(eng::Node* node, std::function<void()> onClose = nullptr);

}  // namespace kits::desktop
