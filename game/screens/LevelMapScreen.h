#pragma once
// What both level maps share: their listeners, the home button, the back key and the way out
// to the main screen or into the play area, each asked for at most once.
#include <array>
#include <functional>
#include <vector>

#include "scene/Scene.h"
#include "screens/LevelRoute.h"

namespace eng {
class KeyListener;
class Sprite;
class Touch;
class TouchAllAtOnceListener;
}  // namespace eng

class LevelMapScreen : public eng::Layer {
public:
    /// Has the maps' art made ready while a screen before them waits (the loading screen's own
    /// seconds): the route's pictures, its buttons and every level's number on its ring.
    static void prepareArt();
    /// Touches off now, on again after t seconds (setTouche).
    void setToucheOff(float t);
    void setTouche(float dt);
    void Navigate_Map(float dt);

    eng::Sprite* homeButton() const { return home_; }

protected:
    using TouchHandler = std::function<void(const std::vector<eng::Touch*>&)>;

    /// The touch listener (onBegan only when given) and the back key.
    void listen(TouchHandler began, TouchHandler ended);
    /// "setting_Home.png" along the top bar.
    void addHomeButton();
    /// A tap at p (in this layer) on the home button: pressed, then home after 0.5 s.
    bool homeTapped(eng::Vec2 p);
    /// "start_Text.png" and "End_Text.png" on the first and the last page of the route.
    static void addRouteEnds(eng::Node* firstPage, eng::Node* lastPage);
    /// The journey: each page picture carries its chapter's region ("Map_Region_%d.png") over
    /// it and under the circles, and each chapter's name ("Map_Chapter_%d.png") lies beside its
    /// first level's circle, on alternate sides.
    static void addChapters(const std::array<eng::Sprite*, level_route::kPageCount>& pages,
                            const std::array<eng::Sprite*, level_route::kLevelCount>& circles);
    /// The map's plane rests just below the point it is put at, so it never covers the number of
    /// the circle it stands on.
    static void hangBelow(eng::Sprite* plane);
    void onBack();
    void goHome();
    void startPlay();

    eng::Sprite* home_ = nullptr;
    eng::TouchAllAtOnceListener* touchListener_ = nullptr;
    eng::KeyListener* keyListener_ = nullptr;
    /// Set once the map has asked for another scene; later requests are dropped.
    bool leaving_ = false;
};
