#pragma once
// Every screen and popup of the game, put into the registry (shell/SceneRegistry.h) by name.
// The application does it when it is made; a test that builds screens without it calls this.
void registerGameScenes();
