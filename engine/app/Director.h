#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "action/ActionManager.h"
#include "app/Events.h"
#include "app/FrameStats.h"
#include "app/Scheduler.h"
#include "base/Geometry.h"
#include "base/Object.h"
#include "render/Backend.h"
#include "render/RenderQueue.h"
#include "render/TextCache.h"
#include "render/Texture.h"

namespace eng {

class Scene;
class Platform;

enum class ResolutionPolicy { FixedHeight, FixedWidth, ExactFit };

/// Context attributes the application asks for before the view exists.
struct ContextAttributes {
    int red = 8, green = 8, blue = 8, alpha = 8, depth = 24, stencil = 8;
};

/// Owns the frame loop, the scene stack, and the engine's singletons (scheduler, actions,
/// events, textures and the backend services).
class Director {
public:
    static Director& instance();

    // Services installed by the backend (not owned).
    void setImageCodec(ImageCodec* c) { imageCodec_ = c; }
    ImageCodec* imageCodec() const { return imageCodec_; }
    void setFonts(FontRasterizer* f) { fonts_ = f; }
    FontRasterizer* fonts() const { return fonts_; }
    void setDefaultFontPath(std::string p) { defaultFontPath_ = std::move(p); }
    const std::string& defaultFontPath() const { return defaultFontPath_; }
    void setPlatform(Platform* p) { platform_ = p; }
    Platform* platform() const { return platform_; }
    /// Makes an offscreen device on demand (headless screen capture).
    void setOffscreenDeviceFactory(std::function<RenderDevice*()> f) { offscreenFactory_ = std::move(f); }
    void setRenderDevice(RenderDevice* d) { device_ = d; }
    /// Call before destroying a device: every texture forgets its handle on it.
    void releaseDevice(RenderDevice* d);
    /// Textures register themselves so a device can be released safely.
    void trackTexture(Texture* t, bool alive);
    RenderDevice* renderDevice() const { return device_; }

    Scheduler& scheduler() { return scheduler_; }
    ActionManager& actions() { return actions_; }
    EventDispatcher& events() { return events_; }
    TextureCache& textures() { return textures_; }
    TextCache& textCache() { return text_; }
    Texture* whiteTexture();

    // View and resolution.
    bool hasView() const { return !viewName_.empty(); }
    void createView(const std::string& name) { viewName_ = name; }
    const std::string& viewName() const { return viewName_; }
    /// Device size in pixels (the window or the headless screen).
    void setFrameSize(Size pixels);
    Size frameSize() const { return frameSize_; }
    void setDesignResolution(Size design, ResolutionPolicy policy);
    Size designResolution() const { return design_; }
    Size visibleSize() const { return visible_; }
    Vec2 visibleOrigin() const { return {0, 0}; }
    Size winSize() const { return visible_; }
    void setContentScaleFactor(float f) { contentScale_ = f; }
    float contentScaleFactor() const { return contentScale_; }
    void setAnimationInterval(double seconds) { interval_ = seconds; }
    double animationInterval() const { return interval_; }
    static void setContextAttributes(const ContextAttributes& a) { contextAttrs() = a; }
    static ContextAttributes& contextAttrs();

    // Scenes.
    void runWithScene(Scene* scene);
    void replaceScene(Scene* scene);
    /// Replace through black: the old scene fades out, the new one in.
    void replaceSceneFade(Scene* scene, float duration = 0.5f);
    void pushScene(Scene* scene);
    void popScene();
    /// The scene on top now (during a fade: the incoming one).
    Scene* runningScene() const;
    /// The scene that will be on top once pending changes apply.
    Scene* upcomingScene() const;
    bool isTransitioning() const { return fade_.active; }
    size_t sceneCount() const { return stack_.size(); }
    /// Called with each scene that is about to start (run, replace, fade, push), before its first
    /// frame: the game's chance to give every new scene something the engine does not know of.
    void setSceneStartHook(std::function<void(Scene*)> hook) { sceneStartHook_ = std::move(hook); }

    // Frame loop.
    void stopLoop() { loopRunning_ = false; }
    void startLoop() { loopRunning_ = true; }
    bool isLoopRunning() const { return loopRunning_; }
    /// One frame of simulation: scene changes, actions, updates, timers, network completions.
    void tick(float dt);
    /// Game time elapsed in frames that ran.
    double time() const { return time_; }
    uint64_t frames() const { return frames_; }
    /// Draws the current frame into a device.
    void render(RenderDevice& device);
    /// Renders and saves the screen to a PNG; the callback runs in a later frame with success and path.
    void captureScreen(const std::string& path, std::function<void(bool, const std::string&)> done);
    /// Renders the current frame to a PNG at once (driver screenshots). False on failure.
    bool renderToPng(const std::string& path);
    /// Frame times and the last frame's draw calls (the driver's `stats`, the window's overlay).
    FrameStats& frameStats() { return stats_; }

    // Input, in device pixels (origin top-left).
    void touchBegan(int id, float px, float py);
    void touchMoved(int id, float px, float py);
    void touchEnded(int id, float px, float py);
    void touchCancelled(int id, float px, float py);
    void keyEvent(KeyCode key, bool pressed);
    Vec2 pixelToWorld(float px, float py) const;
    Vec2 worldToPixel(Vec2 world) const;

    /// Drops every scene and pending change (tests and shutdown).
    void reset();

private:
    Director() = default;
    void applyPending();
    void enter(Scene* s);
    void leave(Scene* s, bool cleanup);
    void touchPhase(TouchPhase phase, int id, float px, float py);
    Affine worldToPixels(Size pixels) const;
    RenderDevice* captureDevice();

    ImageCodec* imageCodec_ = nullptr;
    FontRasterizer* fonts_ = nullptr;
    Platform* platform_ = nullptr;
    RenderDevice* device_ = nullptr;
    RenderDevice* offscreen_ = nullptr;
    std::function<RenderDevice*()> offscreenFactory_;
    std::string defaultFontPath_;

    Scheduler scheduler_;
    ActionManager actions_;
    EventDispatcher events_;
    TextureCache textures_;
    TextCache text_;
    std::shared_ptr<Texture> white_;
    std::vector<Texture*> liveTextures_;
    RenderQueue queue_;
    FrameStats stats_;
    bool capturing_ = false;  // drawing for a capture is not a frame's drawing

    std::string viewName_;
    Size frameSize_{640, 1136};
    Size design_{640, 1136};
    Size visible_{640, 1136};
    float contentScale_ = 1;
    double interval_ = 1.0 / 60;

    std::vector<Ref<Scene>> stack_;
    enum class Change { Run, Replace, Fade, Push, Pop };
    struct Pending { Change change; Ref<Scene> scene; float duration; };
    std::vector<Pending> pending_;
    std::function<void(Scene*)> sceneStartHook_;
    struct Fade {
        bool active = false;
        Ref<Scene> out;
        float elapsed = 0, duration = 0.5f;
    } fade_;

    struct Capture { std::string path; std::function<void(bool, const std::string&)> done; };
    std::vector<Capture> captures_;
    std::vector<std::function<void()>> captureResults_;

    std::map<int, std::unique_ptr<Touch>> touches_;
    bool loopRunning_ = true;
    double time_ = 0;
    uint64_t frames_ = 0;
};

}  // namespace eng
