#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/FrameStats.h"
#include "base/Geometry.h"
#include "base/Object.h"
#include "render/Backend.h"
#include "render/RenderContext.h"
#include "render/RenderQueue.h"
#include "render/TextCache.h"
#include "render/Texture.h"
#include "scene/SceneContext.h"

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
    // Render and scene code reach these through their own contexts, which the Director fills in.
    void setImageCodec(ImageCodec* c) { RenderContext::get().imageCodec = c; }
    ImageCodec* imageCodec() const { return RenderContext::get().imageCodec; }
    void setFonts(FontRasterizer* f) { scene_.fonts = f; }
    FontRasterizer* fonts() const { return scene_.fonts; }
    void setDefaultFontPath(std::string p) { scene_.defaultFontPath = std::move(p); }
    const std::string& defaultFontPath() const { return scene_.defaultFontPath; }
    void setPlatform(Platform* p) { platform_ = p; }
    Platform* platform() const { return platform_; }
    /// Makes an offscreen device on demand (headless screen capture).
    void setOffscreenDeviceFactory(std::function<RenderDevice*()> f) { offscreenFactory_ = std::move(f); }
    void setRenderDevice(RenderDevice* d) { device_ = d; }
    /// Call before destroying a device: every texture forgets its handle on it.
    void releaseDevice(RenderDevice* d);
    RenderDevice* renderDevice() const { return device_; }

    Scheduler& scheduler() { return scene_.scheduler; }
    ActionManager& actions() { return scene_.actions; }
    EventDispatcher& events() { return scene_.events; }
    TextureCache& textures() { return scene_.textures; }
    TextCache& textCache() { return scene_.text; }
    Texture* whiteTexture() { return scene_.whiteTexture(); }

    // View and resolution.
    bool hasView() const { return !viewName_.empty(); }
    void createView(const std::string& name) { viewName_ = name; }
    const std::string& viewName() const { return viewName_; }
    /// Device size in pixels (the window or the headless screen).
    void setFrameSize(Size pixels);
    Size frameSize() const { return frameSize_; }
    void setDesignResolution(Size design, ResolutionPolicy policy);
    Size designResolution() const { return design_; }
    Size visibleSize() const { return scene_.visibleSize; }
    Vec2 visibleOrigin() const { return {0, 0}; }
    Size winSize() const { return scene_.visibleSize; }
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

    /// Images and texts a screen about to open will show (the map's pages and level numbers
    /// while the loading screen waits): decoded and uploaded, or rasterised as a label made with
    /// that text, font and size would be, over the frames to come; held until the next screen to
    /// start has drawn its first frame, when its own sprites and labels hold what it shows.
    struct TextAhead {
        std::string text, font;
        float size = 0;
    };
    void prepareArt(const std::vector<std::string>& imageNames, const std::vector<TextAhead>& texts = {});

    // Frame loop.
    void stopLoop() { loopRunning_ = false; }
    void startLoop() { loopRunning_ = true; }
    bool isLoopRunning() const { return loopRunning_; }
    /// One frame of simulation: scene changes, actions, updates, timers, network completions.
    void tick(float dt);
    /// Game time elapsed in frames that ran.
    double time() const { return scene_.time; }
    uint64_t frames() const { return RenderContext::get().frame; }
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
    Director();
    void applyPending();
    void enter(Scene* s);
    void leave(Scene* s, bool cleanup);
    void touchPhase(TouchPhase phase, int id, float px, float py);
    Affine worldToPixels(Size pixels) const;
    RenderDevice* captureDevice();

    Platform* platform_ = nullptr;
    RenderDevice* device_ = nullptr;
    RenderDevice* offscreen_ = nullptr;
    std::function<RenderDevice*()> offscreenFactory_;

    SceneContext& scene_;
    RenderQueue queue_;
    FrameStats stats_;
    bool capturing_ = false;  // drawing for a capture is not a frame's drawing

    std::string viewName_;
    Size frameSize_{640, 1136};
    Size design_{640, 1136};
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

    // Art made ready ahead (prepareArt), and the scene change it waits for.
    struct Held {
        std::shared_ptr<std::vector<std::shared_ptr<Texture>>> textures;
        const Scene* owner;  // the scene on top when it was asked for, once a frame has drawn it
    };
    std::vector<Held> held_;
    void warmUp(Scene* scene);

    std::map<int, std::unique_ptr<Touch>> touches_;
    bool loopRunning_ = true;
};

}  // namespace eng
