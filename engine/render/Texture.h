#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "render/Backend.h"

namespace eng {

/// A rectangle of a texture in 0..1 coordinates (u0, v0 top-left).
struct UvRect {
    float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
};

/// An image the scene draws. Its size is known as soon as it is created; the pixels are decoded
/// and uploaded only when it is first drawn, so headless runs that never draw stay cheap.
class Texture {
public:
    Texture(std::string name, std::string path, int width, int height, bool placeholder);
    /// A texture made from pixels in memory (labels, placeholders).
    Texture(std::string name, Image pixels);
    /// An image packed on an atlas page: the rectangle x, y, w, h of the page's pixels.
    Texture(std::string name, std::shared_ptr<Texture> page, int x, int y, int w, int h);
    ~Texture();

    /// The texture that is bound to draw this image: its atlas page, or itself.
    Texture* page() { return page_ ? page_.get() : this; }
    /// Where this image lies on page().
    const UvRect& uv() const { return uv_; }

    const std::string& name() const { return name_; }
    int width() const { return width_; }
    int height() const { return height_; }
    bool isPlaceholder() const { return placeholder_; }
    /// Device texture, uploading first if needed; 0 when it cannot be drawn.
    TextureId deviceTexture(RenderDevice& device);
    /// Replaces the pixels (label text changed); the next draw uploads them once.
    void setPixels(Image pixels);
    /// The device is going away: drop the handle without touching the device (it frees its own).
    void forgetDevice(RenderDevice& device);

    /// Bytes of pixels this texture holds now, on its device or in memory.
    size_t residentBytes() const;
    /// Frame in which it was last drawn or handed out by the cache.
    uint64_t lastUsedFrame() const { return lastUsed_; }
    void markUsed();
    /// Frees the pixels of an image file, on the device and in memory; the next draw decodes the
    /// file again. False (nothing freed) for textures made from pixels in memory.
    bool unload();

private:
    std::string name_, path_;
    std::shared_ptr<Texture> page_;
    UvRect uv_;
    int width_ = 0, height_ = 0;
    bool placeholder_ = false;
    Image pixels_;
    RenderDevice* device_ = nullptr;
    TextureId id_ = 0;
    uint64_t lastUsed_ = 0;
};

class TextureCache {
public:
    /// The texture for a bare image name; a missing image gives a visible placeholder and one log line.
    std::shared_ptr<Texture> get(const std::string& name);
    void clear();
    size_t size() const { return textures_.size(); }

    /// Images no node shows any more stay decoded and uploaded, so going back to a screen costs
    /// nothing; once they hold more than this many bytes, the ones unused the longest are
    /// unloaded (a long session would otherwise end up holding every image of the game).
    static constexpr size_t kDefaultUnusedBudget = size_t(8) << 20;
    void setUnusedBudget(size_t bytes) { unusedBudget_ = bytes; }
    size_t unusedBudget() const { return unusedBudget_; }
    /// Unloads unused images, oldest first, until those left hold at most the budget.
    /// Returns the bytes freed.
    size_t trimUnused();
    /// Bytes held by images no node uses.
    size_t unusedBytes() const;

    /// Width and height from a PNG header without decoding it.
    static bool probePng(const std::string& path, int& width, int& height);
    /// False, with a log line naming the image, beyond kMaxImageSide a side.
    static bool withinLimits(const std::string& name, int width, int height);
    static Image placeholderImage(int w, int h);

    /// Atlas pages known under the current asset root (its "atlas.json"), and the pages holding
    /// pixels now.
    size_t atlasPages() const { return pages_.size(); }
    size_t residentPages() const;

private:
    struct Packed {
        size_t page;
        int x, y, w, h;
    };
    void loadAtlas();

    std::map<std::string, std::shared_ptr<Texture>> textures_;
    // The asset root's atlas manifest: which page each packed image lives on.
    std::string atlasRoot_;
    bool atlasLoaded_ = false;
    std::vector<std::shared_ptr<Texture>> pages_;
    std::map<std::string, Packed> packed_;
    size_t unusedBudget_ = kDefaultUnusedBudget;
};

}  // namespace eng
