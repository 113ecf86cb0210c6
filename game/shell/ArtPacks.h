#pragma once
// In the browser the art arrives in packs by use (the desktop has all of it at once): a screen
// about to show art that may still be on its way waits for its packs on the screen before it,
// the splash or the loading screen, never on a black or broken picture.
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

namespace eng { class Node; }

namespace art {

inline constexpr const char* kMainPack = "main";      // the main screen
inline constexpr const char* kMapsPack = "maps";      // both level maps
inline constexpr const char* kPlayPack = "play";      // the play field, its popups
inline constexpr const char* kLevelPacks = "level-*"; // the play-field backgrounds
inline constexpr const char* kShopsPack = "shops";    // plane shop, spin wheel, coin shop

/// Runs `go` now if every pack is there, else asks for them and runs it, once, on the first
/// frame of `owner` at which they are (checked every tenth of a second under the key).
void whenReady(eng::Node* owner, const std::string& key, std::initializer_list<const char*> packs,
               std::function<void()> go);

/// Runs `go` once every pack is there, without asking for them ahead of the others (work that
/// can wait for the packs' own order: art made ready ahead of a screen).
void whenArrived(eng::Node* owner, const std::string& key, std::initializer_list<const char*> packs,
                 std::function<void()> go);

}  // namespace art
