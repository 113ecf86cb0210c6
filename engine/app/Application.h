#pragma once

namespace eng {

/// The hooks a game answers. The backend calls them in this order: contextAttributes() before
/// the view exists, didFinishLaunching() once, then background/foreground as the app is left.
class Application {
public:
    virtual ~Application() = default;
    virtual void initContextAttributes() {}
    virtual bool didFinishLaunching() = 0;
    virtual void didEnterBackground() {}
    virtual void willEnterForeground() {}
};

}  // namespace eng
