#pragma once
#include <memory>
#include <string>

#include "base/Geometry.h"
#include "render/TextCache.h"
#include "render/Texture.h"
#include "scene/ActionManager.h"
#include "scene/Events.h"
#include "scene/Scheduler.h"

namespace eng {

class FontRasterizer;

/// The services the scene tree runs on: its timers, actions, input listeners, textures and text,
/// the backend's fonts, the view's size and the frame's clock. The Director fills in what the
/// backend and the view give it and drives the services each frame; nodes reach them here, never
/// through the Director.
class SceneContext {
public:
    static SceneContext& get();

    Scheduler scheduler;
    ActionManager actions;
    EventDispatcher events;
    TextureCache textures;
    TextCache text;

    FontRasterizer* fonts = nullptr;
    std::string defaultFontPath;
    Size visibleSize{640, 1136};
    /// Game time elapsed in frames that ran.
    double time = 0;

    /// A small opaque white texture for solid fills.
    Texture* whiteTexture();

private:
    SceneContext() = default;
    std::shared_ptr<Texture> white_;
};

}  // namespace eng
