#pragma once
// The application object: the engine's hooks at launch and around the background, and the
// music and sound setters the screens call.
#include "app/Application.h"

class AppDelegate : public eng::Application {
public:
    AppDelegate();
    ~AppDelegate() override;
    /// The one instance (the latest made), for the screens' sound setters.
    static AppDelegate* getInstance();

    void initContextAttributes() override;
    bool didFinishLaunching() override;
    void didEnterBackground() override;
    void willEnterForeground() override;

    /// on != 0 switches music on: volume 0.6, else 0.
    void setMusicStatus(float on);
    /// on != 0 switches sound effects on: volume 0.6, else 0.
    void setSoundStatus(float on);
};
