#pragma once
// The body of every screen's createScene: a scene holding one new layer of the screen's class.
#include "base/Log.h"
#include "scene/Scene.h"

/// A scene with the layer `make` returns (new, not yet initialised) in it, or an empty scene (and a
/// warning) when the layer's init fails. A half-built layer may already run actions or timers, which hold it: they are stopped,
/// so it goes with the frame like any unowned object instead of living on unseen.
template <class Make>
eng::Scene* makeScene(const char* className, Make make) {
    auto* scene = eng::Scene::create();
    eng::Layer* layer = make();  // init through the base: the screens keep theirs private
    if (layer->init()) {
        scene->addChild(layer);
    } else {
        ENG_WARN("%s: the screen failed to build", className);
        layer->cleanup();
    }
    return scene;
}
